// "Enviar Dados" offscreen against the in-process simulated KR-35 H in MIT: its controls,
// the file choice, and whole runs on its worker with progress, "Parar" and the summary.

#include "config/ConfigFixture.h"
#include "config/TfmProgramacao.h"
#include "link/PrinterState.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/Answer.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"
#include "support/ManualClock.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "ui/ClockDisplay.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace toolkr::testing {
namespace {

// The main window's clock as far as this window uses it: its label and the tick's users.
class CountingClockDisplay final : public ClockDisplay {
  public:
    void addClockLabels(QLabel* pcTime, QLabel*, QLabel*) override { pcTime_ = pcTime; }
    void enableClockTick() override { ++users; }
    void disableClockTick() override { --users; }
    QLabel* pcTime_ = nullptr;
    int users = 0;
};

// Holds the printer's answer to the first report name (FS 'C' 205, RG02) until released, so a
// test acts while that command is in flight.
class AnswerGate {
  public:
    explicit AnswerGate(sim::SimPrinter& printer) {
        printer.registerHandler(0x1C, 'C', 205, [this](sim::SimState&, const sim::Request&) {
            std::unique_lock lock(mutex_);
            entered_ = true;
            changed_.wait(lock, [this] { return released_; });
            return sim::fsAnswer(205);
        });
    }
    ~AnswerGate() { release(); }
    bool entered() {
        const std::lock_guard lock(mutex_);
        return entered_;
    }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

class ProgramacaoWindow : public ::testing::Test {
  protected:
    ProgramacaoWindow() {
        printer.setMitMode(true);
        session.workDirectory = work.path();
        Link& link = session.printer.link;
        EXPECT_EQ(link.OpenPort("COM1", 9600), 0) << link.lastOpenError();
        link.printer().setConnected(true);
        link.printer().update([](PrinterInfo& info) {
            info.model = ModelKR35H;
            info.serialNumber = "KV0501BR000000000001";
        });
    }
    ~ProgramacaoWindow() override { session.printer.link.ClosePort(); }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = work.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    void chooseFile(const QByteArray& bytes) {
        messages.choose(write("loja.c2k", bytes));
        control<QPushButton>("btOpenArqConf")->click();
    }
    // "Continuar", then the window's own events until the summary shows.
    void proceedAndWait() {
        control<QPushButton>("btProceder")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.sending(); }, 120000));
    }
    QString summary() { return control<QPlainTextEdit>("memoResumo")->toPlainText(); }
    int framesOf(char letter, std::uint8_t code) const {
        const auto all = printer.receivedFrames();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& f) {
            return f.size() > 3 && f[0] == 0x1C && f[1] == letter && f[2] == code;
        }));
    }

    // Waits run at half speed: an answer held by a test stays within the link's time-out.
    ManualClock clock{2};
    sim::SimPrinter printer{ModelKR35H, clock};
    sim::SimPortOpener opener{printer, "COM1"};
    MemorySettingsStore settings;
    RecordingMessages messages;
    Session session{clock, messages, settings, opener};
    QTemporaryDir work;
    CountingClockDisplay clockDisplay;
    QWidget mainWindow;
    bool mainDaylightSaving = false;
    QStringList statusLines;
    std::function<bool()> recordTaxpayer;
    TfmProgramacao window{session, mainWindow, clockDisplay,
                          ProgramacaoHooks{[this] { return mainDaylightSaving; },
                                           [this](const QString& text) { statusLines << text; },
                                           [this] { return recordTaxpayer && recordTaxpayer(); }}};
};

TEST_F(ProgramacaoWindow, ControlsCaptionsAndInitialStates) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Iniciação da Impressora"));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    const struct {
        const char* name;
        const char* caption;
        bool checked;
    } boxes[] = {
        {"cbIncremento", "Incremento Automático", false},
        {"cbCliche", "Enviar Clichê", true},
        {"cbHorarioVerao", "Programar Horário de Verão", false},
        {"cbLogotipo", "Enviar Logotipo", false},
        {"cbArqBancos", "Enviar Tab. Bancos", true},
        {"cbGeraArqConf", "Gerar Arquivo .C2K com Núm. de Série", false},
    };
    for (const auto& box : boxes) {
        const QCheckBox* found = control<QCheckBox>(box.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(), QString::fromUtf8(box.caption)) << box.name;
        EXPECT_EQ(found->isChecked(), box.checked) << box.name;
    }
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"btProceder", "Continuar"}, {"btSair", " Sair"}, {"btParar", "Parar"}, {"btHelp", "?"}};
    for (const auto& button : buttons) {
        EXPECT_EQ(control<QPushButton>(button.name)->text(), QString::fromUtf8(button.caption));
    }
    for (const char* name : {"edArqConf", "edArqLogotipo", "edArqBancos"}) {
        EXPECT_TRUE(control<QLineEdit>(name)->isReadOnly()) << name;
    }
    EXPECT_EQ(control<QLineEdit>("meNumECF")->text(), "001");
    EXPECT_EQ(control<QProgressBar>("ProgressBar")->maximum(), 170);
    EXPECT_TRUE(control<QPlainTextEdit>("memoResumo")->isReadOnly());

    // Showing: the PC clock runs, the daylight saving follows the main window, the bank file
    // is the c2k folder's; nothing of a run shows.
    mainDaylightSaving = true;
    window.show();
    EXPECT_EQ(clockDisplay.users, 1);
    EXPECT_EQ(clockDisplay.pcTime_, control<QLabel>("lbHoraPC"));
    EXPECT_TRUE(control<QCheckBox>("cbHorarioVerao")->isChecked());
    EXPECT_EQ(control<QLineEdit>("edArqBancos")->text(),
              QDir(session.workFolder(WorkFolder::Configuration)).filePath("bancos.txt"));
    EXPECT_FALSE(mainWindow.isEnabled());
    for (const char* name : {"lbMSG", "ProgressBar", "btParar"}) {
        EXPECT_FALSE(control(name)->isVisible()) << name;
    }
    window.close();  // the close button is "Sair"
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(clockDisplay.users, 0);
    EXPECT_TRUE(mainWindow.isEnabled());
}

// The file button takes the file's ECF number; Cancel clears the name; a file that does not
// parse is not taken; "000" left in the field becomes "001"; the bank rule of detection.
TEST_F(ProgramacaoWindow, ChoosingFilesAndTheEcfNumberAndTheBankRule) {
    QByteArray file = fixtureFile();
    put(file, 1579, "042");
    chooseFile(file);
    EXPECT_EQ(control<QLineEdit>("edArqConf")->text(), work.filePath("loja.c2k"));
    EXPECT_EQ(control<QLineEdit>("meNumECF")->text(), "042");

    control<QPushButton>("btOpenArqConf")->click();  // no path scripted: Cancel
    EXPECT_TRUE(control<QLineEdit>("edArqConf")->text().isEmpty());

    QByteArray bad = fixtureFile();
    put(bad, 215, "X");
    chooseFile(bad);
    EXPECT_TRUE(control<QLineEdit>("edArqConf")->text().isEmpty());
    ASSERT_FALSE(messages.errors().isEmpty());
    EXPECT_TRUE(messages.errors().last().contains("FP07"))
        << messages.errors().last().toStdString();
    EXPECT_EQ(control<QLineEdit>("meNumECF")->text(), "042");

    auto* ecf = control<QLineEdit>("meNumECF");
    ecf->setText("000");
    emit ecf->editingFinished();
    EXPECT_EQ(ecf->text(), "001");

    messages.choose(work.filePath("bancos2.txt"));
    control<QPushButton>("btArqBancos")->click();
    EXPECT_EQ(control<QLineEdit>("edArqBancos")->text(), work.filePath("bancos2.txt"));
    EXPECT_EQ(messages.dialogs().back().title, "Tabela de Bancos");
    EXPECT_EQ(messages.dialogs().back().filter, "Arquivo de configuração (*.txt)");
    control<QPushButton>("btArqBancos")->click();
    EXPECT_TRUE(control<QLineEdit>("edArqBancos")->text().isEmpty());

    for (const bool bankModel : {false, true, false}) {
        window.enableBankTable(bankModel);
        for (const char* name : {"cbArqBancos", "edArqBancos", "btArqBancos"}) {
            EXPECT_EQ(control(name)->isEnabled(), bankModel) << name;
        }
        EXPECT_EQ(control<QCheckBox>("cbArqBancos")->isChecked(), bankModel);
    }
}

TEST_F(ProgramacaoWindow, AWholeRunShowsProgressTheSummaryAndReadiesTheNextNumber) {
    window.show();
    chooseFile(fixtureFile());
    control<QCheckBox>("cbIncremento")->setChecked(true);
    control<QCheckBox>("cbGeraArqConf")->setChecked(true);
    QStringList labels;
    std::vector<int> values;
    auto* bar = control<QProgressBar>("ProgressBar");
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        labels << control<QLabel>("lbMSG")->text();
    });
    control<QPushButton>("btProceder")->click();
    EXPECT_TRUE(window.sending());
    EXPECT_TRUE(control("lbMSG")->isVisible());
    EXPECT_TRUE(control("btParar")->isVisible());
    EXPECT_FALSE(control("btProceder")->isEnabled());
    EXPECT_FALSE(control("btSair")->isEnabled());
    window.close();  // as "Sair", refused while the run goes on
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.sending(); }, 120000));

    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(messages.notices().last(), "Iniciação executada com sucesso!");
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.back(), 170);
    EXPECT_TRUE(labels.contains("Aguarde... passo 4 de 17: Formas de pagamento"))
        << labels.join('|').toStdString();
    EXPECT_TRUE(labels.contains("Aguarde... passo 17 de 17: Versão e número do ECF"))
        << labels.join('|').toStdString();
    for (const char* name : {"lbMSG", "ProgressBar", "btParar"}) {
        EXPECT_FALSE(control(name)->isVisible()) << name;
    }
    EXPECT_TRUE(control("btProceder")->isEnabled());
    EXPECT_TRUE(control("btSair")->isEnabled());

    const QString text = summary();
    for (const char* line :
         {"Resultado: ok, passo 17 de 17", "FP07: enviado", "FP08 a FP20: ignorado (em branco)",
          "Clichê: enviado", "Tabela de bancos: ignorado (modelo sem tabela de bancos)",
          "Número do ECF: 001"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    }
    EXPECT_EQ(control<QLineEdit>("meNumECF")->text(), "002");
    EXPECT_EQ(statusLines.last(),
              " Núm. Série: KV0501BR000000000001       SB: V.01.04.00       Núm. ECF: 001");
    EXPECT_TRUE(QFile::exists(QDir(session.workFolder(WorkFolder::Configuration))
                                  .filePath("NSKV0501BR000000000001.c2k")));
    EXPECT_EQ(framesOf('M', 203), 1);  // the ECF number
}

// "Parar" while a command is in flight: it finishes with its answer, nothing more goes, no
// ECF number, no increment, no copy; the summary says where it ended.
TEST_F(ProgramacaoWindow, PararStopsAfterTheCommandInFlight) {
    window.show();
    chooseFile(fixtureFile());
    control<QCheckBox>("cbIncremento")->setChecked(true);
    control<QCheckBox>("cbGeraArqConf")->setChecked(true);
    AnswerGate gate(printer);
    control<QPushButton>("btProceder")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered(); }, 120000));
    control<QPushButton>("btParar")->click();
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.sending(); }, 120000));

    const QString text = summary();
    // The fixture's other report and totalizer names are blank: the next command would have
    // been the application name, at step 7.
    EXPECT_TRUE(text.contains("Resultado: interrompido, passo 7 de 17")) << text.toStdString();
    EXPECT_TRUE(text.contains("RG02: enviado")) << text.toStdString();  // its answer was read
    EXPECT_TRUE(text.contains("Interrompido no passo 7 (Nome do aplicativo)"))
        << text.toStdString();
    EXPECT_EQ(messages.notices().last(),
              "Envio interrompido no passo 7 de 17 (Nome do aplicativo).");
    EXPECT_FALSE(messages.notices().contains("Iniciação executada com sucesso!"));
    EXPECT_EQ(framesOf('C', 205), 1);  // nothing after the command in flight
    EXPECT_EQ(framesOf('C', 206), 0);
    EXPECT_EQ(framesOf('M', 203), 0);
    EXPECT_EQ(control<QLineEdit>("meNumECF")->text(), "001");
    EXPECT_TRUE(QDir(session.workFolder(WorkFolder::Configuration))
                    .entryList({"NS*.c2k"}, QDir::Files)
                    .isEmpty());
    EXPECT_TRUE(control("btProceder")->isEnabled());
}

// A refusal ends the run at that item, with the printer's code and message in the summary;
// a new run after the cause is gone completes.
TEST_F(ProgramacaoWindow, ARefusedStepShowsInTheSummaryAndANewRunRecovers) {
    window.show();
    chooseFile(fixtureFile());
    printer.failAlways(sim::CommandKey::fs('C', 205), 38);
    proceedAndWait();
    QString text = summary();
    EXPECT_TRUE(text.contains("Resultado: recusado, passo 5 de 17")) << text.toStdString();
    EXPECT_TRUE(text.contains("RG02: recusado (")) << text.toStdString();
    EXPECT_TRUE(text.contains("Relatório gerencial já programado")) << text.toStdString();
    EXPECT_TRUE(text.contains("Encerrado no passo 5 (Relatórios gerenciais)"))
        << text.toStdString();
    EXPECT_EQ(framesOf('M', 203), 0);

    printer.clearFailures();
    proceedAndWait();
    text = summary();
    EXPECT_TRUE(text.contains("Resultado: ok, passo 17 de 17")) << text.toStdString();
    EXPECT_TRUE(text.contains("RG02: enviado")) << text.toStdString();
}

// No taxpayer recorded: the taxpayer window opens on the window thread with the link free for
// its own exchanges, and the run goes on once it recorded one.
TEST_F(ProgramacaoWindow, WithoutATaxpayerItsWindowRunsOnTheWindowThreadWithTheLinkFree) {
    window.show();
    chooseFile(fixtureFile());
    printer.update([](sim::SimState& s) { s.setStatusBit(sim::kStatusNoUser, true); });
    bool onWindowThread = false;
    bool linkFree = false;
    recordTaxpayer = [&] {
        onWindowThread = QThread::currentThread() == window.thread();
        linkFree = session.printer.link.tryTurn().has_value();
        printer.update([](sim::SimState& s) { s.setStatusBit(sim::kStatusNoUser, false); });
        return true;
    };
    proceedAndWait();
    EXPECT_TRUE(onWindowThread);
    EXPECT_TRUE(linkFree);
    EXPECT_TRUE(summary().contains("Resultado: ok")) << summary().toStdString();

    // Cancelled: the run ends after the clearing.
    printer.update([](sim::SimState& s) { s.setStatusBit(sim::kStatusNoUser, true); });
    recordTaxpayer = [] { return false; };
    printer.clearReceivedFrames();
    proceedAndWait();
    EXPECT_TRUE(summary().contains("Usuário: não enviado")) << summary().toStdString();
    EXPECT_EQ(framesOf('M', 201), 1);
    EXPECT_EQ(framesOf('C', 202), 0);
}

// Before the printer is touched: no printer, no file, a logo box without a file.
TEST_F(ProgramacaoWindow, WhatIsCheckedBeforeThePrinterIsTouched) {
    window.show();
    control<QPushButton>("btProceder")->click();
    EXPECT_EQ(messages.errors().last(), "Arquivo de Configuração Inexistente");
    chooseFile(fixtureFile());
    control<QCheckBox>("cbLogotipo")->setChecked(true);
    printer.clearReceivedFrames();
    proceedAndWait();
    EXPECT_EQ(messages.errors().last(), "Arquivo do Logotipo não especificado!");
    EXPECT_TRUE(printer.receivedFrames().empty());
    session.printer.link.printer().setConnected(false);
    control<QPushButton>("btProceder")->click();
    EXPECT_EQ(messages.errors().last(), "Não existe impressora!");
    EXPECT_FALSE(window.sending());
}

// The window going away mid-run (the program closing): the worker ends after the exchange in
// flight, nothing more is sent and the link's turn is free again.
TEST_F(ProgramacaoWindow, ClosingTheProgramMidRunEndsTheWorkerAfterTheExchangeInFlight) {
    auto* another = new TfmProgramacao(session, mainWindow, clockDisplay, ProgramacaoHooks{});
    messages.choose(write("loja.c2k", fixtureFile()));
    another->findChild<QPushButton*>("btOpenArqConf")->click();
    AnswerGate gate(printer);
    another->findChild<QPushButton*>("btProceder")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered(); }, 120000));
    // Released while the window waits for its worker, as the printer answers meanwhile.
    QTimer::singleShot(0, [&gate] { gate.release(); });
    delete another;
    EXPECT_EQ(framesOf('C', 205), 1);
    EXPECT_EQ(framesOf('M', 203), 0);
    EXPECT_FALSE(messages.notices().contains("Iniciação executada com sucesso!"));
    EXPECT_TRUE(session.printer.link.tryTurn().has_value());
}

}  // namespace
}  // namespace toolkr::testing
