#pragma once

#include "sim/Answer.h"
#include "sim/Request.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace toolkr::sim {

class SimState;

// Answers one command: the answer's bytes, or none for a command the printer takes silently.
// Runs on the printer's thread with the printer locked; it may change the state freely.
using Handler = std::function<Bytes(SimState& state, const Request& request)>;
// Produces a register's text when it is read (a clock, a value kept elsewhere in the state).
using RegisterSource = std::function<std::string(const SimState& state)>;

// Names one command, or a whole group of them with kAnyCode / kAnyLetter.
struct CommandKey {
    static constexpr int kAnyLetter = -1;
    static constexpr int kAnyCode = -1;

    std::uint8_t introducer = 0;
    int letter = kAnyLetter;
    int code = kAnyCode;

    static CommandKey fs(char letter, int code) {
        return {28, static_cast<std::uint8_t>(letter), code};
    }
    static CommandKey anyFs() { return {28, kAnyLetter, kAnyCode}; }
    bool matches(const Request& request) const;
    auto operator<=>(const CommandKey&) const = default;
};

// The commands the printer knows. Each command family installs its handlers from a file of
// its own (see CommandFamilies.h); nothing dispatches through a central switch.
class CommandRegistry {
  public:
    CommandRegistry() = default;
    CommandRegistry(const CommandRegistry&) = delete;
    CommandRegistry& operator=(const CommandRegistry&) = delete;

    // `code` is the FS code byte; ESC and GS commands usually register with kAnyCode. A
    // later registration for the same key replaces the earlier one.
    void registerHandler(std::uint8_t introducer, char letter, int code, Handler handler);
    // The handler for the request: the exact code first, then the letter's catch-all.
    const Handler* find(const Request& request) const;

    // A register whose text is computed at each read instead of stored.
    void registerRegister(int number, RegisterSource source);
    const RegisterSource* registerSource(int number) const;
    // A register's text as the printer answers it: computed when a source is registered,
    // else as stored in the state; nothing for a register the printer does not have.
    std::optional<std::string> registerText(const SimState& state, int number) const;

  private:
    std::map<std::tuple<std::uint8_t, std::uint8_t, int>, Handler> handlers_;
    std::map<int, RegisterSource> registerSources_;
};

}  // namespace toolkr::sim
