// The judgement of an authentication answer over any bytes in any emulation: it never reads
// past what came, its own mode accepts everything, and a refusal always says why with the
// code it read.

#include "FuzzSupport.h"
#include "fiscal/AuthenticationCommands.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    if (size == 0) {
        return 0;
    }
    const char emulations[] = {0, '2', '3'};
    const char emulation = emulations[data[0] % 3];
    // A copy of exactly the answer's bytes, so that a read past its end is seen.
    const std::vector<std::uint8_t> answer(data + 1, data + size);
    const auto verdict = CmdKR11::JudgeAuthentication(emulation, answer.data(), answer.size());
    fuzz::require(verdict.ok == verdict.message.isEmpty(), "a refusal has a message");
    if (emulation == 0) {
        fuzz::require(verdict.ok, "the printer's own mode accepts whatever came");
    }
    if (!verdict.ok) {
        fuzz::require(verdict.message.startsWith(QStringLiteral("Erro ao Autenticar!\r\n")),
                      "the refusal names the authentication");
        fuzz::require(verdict.message.size() <= 50, "at most the two code bytes are shown");
    }
    if (emulation == '2' && answer.size() >= 4 && answer[2] == '0' && answer[3] == '0') {
        fuzz::require(verdict.ok, "mode 2 accepts \"00\"");
    }
    return 0;
}
