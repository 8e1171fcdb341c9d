/*
 * Maps command keys to handlers and register numbers to computed sources. A lookup tries the
 * request's exact code before the letter's kAnyCode entry. A register read prefers a registered
 * source over the text stored in the state, and falls back to nothing when neither exists.
 */
#include "sim/CommandRegistry.h"

#include "protocol/FrameCodec.h"
#include "sim/SimState.h"

namespace toolkr::sim {

bool Request::isFs() const {
    return introducer == kFs;
}

std::uint8_t Request::commandNumber() const {
    // FS frames are told apart by their code byte, while ESC and GS commands are told apart by
    // their letter.
    return isFs() ? code : letter;
}

bool CommandKey::matches(const Request& request) const {
    // kAnyLetter is honoured here but never tried by find(), which always looks up the request's
    // own letter, so a key with any letter only works through matches().
    return request.introducer == introducer && (letter == kAnyLetter || request.letter == letter) &&
           (code == kAnyCode || request.code == code);
}

void CommandRegistry::registerHandler(std::uint8_t introducer, char letter, int code,
                                      Handler handler) {
    // The letter is stored as an unsigned byte, so a letter above 127 passed as a char keys the
    // same as the request's byte.
    handlers_[{introducer, static_cast<std::uint8_t>(letter), code}] = std::move(handler);
}

const Handler* CommandRegistry::find(const Request& request) const {
    // For example, FS 'F' 200 looks up code 200 first and then -1, while ESC 'v' registered with
    // kAnyCode is found on the second try whatever its code byte is.
    for (const int code : {static_cast<int>(request.code), CommandKey::kAnyCode}) {
        const auto it = handlers_.find({request.introducer, request.letter, code});
        if (it != handlers_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

void CommandRegistry::registerRegister(int number, RegisterSource source) {
    registerSources_[number] = std::move(source);
}

const RegisterSource* CommandRegistry::registerSource(int number) const {
    const auto it = registerSources_.find(number);
    return it == registerSources_.end() ? nullptr : &it->second;
}

std::optional<std::string> CommandRegistry::registerText(const SimState& state, int number) const {
    if (const RegisterSource* source = registerSource(number)) {
        return (*source)(state);
    }
    if (state.hasRegister(number)) {
        return state.storedRegister(number);
    }
    return std::nullopt;
}

}  // namespace toolkr::sim
