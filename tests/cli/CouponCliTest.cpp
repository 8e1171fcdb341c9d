/*
 * Tests the coupon subcommand in two layers. The first is the parsers that turn decimal text into
 * fixed-width digit fields. The second is whole runs against a sim::SimPrinter that a
 * SimPortOpener answers for on COM1. The printer object outlives every run in a test, so a coupon
 * opened by one coupon() call is still open for the next, as on a real printer. steps() reads the
 * frames the printer received and then clears them, so each call reports only what came after the
 * one before. Exit 1 marks a refusal by the printer and exit 2 wrong usage caught before sending.
 */
#include "cli/CliRunner.h"
#include "cli/CouponArguments.h"
#include "link/PrinterState.h"
#include "platform/SettingsStore.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

TEST(CouponArguments, DecimalNumbersBecomeDigitFields) {
    const struct {
        const char* text;
        int decimals;
        int width;
        std::optional<std::string> digits;
    } cases[] = {
        {"2,50", 2, 8, "00000250"},
        {"2.5", 3, 7, "0002500"},
        {"12", 2, 12, "000000001200"},
        {"1,230", 2, 8, "00000123"},  // a zero beyond the decimals says nothing
        {"0,001", 2, 8, std::nullopt},
        {"9999999,99", 2, 8, std::nullopt},
        {"999999,99", 3, 8, std::nullopt},
        {"1.000,00", 2, 8, std::nullopt},  // no thousands separators
        {"-1", 2, 8, std::nullopt},
        {"", 2, 8, std::nullopt},
    };
    // decimalDigits scales the value by the decimals and zero-pads it to the width: "2,50" at 2
    // decimals is 250, or 00000250 in 8, and "2.5" at 3 decimals is 2500 in 7. It fails when more
    // digits than the width are needed: "9999999,99" at 2 decimals is 999999999, nine digits for a
    // width of 8. It also fails when a non-zero digit falls past the decimals.
    for (const auto& c : cases) {
        EXPECT_EQ(decimalDigits(QString::fromLatin1(c.text), c.decimals, c.width), c.digits)
            << c.text;
    }
    // A trailing % gives a percentage with two decimals: 12,5% becomes 1250, four digits even
    // though the width is 11. A plain value fills the width, so 1,5 becomes 00000000150. A
    // percentage above 100 fails.
    const auto percentage =
        adjustmentAmount(AdjustmentKind::Surcharge, QStringLiteral("12,5%"), 11);
    ASSERT_TRUE(percentage);
    EXPECT_TRUE(percentage->percentage);
    EXPECT_EQ(percentage->digits, "1250");
    const auto value = adjustmentAmount(AdjustmentKind::Discount, QStringLiteral("1,5"), 11);
    ASSERT_TRUE(value);
    EXPECT_FALSE(value->percentage);
    EXPECT_EQ(value->digits, "00000000150");
    EXPECT_FALSE(adjustmentAmount(AdjustmentKind::Discount, QStringLiteral("100,01%"), 11));
    // amountText reads the last two digits as cents and groups the thousands with a point. It
    // drops leading zeros but keeps one before the comma, so 000000000005 becomes 0,05.
    EXPECT_EQ(amountText("000000123456"), QStringLiteral("1.234,56"));
    EXPECT_EQ(amountText("000000000005"), QStringLiteral("0,05"));
}

// toolkr-cli run in-process against one simulated printer, which keeps the coupon from one
// run to the next as a real printer does. The line runs at the speed whose answers end soonest.
class CouponCli : public ::testing::Test {
  protected:
    // The simulated printer's speed matches the --speed that coupon() passes on every run.
    CouponCli() { printer.setSpeed(57600); }

    struct Run {
        int exit = -1;
        QString out;
        QString err;
    };

    Run coupon(QStringList arguments) {
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        // opener resolves COM1 to the simulated printer. No clock is passed.
        CliEnvironment environment{out, err, settings, &opener, &messages};
        result.exit = runCli(
            QStringList{"--port", "COM1", "--speed", "57600", "coupon"} + arguments, environment);
        return result;
    }

    // The FS 'F' command codes the printer received since the last call.
    std::vector<int> steps() {
        std::vector<int> codes;
        for (const sim::Bytes& frame : printer.receivedFrames()) {
            // Only FS 'F' frames count, and the third byte is the step's code.
            if (frame.size() > 3 && frame[0] == 28 && frame[1] == 'F') {
                codes.push_back(frame[2]);
            }
        }
        printer.clearReceivedFrames();
        return codes;
    }

    MemorySettingsStore settings;
    RecordingMessages messages;
    sim::SimPrinter printer{ModelKR35H};
    // opener refers to printer, which is declared above it and so is built first.
    sim::SimPortOpener opener{printer, "COM1"};
};

TEST_F(CouponCli, AWholeSaleOneStepPerRun) {
    const struct {
        QStringList arguments;
        const char* out;
    } script[] = {
        {{"open", "--name", "José", "--cpf", "123.456.789-09"}, "COO: 000001\n"},
        {{"sell", "CANETA", "AZUL", "--price", "2,50", "--qty", "2", "--tax", "18,00%"}, ""},
        {{"sell", "CADERNO", "--price", "12,9", "--iss", "--unit", "un", "--discount", "10%"}, ""},
        {{"adjust-item", "1", "--discount", "0,50"}, ""},
        {{"cancel", "part", "1", "0,5"}, ""},
        {{"totalize", "--surcharge", "1"}, "Subtotal: 15,86\n"},
        {{"pay", "dinheiro", "10"}, "Saldo: +5,86\n"},
        {{"pay", "Cartão Crédito", "20", "--text", "parcela única"}, "Saldo: -14,14\n"},
        {{"reverse", "03", "Cheque", "5"}, ""},
        {{"close", "--bitmap", "3", "--message", "Volte sempre!"}, ""},
    };
    for (const auto& step : script) {
        // Worked totals: 2 × 2,50 is 5,00. 12,90 less 10% is 11,61. Item 1 less 0,50 is 4,50.
        // Cancelling half a unit of item 1 takes off 1,25, leaving 14,86, and the surcharge of 1
        // brings it to 15,86. Paying 10 leaves 5,86 due, and paying 20 more gives a balance of
        // -14,14.
        const Run run = coupon(step.arguments);
        EXPECT_EQ(run.exit, 0) << step.arguments.join(' ').toStdString() << run.err.toStdString();
        EXPECT_EQ(run.out, QString::fromUtf8(step.out)) << step.arguments.join(' ').toStdString();
    }
    // There is one code per printer step in script order: both sells send 201 and both payments
    // 209.
    EXPECT_EQ(steps(), (std::vector<int>{200, 201, 201, 202, 204, 206, 209, 209, 228, 210}));
    EXPECT_EQ(printer.registerText(56), "0");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(CouponCli, RefusalsAndWrongUsage) {
    const struct {
        QStringList arguments;
        int exit;
        const char* says;  // on stderr, or in the message box
    } cases[] = {
        {{"sell", "CANETA", "--price", "1"}, 1, "CF não aberto"},
        {{"close"}, 1, "Não existe documento a finalizar!"},
        {{"sell", "CANETA"}, 2, "uso: coupon sell"},
        {{"sell", "CANETA", "--price", "1", "--tax", "99,00%"}, 2, "situação tributária"},
        {{"sell", "CANETA", "--price", "1,234"}, 2, "valor inválido para preço unitário"},
        {{"pay", "Boleto", "1"}, 2, "forma de pagamento \"Boleto\" não existe"},
        {{"cancel", "part", "1"}, 2, "use cancel item N"},
        {{"close", "--bitmap", "6"}, 2, "--bitmap aceita de 1 a 5"},
        {{"totalize", "--surcharge", "1", "--discount", "1"}, 2, "não os dois"},
        {{"refund"}, 2, "uso: coupon SUBCOMANDO"},
        {{"open", "--nome", "x"}, 2, "opção desconhecida: --nome"},
        {{"sell", "CANETA", "--price", "1", "--tax", ""}, 2, "falta o valor de --tax"},
        {{"sell", "CANETA", "--price", " "}, 2, "falta o valor de --price"},
    };
    for (const auto& c : cases) {
        messages.clear();
        const Run run = coupon(c.arguments);
        // A refusal can land on stderr or in the message box, so both are searched together.
        const QString said = run.err + messages.errors().join('\n');
        EXPECT_EQ(run.exit, c.exit) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says)))
            << c.arguments.join(' ').toStdString() << ": " << said.toStdString();
    }
    // None of them reached a coupon step on the printer.
    for (const int code : steps()) {
        EXPECT_EQ(code, 201);  // the one refused by the printer itself
    }
}

// A text the frames cannot carry is wrong usage, named by field and character, and nothing at
// all goes to the printer: not even the table reads some steps start with.
TEST_F(CouponCli, TextsTheFramesCannotCarryAreRefusedBeforeAnythingIsSent) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"open", "--name", "Joÿo"}, "O caractere \"ÿ\" [255] do campo \"Nome\""},
        {{"open", "--address", "Rua\t1"}, "O caractere [009] do campo \"Endereço\""},
        {{"sell", "CANETA→", "--price", "1"}, "O caractere \"→\" (U+2192) do campo \"Descrição\""},
        {{"sell", "CANETA", "--price", "1", "--unit", "k\xC3\xBF"},
         "O caractere \"ÿ\" [255] do campo \"Unidade\""},
        {{"pay", "dinheiro", "10", "--text", "ÿ"}, "O caractere \"ÿ\" [255] do campo \"Texto\""},
        {{"reverse", "03", "Cheque", "5", "--text", "a\x01"},
         "O caractere [001] do campo \"Texto\""},
        {{"close", "--message", "Volte ÿ"}, "O caractere \"ÿ\" [255] do campo \"Mensagem\""},
    };
    // The frames are cleared once, before the loop, and checked after each case, so none of the
    // cases may have sent a single frame.
    printer.clearReceivedFrames();
    for (const auto& c : cases) {
        const Run run = coupon(c.arguments);
        EXPECT_EQ(run.exit, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says)))
            << c.arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(printer.receivedFrames().empty()) << c.arguments.join(' ').toStdString();
    }
}

// The printer takes 619 bytes of a free text; the command line says when it cut one.
TEST_F(CouponCli, ACutTextIsAnnounced) {
    const struct {
        QStringList arguments;
        bool cut;
    } cases[] = {
        // Each --message line gains CR LF: 617 characters go out as 619 bytes.
        {{"close", "--message", QString(617, QLatin1Char('m'))}, false},
        {{"close", "--message", QString(618, QLatin1Char('m'))}, true},
        {{"reverse", "03", "Cheque", "5", "--text", QString(700, QLatin1Char('t'))}, true},
    };
    for (const auto& c : cases) {
        messages.clear();
        // The exit code is not checked here. Only the notice matters: 617 characters plus CR LF
        // fill exactly 619 bytes and pass, while 618 make 620 and are cut.
        coupon(c.arguments);
        EXPECT_EQ(messages.notices(),
                  c.cut ? QStringList{QStringLiteral("texto cortado em 619 bytes")} : QStringList{})
            << c.arguments[0].toStdString() << " " << c.arguments.last().size();
    }
}

}  // namespace
}  // namespace toolkr::testing
