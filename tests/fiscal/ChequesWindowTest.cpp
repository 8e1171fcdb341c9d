#include "FiscalWindowFixture.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/TfmCheques.h"
#include "protocol/FrameCodec.h"
#include "support/Samples.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace toolkr::testing::cheques_window_test {
namespace {

// "CHEQUES" over a session whose link reaches a simulated ORBE 3 inside the process, with the
// sample bank table, on a clock fifty times faster than real time. The test plays the user:
// the check goes in when the window asks to place it and leaves when it asks to remove it.
class ChequesWindow : public ::testing::Test {
  protected:
    ChequesWindow() : opener(simulated, "COM1"), session(clock, messages, settings, opener) {
        QFile sample(testing::bankTableSample());
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        const QByteArray table = sample.readAll();
        simulated.receive(Bytes(table.begin(), table.end()), 9600);
        simulated.clearReceivedFrames();
    }

    void SetUp() override {
        ASSERT_EQ(session.printer.link.OpenPort("COM1", 9600), 0);
        session.printer.link.printer().setConnected(true);
    }
    template <typename Control = QWidget>
    Control* control(const char* name) {
        auto* found = cheques->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString message() { return control<QLabel>("lbMSG")->text(); }
    // Frames other than status polls.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> seen;
        for (const Bytes& frame : simulated.receivedFrames()) {
            if (frame != Bytes{kGs, 6}) {
                seen.push_back(frame);
            }
        }
        return seen;
    }
    // Runs the window's events while the clock goes on, moving the check as the window asks,
    // until `done` holds (at most two minutes of the clock).
    template <typename Done>
    bool runUntil(Done done, bool removes = true) {
        for (int i = 0; i < 2400 && !done(); ++i) {
            clock.sleepMs(50);
            QCoreApplication::processEvents();
            if (message().startsWith(QStringLiteral("Posicione Cheque")) &&
                !simulated.documentPresent()) {
                simulated.insertDocument();
            } else if (removes && message() == QStringLiteral("Retire o Cheque") &&
                       simulated.documentPresent()) {
                simulated.removeDocument();
            }
        }
        return done();
    }

    ScaledClock clock{50};
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter simulated{ModelOrbe3, clock};
    sim::SimPortOpener opener;
    Session session;
    std::unique_ptr<TfmCheques> cheques = std::make_unique<TfmCheques>(session);
};

TEST_F(ChequesWindow, ShowsThePrintTabWithTodayAndTheInitialValues) {
    control<QTabWidget>("pcCheques")->setCurrentIndex(0);
    control<QDateEdit>("dtpData")->setDate(QDate(2001, 1, 1));
    cheques->show();
    EXPECT_EQ(control<QTabWidget>("pcCheques")->currentIndex(), 1);
    EXPECT_EQ(control<QDateEdit>("dtpData")->date(), clock.now().date());
    EXPECT_EQ(control<QLineEdit>("meNumBanco")->text(), QStringLiteral("001"));
    EXPECT_EQ(control<QLineEdit>("meValor")->text(), QStringLiteral("0000000000,00"));
    EXPECT_EQ(control<QLineEdit>("edCidade")->maxLength(), 25);
    EXPECT_EQ(control<QLineEdit>("edFavorecido")->maxLength(), 65);
    EXPECT_EQ(control<QLineEdit>("edTextoAutent")->maxLength(), 80);
    EXPECT_FALSE(control("edTextoAutent")->isEnabled());
    EXPECT_FALSE(control("memoMSG")->isEnabled());
    EXPECT_EQ(control<QPushButton>("btImprimir")->text(), QStringLiteral("Imprimir  "));
    EXPECT_EQ(control<QPushButton>("btSair")->text(), QStringLiteral(" Sair"));
    EXPECT_EQ(control<QLineEdit>("edArqCheques")->text(), QStringLiteral("bancos.txt"));
    EXPECT_TRUE(control("lbMSG")->isHidden());
    control<QCheckBox>("cbTextoAutent")->setChecked(true);
    control<QCheckBox>("cbTxtVerso")->setChecked(true);
    EXPECT_TRUE(control("edTextoAutent")->isEnabled());
    EXPECT_TRUE(control("memoMSG")->isEnabled());
}

// As soon as the memo has a sixth line with text, that line is emptied; 120 characters at most.
TEST_F(ChequesWindow, TheBackMemoKeepsFiveLinesAndItsLimit) {
    auto* memo = control<QPlainTextEdit>("memoMSG");
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("1\n2\n3\n4\n5"), QStringLiteral("1\n2\n3\n4\n5")},
        {QStringLiteral("1\n2\n3\n4\n5\n"), QStringLiteral("1\n2\n3\n4\n5\n")},
        {QStringLiteral("1\n2\n3\n4\n5\n6"), QStringLiteral("1\n2\n3\n4\n5\n")},
        {QStringLiteral("1\n2\n3\n4\n5\n6\n7"), QStringLiteral("1\n2\n3\n4\n5\n")},
        {QString(130, 'x'), QString(120, 'x')},
    };
    for (const auto& c : cases) {
        memo->setPlainText(c.typed);
        EXPECT_EQ(memo->toPlainText(), c.kept) << c.typed.toStdString();
    }
}

// "Carregar" sends the file named in the c2k folder: the simulator's sample is taken with the
// notice; a malformed table and a missing file show their errors and no notice.
TEST_F(ChequesWindow, LoadsTheBankTable) {
    QTemporaryDir work;
    session.workDirectory = work.path();
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("c2k")));
    const QString folder = session.workFolder(WorkFolder::Configuration);
    ASSERT_TRUE(QFile::copy(testing::bankTableSample(),
                            QDir(folder).filePath(QStringLiteral("Bancos.txt"))));
    QFile malformed(QDir(folder).filePath(QStringLiteral("ruim.txt")));
    ASSERT_TRUE(malformed.open(QIODevice::WriteOnly));
    malformed.write(
        "\x1b"
        "BT001"
        "0010106003012040010600808030080480805208064xx");
    malformed.close();
    const struct {
        const char* file;
        QStringList notices;
        QStringList errors;
    } cases[] = {
        {"bancos.txt", {QStringLiteral("Tabela de cheques carregada!")}, {}},
        {"ruim.txt",
         {},
         {QStringLiteral("Erro ao carregar tabela de bancos!\r\nCódigo de Erro (Modo 2): 01")}},
        {"nenhum.txt", {}, {QStringLiteral("Arquivo de Cheques Inexistente")}},
    };
    cheques->show();
    for (const auto& c : cases) {
        messages.clear();
        control<QLineEdit>("edArqCheques")->setText(QString::fromLatin1(c.file));
        control<QPushButton>("btProceder")->click();
        for (int i = 0; i < 400 && !control("btProceder")->isEnabled(); ++i) {
            clock.sleepMs(50);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(control("btProceder")->isEnabled()) << c.file;
        EXPECT_TRUE(control("btSair")->isEnabled()) << c.file;
        EXPECT_EQ(messages.notices(), c.notices) << c.file;
        EXPECT_EQ(messages.errors(), c.errors) << c.file;
    }
    std::size_t banks = 0;
    simulated.update([&](sim::SimState& state) { banks = state.chequeBanks().size(); });
    EXPECT_EQ(banks, 18u) << "the refused table left the sample's banks";
}

TEST_F(ChequesWindow, WithoutAPrinterNothingIsSent) {
    session.printer.link.printer().setConnected(false);
    cheques->show();
    for (const char* button : {"btProceder", "btImprimir"}) {
        messages.clear();
        control<QPushButton>(button)->click();
        EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Não existe impressora!")})
            << button;
    }
    EXPECT_TRUE(simulated.receivedFrames().empty());
}

// The amount typed, the settings in order, then the front; " Sair" reads "Cancelar" while it
// runs and everything is given back at its end.
TEST_F(ChequesWindow, PrintsAFrontAndRestoresTheButtons) {
    cheques->show();
    setFieldDigits(control<QLineEdit>("meValor"), QStringLiteral("123456"));
    control<QLineEdit>("meNumBanco")->setText(QStringLiteral("237"));
    control<QDateEdit>("dtpData")->setDate(QDate(2026, 3, 7));
    control<QCheckBox>("cbTextoAutent")->setChecked(true);
    control<QPushButton>("btImprimir")->click();
    EXPECT_TRUE(cheques->printing());
    EXPECT_EQ(control<QPushButton>("btSair")->text(), QStringLiteral("Cancelar"));
    EXPECT_FALSE(control("btImprimir")->isEnabled());
    EXPECT_FALSE(control("lbMSG")->isHidden());
    ASSERT_TRUE(runUntil([this] { return !cheques->printing(); }));
    EXPECT_EQ(frames(),
              (std::vector<Bytes>{
                  Bytes{kEsc, 'b', '2', '3', '7'},
                  Bytes{kEsc, 'c', 'C', 'a', 'm', 'p', 'i', 'n', 'a', 's', 255},
                  Bytes{kEsc, 'd', '0', '7', '0', '3', '2', '0', '2', '6'},
                  Bytes{kEsc, 'f', 'M', 'a', 'r', 'i', 'a', ' ', 'S', 'o', 'u', 'z', 'a', 255},
                  [] {
                      Bytes front{kEsc, 'a'};
                      for (const char c : std::string("TEXTO LIVRE 80 CARACTERES")) {
                          front.push_back(static_cast<std::uint8_t>(c));
                      }
                      front.push_back(255);
                      return front;
                  }(),
                  Bytes{kEsc, 'v', '0', '0', '0', '0', '0', '0', '1', '2', '3', '4', '5', '6'},
              }));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('|').toStdString();
    EXPECT_TRUE(control("btImprimir")->isEnabled());
    EXPECT_TRUE(control("lbMSG")->isHidden());
    EXPECT_EQ(control<QPushButton>("btSair")->text(), QStringLiteral(" Sair"));
}

// Closing while waiting for the check acts as "Cancelar": nothing more is sent, and the window
// hides once the worker has ended.
TEST_F(ChequesWindow, ClosingWhileWaitingForTheCheckCancels) {
    cheques->show();
    control<QPushButton>("btImprimir")->click();
    // The station stays empty: no runUntil moves the check here.
    for (int i = 0; i < 400 && message() != QStringLiteral("Posicione Cheque"); ++i) {
        clock.sleepMs(50);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(message(), QStringLiteral("Posicione Cheque"));
    EXPECT_FALSE(cheques->close());
    EXPECT_TRUE(cheques->isVisible());
    for (int i = 0; i < 400 && cheques->isVisible(); ++i) {
        clock.sleepMs(50);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(cheques->isVisible());
    EXPECT_FALSE(cheques->printing());
    EXPECT_EQ(frames().size(), 4u) << "the settings only";
}

}  // namespace
}  // namespace toolkr::testing::cheques_window_test
