// The non-fiscal documents and the ticket coupon by toolkr-cli, one process per step, against
// toolkr-sim as an ORBE 3 whose document station takes a document 300 ms after each
// authentication begins waiting.

#include "support/ChildProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

using Words = std::vector<std::string>;

// Starts toolkr-sim on a link inside a temporary directory. Each `run` is a separate toolkr-cli
// process on that same link, so only the simulated printer carries state, such as open documents
// and the COO counter, from one step to the next.
struct Simulator {
    explicit Simulator(const Words& options) {
        Words arguments = {"--model", "ORBE 3", "--link", link, "--speed", "115200"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        process = std::make_unique<ChildProcess>(TOOLKR_SIM_PROGRAM, arguments);
        // Tests assert on `ready` first and print the simulator's errors when it never wrote its
        // first line.
        ready = process->readLine(10000).has_value();
    }

    struct Step {
        int exit;
        std::string out;
        std::string err;
    };
    Step run(const Words& words) const {
        Words arguments = {"--port", link, "--speed", "115200"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        ChildProcess step(TOOLKR_CLI_PROGRAM, arguments);
        // Output and errors are read only after the process has ended or its wait ran out.
        const int exit = step.wait(30000);
        return {exit, step.output(), step.errors()};
    }

    // `dir` is declared before `link`, so the directory exists when `link` is built from it; the
    // constructor body then uses `link`.
    QTemporaryDir dir;
    std::string link = dir.filePath(QStringLiteral("kr")).toStdString();
    std::unique_ptr<ChildProcess> process;
    bool ready = false;
};

// "COO: nnnnnn" as the openings print it.
std::string cooOf(const std::string& out) {
    // Only an output that begins with "COO: " yields a number, e.g. "COO: 000002\n" gives
    // "000002"; anything else gives an empty string, which the callers treat as a failure.
    return out.rfind("COO: ", 0) == 0 ? out.substr(5, 6) : std::string();
}

TEST(DocumentProgram, EveryDocumentOneStepPerRun) {
    const Simulator sim({"--insert-after", "300"});
    ASSERT_TRUE(sim.ready) << sim.process->errors();
    std::string cf;
    std::string ccd;
    // A row with `keep` stores the COO its step printed, and does not compare the whole output.
    const struct {
        Words step;
        std::string out;  // exactly, unless `keep` takes it
        std::string* keep = nullptr;
    } script[] = {
        {{"cnf", "open"}, "COO: 000001\n"},
        {{"cnf", "item", "Recebimento", "50,00", "--discount", "10%"}, ""},
        {{"coupon", "totalize"}, "Subtotal: 45,00\n"},
        {{"coupon", "pay", "Dinheiro", "45,00"}, "Saldo: +0,00\n"},
        {{"coupon", "close"}, ""},
        {{"coupon", "open"}, "", &cf},
        {{"coupon", "sell", "ITEM", "--price", "10,00"}, ""},
        {{"coupon", "totalize"}, "Subtotal: 10,00\n"},
        {{"coupon", "pay", "Cartão Crédito", "10,00"}, "Saldo: +0,00\n"},
        {{"coupon", "close"}, ""},
    };
    // The steps must run in order: each one relies on the document the earlier steps left open on
    // the printer.
    for (const auto& line : script) {
        const Simulator::Step step = sim.run(line.step);
        EXPECT_EQ(step.exit, 0) << line.step[0] << " " << line.step[1] << ": " << step.err;
        if (line.keep != nullptr) {
            *line.keep = cooOf(step.out);
            EXPECT_FALSE(line.keep->empty()) << step.out;
        } else {
            EXPECT_EQ(step.out, line.out) << line.step[0] << " " << line.step[1];
        }
    }
    const Simulator::Step emitted = sim.run(
        {"card-receipt", "emit", "Cartão Crédito", "10,00", "--coo", cf, "--installments", "2"});
    ASSERT_EQ(emitted.exit, 0) << emitted.err;
    ccd = cooOf(emitted.out);
    // The card receipt takes the COO right after the coupon it refers to, e.g. coupon 000002,
    // receipt 000003.
    EXPECT_EQ(std::stoi(ccd), std::stoi(cf) + 1);
    // For these steps only the exit code is checked.
    const Words accepted[] = {
        {"card-receipt", "text", "--line", "Via do cliente"},
        {"card-receipt", "close"},
        {"card-receipt", "copy"},
        {"card-receipt", "close"},
        {"card-receipt", "reprint"},
        {"card-receipt", "reverse", ccd},
        {"report", "open", "Relatório Geral"},
        {"report", "text", "--line", "Linha 1"},
        {"report", "close"},
        {"withdrawal", "10,00", "--text", "Troco"},
        {"supply", "50,00"},
        {"authenticate", "PAGO", "--side", "left"},
        {"ticket", "open", "--to", "Curitiba", "--to-uf", "PR"},
        {"ticket", "sell", "Passagem", "--price", "89,90"},
        {"coupon", "totalize"},
        {"coupon", "pay", "Dinheiro", "89,90"},
        {"coupon", "close"},
        {"cnf", "open"},
    };
    for (const Words& words : accepted) {
        const Simulator::Step step = sim.run(words);
        EXPECT_EQ(step.exit, 0) << words[0] << " " << words[1] << ": " << step.err;
    }
    // Right after the final `cnf open`, an item with "01" is refused with exit 1 and the printer's
    // text about SANGRIA or SUPRIMENTO.
    const Simulator::Step refused = sim.run({"cnf", "item", "01", "5,00"});
    EXPECT_EQ(refused.exit, 1);
    EXPECT_NE(refused.err.find("Não pode utilizar SANGRIA ou SUPRIMENTO"), std::string::npos)
        << refused.err;
}

TEST(DocumentProgram, AuthenticationWithoutADocumentIsCancelledByItsWait) {
    // No "--insert-after" here, so no document ever arrives; "--log" writes the traffic that
    // `waitForErrorText` looks for.
    const Simulator sim({"--log"});
    ASSERT_TRUE(sim.ready) << sim.process->errors();
    // "--wait 2" ends the wait, which the CLI reports as a cancelled authentication and exit 1.
    const Simulator::Step step = sim.run({"authenticate", "--wait", "2"});
    EXPECT_EQ(step.exit, 1);
    EXPECT_NE(step.err.find("Aviso: Autenticação cancelada."), std::string::npos) << step.err;
    // The CAN reached the printer, which answered it.
    EXPECT_TRUE(sim.process->waitForErrorText("115200 bit/s: 18\n", 3000)) << sim.process->errors();
    EXPECT_TRUE(sim.process->waitForErrorText("impresso: autenticação cancelada", 3000));
}

}  // namespace
}  // namespace toolkr::testing
