// A whole coupon by toolkr-cli, one process per step, against toolkr-sim on a
// pseudo-terminal: the printer keeps the document from one process to the next.

#include "support/ChildProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

TEST(CouponProgram, OneProcessPerStep) {
    QTemporaryDir dir;
    const std::string link = dir.filePath(QStringLiteral("kr")).toStdString();
    ChildProcess simulator(TOOLKR_SIM_PROGRAM, {"--model", "KR-35 H", "--link", link});
    ASSERT_TRUE(simulator.started());
    ASSERT_TRUE(simulator.readLine(10000).has_value()) << simulator.errors();

    const struct {
        std::vector<std::string> step;
        int exit;
        std::string out;
    } script[] = {
        {{"open", "--name", "José"}, 0, "COO: 000001\n"},
        {{"sell", "CANETA", "--price", "2,50", "--qty", "2"}, 0, ""},
        {{"pay", "Dinheiro", "5"}, 1, ""},  // not totalized yet: the printer refuses
        {{"totalize"}, 0, "Subtotal: 5,00\n"},
        {{"pay", "Dinheiro", "5"}, 0, "Saldo: +0,00\n"},
        {{"close", "--message", "Obrigado!"}, 0, ""},
    };
    for (const auto& line : script) {
        std::vector<std::string> arguments = {"--port", link, "--speed", "9600", "coupon"};
        arguments.insert(arguments.end(), line.step.begin(), line.step.end());
        ChildProcess step(TOOLKR_CLI_PROGRAM, arguments);
        EXPECT_EQ(step.wait(30000), line.exit) << line.step[0] << ": " << step.errors();
        EXPECT_EQ(step.output(), line.out) << line.step[0];
        if (line.exit == 1) {
            EXPECT_NE(step.errors().find("Não em fase de pagamento ou totalização"),
                      std::string::npos)
                << step.errors();
        }
    }
}

}  // namespace
}  // namespace toolkr::testing
