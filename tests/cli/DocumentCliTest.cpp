// The non-fiscal documents from the command line, one step per run against one simulated
// printer that keeps its documents between runs.

#include "cli/CliRunner.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/SettingsStore.h"
#include "sim/BarcodeText.h"
#include "sim/PrinterModels.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// Runs the CLI in-process against two simulated printers that share one clock: a KR-35 H on COM1
// and an ORBE 3 with a document station on COM2. Both keep their documents between runs.
class DocumentCli : public ::testing::Test {
  protected:
    DocumentCli() {
        for (sim::SimPrinter* each : {&printer, &station}) {
            each->setSpeed(57600);
            // Both answer at 57600, the speed every run asks for. A zero print time keeps runs
            // from waiting on printing.
            each->setPrintDuration(std::chrono::milliseconds(0));
        }
    }

    struct Run {
        int exit = -1;
        QString out;
        QString err;
    };

    // `port`: "COM1" reaches the KR-35 H, "COM2" the ORBE 3.
    Run cli(QStringList arguments, const QString& port = QStringLiteral("COM1")) {
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        // The run gets the same clock the printers were given, so the tool's waits and the
        // station's timing use one time base.
        CliEnvironment environment{out, err, settings, &opener, &messages, &clock};
        result.exit =
            runCli(QStringList{"--port", port, "--speed", "57600"} + arguments, environment);
        return result;
    }

    // Runs each line, expecting it accepted; the output of the last.
    QString accepted(std::initializer_list<QStringList> lines) {
        QString out;
        for (const QStringList& line : lines) {
            const Run run = cli(line);
            EXPECT_EQ(run.exit, 0) << line.join(' ').toStdString() << ": "
                                   << (run.err + messages.errors().join('\n')).toStdString();
            out = run.out;
        }
        return out;
    }

    // A fiscal coupon of 10,00 paid with "Cartão Crédito"; its COO.
    QString paidCoupon() {
        // The COO comes from the open run's output, before the rest of the coupon is sent.
        const QString coo = cooOf(accepted({{"coupon", "open"}}));
        accepted({{"coupon", "sell", "ITEM", "--price", "10,00"},
                  {"coupon", "totalize"},
                  {"coupon", "pay", "Cartão Crédito", "10,00"},
                  {"coupon", "close"}});
        return coo;
    }

    static QString cooOf(const QString& out) {
        // "COO: 000001\n" gives "000001", the six characters after the five-character prefix. Any
        // other output gives an empty string.
        return out.startsWith(QStringLiteral("COO: ")) ? out.mid(5, 6) : QString();
    }

    // The FS 'F' command codes the printer received since the last call.
    std::vector<int> steps() {
        std::vector<int> codes;
        for (const sim::Bytes& frame : printer.receivedFrames()) {
            if (frame.size() > 3 && frame[0] == 28 && frame[1] == 'F') {
                codes.push_back(frame[2]);
            }
        }
        printer.clearReceivedFrames();
        return codes;
    }

    // Members are built in declaration order. The clock comes before the printers that take it,
    // and stationOpener before opener, which holds its address to pass COM2 on.
    ScaledClock clock{20};
    MemorySettingsStore settings;
    RecordingMessages messages;
    sim::SimPrinter printer{ModelKR35H, clock};
    // An ORBE 3 with its document station, empty at start.
    sim::SimPrinter station{ModelOrbe3, clock};
    sim::SimPortOpener stationOpener{station, "COM2"};
    sim::SimPortOpener opener{printer, "COM1", &stationOpener};
};

TEST_F(DocumentCli, ANonFiscalCouponWithADiscountedAmount) {
    EXPECT_EQ(cooOf(accepted({{"cnf", "open"}})), QStringLiteral("000001"));
    accepted({{"cnf", "item", "Recebimento", "50,00", "--discount", "10%"}});
    EXPECT_EQ(cli({"coupon", "totalize"}).out, QStringLiteral("Subtotal: 45,00\n"));
    accepted({{"coupon", "pay", "Dinheiro", "45,00"}, {"coupon", "close"}});
    // 50,00 less 10% is 45,00. On a non-fiscal coupon, totalize, pay and close go out as 223, 225
    // and 226, not the fiscal coupon's 206, 209 and 210.
    EXPECT_EQ(steps(), (std::vector<int>{219, 220, 223, 225, 226}));
}

TEST_F(DocumentCli, CardReceiptReportWithdrawalAndSupply) {
    const QString cf = paidCoupon();
    // A coupon cancelled after it took the printer's last COO: no receipt links to the first.
    accepted({{"coupon", "open"}, {"coupon", "cancel", "document"}});
    const Run refused = cli({"card-receipt", "emit", "Cartão Crédito", "10,00", "--coo", cf});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_TRUE(
        messages.errors().join('\n').contains(QStringLiteral("Último documento não foi CF")));
    messages.clear();
    const QString paid = paidCoupon();
    // This call is made only to drop the coupon's frames, so the next check sees the receipt's
    // frames alone.
    steps();
    const QString ccd = cooOf(accepted({{"card-receipt", "emit", "Cartão Crédito", "10,00", "--coo",
                                         paid, "--installments", "2"}}));
    // The receipt takes the COO right after the coupon it refers to.
    EXPECT_EQ(ccd.toInt(), paid.toInt() + 1);
    accepted({{"card-receipt", "text", "--line", "Via do cliente", "--bitmap", "2"},
              {"card-receipt", "close"},
              {"card-receipt", "copy", "--name", "Ana"},
              {"card-receipt", "close"},
              {"card-receipt", "reprint"}});
    EXPECT_EQ(cooOf(accepted({{"card-receipt", "reverse", ccd}})).toInt(), ccd.toInt() + 1);
    // The seven commands send eight codes, with 214 after each close and once more at the end.
    EXPECT_EQ(steps(), (std::vector<int>{212, 213, 214, 215, 214, 217, 218, 214}));

    EXPECT_FALSE(cooOf(accepted({{"report", "open", "Relatório Geral"}})).isEmpty());
    accepted({{"report", "text", "--line", "Linha 1", "--line", "Linha 2"},
              {"report", "close"},
              {"withdrawal", "10,00", "--text", "Troco"},
              {"supply", "50,00"}});
    // Two --line options go out in a single 231.
    EXPECT_EQ(steps(), (std::vector<int>{230, 231, 232, 227, 236}));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(DocumentCli, RefusalsAndWrongUsage) {
    // A non-fiscal coupon is left open for every case, so the exit-1 cases are the printer
    // refusing in that state.
    accepted({{"cnf", "open"}});
    const struct {
        QStringList arguments;
        int exit;
        const char* says;  // on stderr, or in the message box
    } cases[] = {
        {{"cnf", "item", "01", "5,00"}, 1, "Não pode utilizar SANGRIA ou SUPRIMENTO"},
        {{"supply", "5,00"}, 1, "CNF aberto"},
        {{"card-receipt", "close"}, 1, "CCD não aberto"},
        {{"cnf", "item", "Aluguel", "5,00"}, 2, "totalizador \"Aluguel\" não existe"},
        {{"cnf", "item", "Recebimento", "5,001"}, 2, "valor inválido"},
        {{"cnf", "item", "5,00"}, 2, "uso: cnf item"},
        {{"card-receipt", "emit", "03", "1,00"}, 2, "uso: card-receipt emit"},
        {{"card-receipt", "emit", "Dinheiro", "1,00", "--coo", "1"},
         2,
         "forma de pagamento \"Dinheiro\" não existe"},
        {{"card-receipt", "emit", "03", "1,00", "--coo", "1234567"}, 2, "COO inválido"},
        {{"card-receipt", "emit", "03", "1,00", "--coo", "1", "--name", QString(31, 'n')},
         2,
         "Nome com 31 caracteres"},
        {{"card-receipt", "text", "--line", "a", "--bitmap", "6"}, 2, "--bitmap aceita de 1 a 5"},
        {{"card-receipt", "text", "--line", "aÿ"}, 2, "\"ÿ\" [255]"},
        {{"card-receipt", "reverse"}, 2, "uso: card-receipt reverse"},
        {{"report", "open", "Fechamento"}, 2, "relatório gerencial \"Fechamento\" não existe"},
        {{"withdrawal"}, 2, "uso: withdrawal VALOR"},
        {{"withdrawal", "1,00", "--text", "ÿ"}, 2, "\"ÿ\" [255]"},
    };
    for (const auto& c : cases) {
        messages.clear();
        const Run run = cli(c.arguments);
        const QString said = run.err + messages.errors().join('\n');
        EXPECT_EQ(run.exit, c.exit) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says)))
            << c.arguments.join(' ').toStdString() << ": " << said.toStdString();
    }
}

TEST_F(DocumentCli, ATicketCouponWithTheWindowsDefaults) {
    EXPECT_EQ(cooOf(accepted({{"ticket", "open", "--to", "Curitiba", "--to-uf", "PR"}})),
              QStringLiteral("000001"));
    // This is a copy taken right after the opening, so it keeps the 237 frame even though steps()
    // clears the printer's list later.
    const std::vector<sim::Bytes> frames = printer.receivedFrames();
    accepted({{"ticket", "sell", "Passagem", "--price", "89,90"}});
    EXPECT_EQ(cli({"coupon", "totalize"}).out, QStringLiteral("Subtotal: 89,90\n"));
    accepted({{"coupon", "pay", "Dinheiro", "89,90"}, {"coupon", "close"}});
    // ticket open alone sends two codes, 239 and then 237.
    EXPECT_EQ(steps(), (std::vector<int>{239, 237, 238, 206, 209, 210}));
    // The origin is the printer's own state (register 143) and the window's initial texts.
    const auto opening = std::find_if(frames.begin(), frames.end(), [](const sim::Bytes& f) {
        return f.size() > 3 && f[0] == 28 && f[2] == 237;
    });
    ASSERT_NE(opening, frames.end());
    // The three header bytes and the last byte are stripped, leaving fixed-width fields that are
    // checked by offset.
    const std::string fields(opening->begin() + 3, opening->end() - 1);
    EXPECT_EQ(fields.substr(0, 34), "Cidade Origem" + std::string(21, ' '));
    EXPECT_EQ(fields.substr(68, 2), "PR");
}

TEST_F(DocumentCli, TicketWrongUsage) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"ticket", "open", "--to-uf", "XX"}, "UF desconhecida: XX"},
        {{"ticket", "open", "--mode", "4"}, "--mode aceita 1, 2 ou 3"},
        {{"ticket", "open", "--boarding", "31/02/2026 10:00:00"}, "data de embarque inválida"},
        {{"ticket", "open", "--seat", "0001"}, "Poltrona com 4 caracteres"},
        {{"ticket", "open", "--route", QString(40, 'r')}, "Trajeto com 40 caracteres"},
        {{"ticket", "sell", "Passagem"}, "uso: ticket sell"},
        {{"ticket", "sell", QString(22, 'p'), "--price", "1"}, "Descrição com 22 caracteres"},
    };
    for (const auto& c : cases) {
        const Run run = cli(c.arguments);
        EXPECT_EQ(run.exit, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says)))
            << c.arguments.join(' ').toStdString() << ": " << run.err.toStdString();
    }
    // None of the usage errors sent a step to the printer.
    EXPECT_TRUE(steps().empty());
}

TEST_F(DocumentCli, AuthenticationByModelSideAndWait) {
    EXPECT_EQ(cli({"authenticate"}).exit, 1);  // the KR-35H has no station
    // The refusal names the models that have a station.
    EXPECT_TRUE(messages.errors().join('\n').contains(QStringLiteral("KR-2400 e na ORBE 3")));

    // InAfter300ms means the station gets a document 300 ms into the wait, on the shared clock.
    enum Document { Out, In, InAfter300ms };
    const sim::Bytes pago{27, 'Y', 'P', 'A', 'G', 'O', 10};
    const std::string defaultText = toCp1252(QStringLiteral("Texto Autenticação")).value();
    // The front-side frame is ESC '}', the default text in Windows-1252, then byte 255.
    sim::Bytes front{27, '}'};
    front.insert(front.end(), defaultText.begin(), defaultText.end());
    front.push_back(255);
    const struct {
        const char* emulation;
        Document document;
        bool jammed;
        QStringList arguments;
        int exit;
        sim::Bytes lastFrame;
        const char* error;  // the message box's, when any
    } cases[] = {
        {"    KR-070", InAfter300ms, false, {"PAGO", "--side", "left"}, 0, pago, nullptr},
        {"    KR-070", In, false, {"--side", "front"}, 0, front, nullptr},
        {"    KR-070",
         In,
         true,
         {"PAGO", "--side", "left"},
         1,
         pago,
         "Erro ao Autenticar!\r\nCódigo de Erro (Modo 2): 47"},
        {"     KR-03",
         In,
         true,
         {"PAGO", "--side", "left"},
         1,
         pago,
         "Erro ao Autenticar!\r\nCódigo de Erro (Modo 3): 47"},
        {"          ", In, true, {"PAGO", "--side", "left"}, 0, pago, nullptr},
        {"    KR-070", Out, false, {"--wait", "2"}, 1, sim::Bytes{24}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + " " + c.emulation);
        station.setRegister(138, c.emulation);
        station.setJammed(c.jammed);
        // This conditional expression is used as a statement, so exactly one of the two calls
        // runs.
        c.document == In ? station.insertDocument() : station.removeDocument();
        station.setInsertAfter(c.document == InAfter300ms
                                   ? std::optional(std::chrono::milliseconds(300))
                                   : std::nullopt);
        messages.clear();
        // COM2 reaches the ORBE 3 through the chained opener.
        EXPECT_EQ(cli(QStringList{"authenticate"} + c.arguments, QStringLiteral("COM2")).exit,
                  c.exit)
            << messages.errors().join('\n').toStdString();
        // Whatever the outcome, the station must have let go of the document by the end of each
        // run.
        EXPECT_EQ(station.receivedFrames().back(), c.lastFrame);
        EXPECT_EQ(messages.errors(),
                  c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{});
        EXPECT_FALSE(station.holding());
    }
    // messages is cleared per case, so this single notice comes from the last case. There no
    // document arrived within --wait 2, and the station's last frame was the byte 24.
    EXPECT_EQ(messages.notices(), QStringList{QStringLiteral("Aviso: Autenticação cancelada.")});
    const struct {
        QStringList arguments;
        const char* says;
    } wrong[] = {
        {{"authenticate", QString(19, 'x')}, "Texto com 19 caracteres"},
        {{"authenticate", "--side", "top"}, "--side aceita right, left ou front"},
        {{"authenticate", "--wait", "x"}, "--wait espera"},
    };
    for (const auto& c : wrong) {
        const Run run = cli(c.arguments);
        EXPECT_EQ(run.exit, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// Barcodes inside a management report: the printer adds the EAN check digit that the command
// verified and dropped; the window's refusals and the printer's own send nothing or are
// refused by code.
// A printer simulated inside the tool has nobody at its station: a document goes in by itself
// a second after the authentication began waiting.
TEST_F(DocumentCli, SimulatedStationTakesADocumentByItself) {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliEnvironment environment{outStream, errStream, settings, nullptr, &messages, &clock};
    // No opener is passed: --simulate builds its own ORBE 3 inside the run. No notice means the
    // document arrived before the wait ran out.
    EXPECT_EQ(
        runCli({"--simulate", "ORBE 3", "--port", "COM1", "authenticate", "PAGO"}, environment), 0)
        << err.toStdString() << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(messages.notices().isEmpty());
}

TEST_F(DocumentCli, BarcodesInAManagementReport) {
    const Run closed = cli({"barcode", "code39", "ABC123"});
    // With no report open the printer refuses, and the error carries its code 085.
    EXPECT_EQ(closed.exit, 1);
    EXPECT_TRUE(messages.errors().join(' ').contains(QStringLiteral("085")))
        << messages.errors().join('\n').toStdString();
    accepted(
        {{"report", "open", "Relatório Geral"},
         {"barcode", "ean13", "7891000315507"},
         {"barcode", "EAN-8", "96385074"},
         {"barcode", "upca", "036000291452"},
         {"barcode", "Code 39", "ABC123", "--vertical", "--side-text", "Lado", "--side-text", "B"},
         {"barcode", "code128", "abcABC123", "--width", "5", "--height", "200", "--no-text"}});
    const std::vector<sim::PrintedBarcode> printed = printer.printedBarcodes();
    ASSERT_EQ(printed.size(), 5U);
    EXPECT_EQ(printed[0].symbology, "EAN-13");
    EXPECT_EQ(printed[0].text, "7891000315507");
    EXPECT_EQ(printed[1].text, "96385074");
    EXPECT_EQ(printed[2].text, "036000291452");
    EXPECT_TRUE(printed[3].vertical);
    // Vertical with no --height prints at 80, the top of the vertical range that rejects 81 below.
    EXPECT_EQ(printed[3].height, 80);
    // Repeated --side-text options are joined with CR LF.
    EXPECT_EQ(printed[3].sideText, "Lado\r\nB");
    EXPECT_EQ(printed[4].width, 5);
    EXPECT_FALSE(printed[4].humanText);
    // The frames are cleared so that the steps() check below sees only what the refusal cases
    // sent.
    printer.clearReceivedFrames();

    const struct {
        QStringList arguments;
        int exit;
        const char* message;
    } cases[] = {
        {{"barcode", "ean13", "7891000315508"}, 1, "Dígito verificador inválido (esperado 7)"},
        {{"barcode", "upca", "036000291453"}, 1, "Dígito verificador inválido (esperado 2)"},
        {{"barcode", "ean13", "78910003155"}, 1, "Tamanho deve ser de 12 caracteres!"},
        {{"barcode", "interleaved2of5", "12345"}, 1, "Tamanho deve ser par!"},
        {{"barcode", "code128", ""}, 1, "String inválida!"},
        {{"barcode", "ean13", "789100031550", "--width", "7"}, 2, "--width aceita de 2 a 5"},
        {{"barcode", "ean13", "789100031550", "--height", "250"}, 2, "--height aceita de 50 a 200"},
        {{"barcode", "code39", "A", "--vertical", "--height", "81"},
         2,
         "--height aceita de 50 a 80"},
        {{"barcode", "qr", "A"}, 2, "simbologia desconhecida"},
        {{"barcode", "code39", "A", "--side-text", "x"}, 2, "--side-text só vale com --vertical"},
    };
    for (const auto& c : cases) {
        messages.clear();
        const Run run = cli(c.arguments);
        EXPECT_EQ(run.exit, c.exit) << c.arguments.join(' ').toStdString();
        const QString said = run.err + messages.errors().join('\n');
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.message)))
            << c.arguments.join(' ').toStdString() << ": " << said.toStdString();
    }
    // Exit 1 here comes from the tool's own checks, such as the check digit, so these cases send
    // no 231 either.
    EXPECT_EQ(steps(), std::vector<int>{}) << "nothing refused by the command reached the printer";

    // The printer's own refusals: lower case in CODE 39 it cannot encode.
    messages.clear();
    // Lower case in CODE 39 passes the tool's checks, reaches the printer and is refused there
    // with 180.
    EXPECT_EQ(cli({"barcode", "code39", "abc"}).exit, 1);
    EXPECT_TRUE(messages.errors().join(' ').contains(QStringLiteral("180")))
        << messages.errors().join('\n').toStdString();
    accepted({{"report", "close"}});
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// A vertical barcode is refused before anything is sent where the window disables it: a KR-11
// or KR-2400 below firmware 01.04.00.
TEST_F(DocumentCli, AVerticalBarcodeWhereTheFirmwarePrintsOne) {
    const struct {
        int model;
        const char* firmware;
        int exit;
    } cases[] = {
        {ModelKR11, "010300", 1}, {ModelKR2400, "010399", 1}, {ModelKR2400, "010400", 0},
        {ModelKR11, "010500", 0}, {ModelKR35H, "010000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + " " + c.firmware);
        // The model code goes into register 82 and the firmware is set to match, so the version
        // rule applies per model.
        printer.setRegister(82, std::string(sim::printerModel(c.model).code));
        printer.setFirmware(c.firmware);
        accepted({{"report", "open", "Relatório Geral"}});
        steps();
        messages.clear();
        EXPECT_EQ(cli({"barcode", "code39", "ABC", "--vertical"}).exit, c.exit);
        // When accepted, exactly one 231 goes out. When refused, nothing does, and the error names
        // 01.04.00.
        EXPECT_EQ(steps(), c.exit == 0 ? std::vector<int>{231} : std::vector<int>{});
        EXPECT_EQ(messages.errors().join('|').contains(QStringLiteral("01.04.00")), c.exit == 1);
        accepted({{"report", "close"}});
    }
}

}  // namespace
}  // namespace toolkr::testing
