// The program's answers to "--help", "--version" and a wrong switch, run as a process with no
// display at all: they come before any window exists.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

// Each case starts the program as a child process.
class CommandLineProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        // Removes the platform and display variables from this process's environment, so a child
        // that inherits it has no display to reach.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
            ::unsetenv(name);
        }
    }
};

TEST_F(CommandLineProgram, AnswersWithoutADisplay) {
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string inOutput;
        std::string inErrors;
    } cases[] = {
        {{"--help"}, 0, "Uso: toolkr [opções]", ""},
        {{"-h"}, 0, "--simulate MODELO", ""},
        {{"-FP", "--help"}, 0, "-CNPJ0", ""},
        {{"--version"}, 0, "toolkr " TOOLKR_VERSION "\n", ""},
        {{"-fp"}, 2, "", "opção desconhecida: -fp"},
        {{"-FP", "--bogus"}, 2, "", "opção desconhecida: --bogus"},
        {{"--map"}, 2, "", "a opção --map precisa de um valor"},
    };
    for (const auto& c : cases) {
        // The last argument names the case in failure messages.
        const std::string shown = c.arguments.back();
        ChildProcess program(TOOLKR_PROGRAM, c.arguments);
        ASSERT_TRUE(program.started()) << shown;
        // Waits up to 30000 ms for the exit code; standard error is printed if it differs.
        EXPECT_EQ(program.wait(30000), c.exitCode) << shown << '\n' << program.errors();
        // An empty expected text always matches, because find with an empty string returns 0, so
        // "" means no check on that stream.
        EXPECT_NE(program.output().find(c.inOutput), std::string::npos) << shown << '\n'
                                                                        << program.output();
        EXPECT_NE(program.errors().find(c.inErrors), std::string::npos) << shown << '\n'
                                                                        << program.errors();
        // Every refused command line must point the user to "toolkr --help".
        if (c.exitCode != 0) {
            EXPECT_NE(program.errors().find("toolkr --help"), std::string::npos) << shown;
        }
    }
}

}  // namespace
}  // namespace toolkr::testing
