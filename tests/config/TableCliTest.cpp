/*
 * Runs the command-line entry point in-process and checks its exit code, printed output, recorded
 * errors and the exact frames it sends. Exit 0 is success, 1 a printer refusal and 2 a usage error
 * caught before anything is sent. TableCli starts the scripted printer from TablePrinterTest
 * without opening the session's link, because runCli opens the port itself from the --port and
 * --speed arguments run() prepends. The last test uses --simulate instead of a scripted peer.
 */
#include "cli/CliRunner.h"
#include "config/TablePrinterFixture.h"
#include "support/QtPrinters.h"

namespace toolkr::testing {
namespace {

// The exit code stays -1 until runCli returns.
struct CliRun {
    int exit = -1;
    QString out;
    QString err;
};

// toolkr-cli in-process against a scripted printer on a pseudo-terminal.
class TableCli : public TablePrinterTest {
  protected:
    CliRun run(QStringList arguments) {
        CliRun result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        CliEnvironment environment{out, err, settings, nullptr, &messages};
        // Prepending in reverse gives the final order. For {"tables"} the list becomes --port, the
        // peer's device path, --speed, 9600, tables.
        arguments.prepend(QStringLiteral("9600"));
        arguments.prepend(QStringLiteral("--speed"));
        arguments.prepend(QString::fromStdString(peer->devicePath()));
        arguments.prepend(QStringLiteral("--port"));
        result.exit = runCli(arguments, environment);
        return result;
    }

    // These are the registers the peer answers. 125 holds sixteen five-character rate slots: two
    // are programmed, and slots 3 to 16 are "0" followed by four 0xFF bytes, which the grid prints
    // as //,//%. 126, 128 and 127 hold twenty fifteen-byte names each.
    static Registers printerTables() {
        std::string rates =
            "01800"
            "10500";
        for (int slot = 3; slot <= 16; ++slot) {
            rates += "0\377\377\377\377";
        }
        return {{"125", rates},
                {"133", "01"},
                {"126", names({{0, "Dinheiro"}, {1, "Cart\xE3o"}})},
                {"128", names({{0, "Gerencial X"}})},
                {"127", names({{0, "Sangria"}, {1, "Suprimento"}})}};
    }
};

// The first five lines are the rates heading, the column line and rates 01 to 03. Counting from
// the payments heading, FP01 to FP20 sit at offsets 2 to 21 and the first-linked line at 22. Only
// five frames go out, one per register the table supplies.
TEST_F(TableCli, TablesPrintsTheGridsText) {
    start(printerTables(), "000", false);
    const CliRun result = run({"tables"});
    ASSERT_EQ(result.exit, 0) << result.err.toStdString();
    const QStringList lines = result.out.split('\n');
    const QStringList expectedStart = {
        "Alíquotas",
        "  Alíq.         %    ISS",
        "     01  18,00%        N",
        "     02  05,00%        S",
        "     03  //,//%        N",
    };
    EXPECT_EQ(lines.mid(0, 5), expectedStart);
    const qsizetype payments = lines.indexOf("Formas de Pagamento");
    ASSERT_GT(payments, 0);
    EXPECT_EQ(lines[payments + 2], " FP01    Dinheiro" + QString(21, ' ') + "N");
    EXPECT_EQ(lines[payments + 3], " FP02    Cartão" + QString(23, ' ') + "V");
    EXPECT_EQ(lines[payments + 22], "1a. FP Vinc: 02");
    EXPECT_TRUE(lines.contains("   RG01  Gerencial X"));
    EXPECT_TRUE(lines.contains(" CNFNV02  Suprimento"));
    EXPECT_EQ(frames().size(), 5u);
}

// Each case runs on a fresh peer whose register 133 holds "03". A one-digit number is padded to
// two, --iss sets the type digit to 1, and names are padded to fifteen characters. ê goes out as
// the single Windows-1252 byte 0xEA.
TEST_F(TableCli, ProgrammingCommandsSendOneEntry) {
    struct Case {
        QStringList arguments;
        std::vector<Bytes> frames;
    };
    const Case cases[] = {
        {{"tax-rate", "03", "12,00", "--iss"},
         {fs('C', 202,
             "031"
             "1200")}},
        {{"tax-rate", "4", "0700"},
         {fs('C', 202,
             "040"
             "0700")}},
        {{"report-name", "02", "Confer\u00eancia"}, {fs('C', 205, "02Confer\xEAncia    ")}},
        {{"totalizer-name", "03", "Recarga", "de", "cel"}, {fs('C', 204, "03Recarga de cel ")}},
        {{"first-linked-payment", "05"}, {fs('M', 206, "05")}},
        {{"payment-method", "05", "Pix", "--fp"}, {fs('C', 203, "05Pix            ")}},
        // Without --fp the printer is brought back to linking from 02 first.
        {{"payment-method", "05", "Pix"},
         {readFrame("133"), fs('M', 206, "02"), fs('C', 203, "05Pix            ")}},
    };
    for (const Case& c : cases) {
        start({{"133", "03"}}, "000", false);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run(c.arguments).exit, 0) << what;
        EXPECT_EQ(frames(), c.frames) << what;
        stop();
    }
}

// All cases share one peer and must exit with 2. An empty expected text only requires a usage line
// starting with "uso: ". The final check proves no case sent a frame.
TEST_F(TableCli, BadArgumentsAreUsageErrorsBeforeAnythingIsSent) {
    struct Case {
        QStringList arguments;
        QString err;
    };
    const Case cases[] = {
        {{"tax-rate", "17", "1800"}, "Número \"17\" inválido: use de 01 a 16.\n"},
        {{"tax-rate", "01", "18"},
         "Alíquota \"18\" inválida: informe quatro dígitos, como 18,00.\n"},
        {{"tax-rate", "01", "1800", "--icms"}, ""},
        {{"tax-rate", "01"}, ""},
        {{"tax-rate", "01", "/"},
         "tax-rate: \"/\" não é uma alíquota; informe quatro dígitos, como 18,00\n"},
        {{"report-name", "21", "Caixa"}, "Número \"21\" inválido: use de 01 a 20.\n"},
        {{"report-name", "02"}, ""},
        {{"totalizer-name", "03", "Recarga-celular-1"},
         "Descrição \"Recarga-celular-1\" com 17 caracteres: o máximo é 15.\n"},
        {{"payment-method", "02", "Vale ✓"},
         "O caractere \"✓\" (U+2713) do campo \"Descrição\" não pode ser enviado à impressora: "
         "ele não existe no Windows-1252.\n"},
        {{"first-linked-payment"}, ""},
        {{"tables", "x"}, ""},
    };
    start(printerTables(), "000", false);
    for (const Case& c : cases) {
        const CliRun result = run(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(result.exit, 2) << what;
        if (c.err.isEmpty()) {
            EXPECT_TRUE(result.err.startsWith("uso: ")) << what << ": " << result.err.toStdString();
        } else {
            EXPECT_EQ(result.err, c.err) << what;
        }
    }
    EXPECT_TRUE(frames().empty());
}

// Every FS command is refused with 037, so the one frame goes out, one error carries the code and
// the exit is 1.
TEST_F(TableCli, RefusalExitsWithOne) {
    start(printerTables(), "037", false);
    const CliRun result = run({"totalizer-name", "20", "Recarga"});
    EXPECT_EQ(result.exit, 1);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("037")) << messages.errors()[0].toStdString();
    EXPECT_EQ(frames().size(), 1u);
}

// --simulate runs each command against the built-in KR-35 H with no port. The out and error fields
// are checked only when set. The simulator reads the tables, but it refuses an already programmed
// report and refuses the first linked payment outside MIT.
TEST(TableCliSimulated, ReadsAndRefusesLikeThePrinter) {
    MemorySettingsStore settings;
    RecordingMessages messages;
    struct Case {
        QStringList arguments;
        int exit;
        QString out;    // a line the output holds
        QString error;  // a text the error box holds
    };
    const Case cases[] = {
        {{"tables"}, 0, "   RG01  Gerencial X", {}},
        {{"report-name", "01", "Caixa"}, 1, {}, "Relatório gerencial já programado"},
        {{"first-linked-payment", "04"}, 1, {}, "Operação habilitada apenas em MIT"},
    };
    for (const Case& c : cases) {
        messages.clear();
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{outStream, errStream, settings, nullptr, &messages};
        QStringList arguments{"--simulate", "KR-35 H"};
        arguments << c.arguments;
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(runCli(arguments, environment), c.exit) << what << err.toStdString();
        if (!c.out.isEmpty()) {
            EXPECT_TRUE(out.split('\n').contains(c.out)) << what;
        }
        if (!c.error.isEmpty()) {
            ASSERT_EQ(messages.errors().size(), 1) << what;
            EXPECT_TRUE(messages.errors()[0].contains(c.error)) << what;
        }
    }
}

}  // namespace
}  // namespace toolkr::testing
