#pragma once

// Command functions shared by every window: registers, status, the speed change, the X
// reading. Each subsystem's own commands live in its folder under the same namespace.

#include "link/Link.h"
#include "link/StatusBits.h"
#include "link/WaitMode.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace toolkr {
class Frame;
}

namespace CmdKR11 {

using toolkr::Link;
using toolkr::StatusNibbles;
using toolkr::WaitMode;

// Sends the frame, reads the answer into the response buffer and checks it: true when the
// printer accepted, otherwise its message was shown.
bool ExchangeChecked(Link& link, const toolkr::Frame& frame, WaitMode mode = toolkr::WaitDefault);

// FS 'R' 200: the register's text from answer byte 5 up to the first zero byte. A silent
// printer gives "9". `number` is the three-digit register number.
std::string ReadRegister(Link& link, std::string_view number, WaitMode mode = toolkr::WaitDefault);

// ReadRegister for callers that show or print the value: nothing, with the reason in
// `problem`, when no answer came (the time-out filler "999999" is never taken for a value),
// the answer ended before the register's text, or the text does not have the register's form
// (RegisterFormats: too short, letters where digits stand).
std::optional<std::string> ReadRegisterChecked(Link& link, std::string_view number,
                                               QString& problem,
                                               WaitMode mode = toolkr::WaitDefault);

// The emulation the printer works in, from register 138: '2' for "    KR-070", '3' for
// "     KR-03", 0 for its own FS command mode. Nothing, with the reason in `problem`, when
// the printer did not answer: a silent printer is not taken for one in FS mode.
std::optional<char> ReadEmulation(Link& link, QString& problem);

// GS 06: true with the fourteen nibbles when an answer of fourteen hexadecimal digits came;
// `out` is untouched otherwise.
bool PollStatus(Link& link, StatusNibbles& out, WaitMode mode = toolkr::WaitDefault);
// The two halves of PollStatus for a caller that waits between them: sends GS 06; reads
// `count` answer bytes already in the response buffer as the fourteen nibbles (false, `out`
// untouched, unless they are fourteen hexadecimal digits).
void SendStatusPoll(Link& link);
bool StatusFromAnswer(Link& link, int count, StatusNibbles& out);

// How long a print may take before the wait for its end gives up: a printer whose status
// keeps saying "printing" (a fault, a wrong device) must not hold the tool for ever.
inline constexpr int kPrintEndLimitMs = 2 * 60 * 1000;

// The pace of a print-end wait, and a stop request of its caller besides the program closing.
struct PrintEndPolling {
    int pauseBeforeSendMs = 500;
    int pauseBeforeReadMs = 500;
    int pauseWhilePrintingMs = 0;  // after an answer that still shows printing
    int limitMs = kPrintEndLimitMs;
    std::function<bool()> stopRequested;
};

// Polls the status until the printing bit (nibble 6 bit 1) clears: true, or false when the
// printer went silent (no answer, then none after one more second), a stop came, the program
// is closing, or the print has not ended after `limitMs` (with a message saying so).
bool WaitPrintEnd(Link& link, const PrintEndPolling& polling = {});

// True when the printer is in technical intervention mode.
bool InMitMode(Link& link);

// True when a taxpayer is recorded.
bool UserProgrammed(Link& link);

// FS 'C' 213: moves the printer to `speed` (9600 .. 230400). True when it accepted.
bool ChangePrinterSpeed(Link& link, int speed);

// The speed code character of FS 'C' 213, or 0 for a speed the printer does not know.
char SpeedCode(int speed);

// FS 'F' 235 '0'.
bool PrintXReading(Link& link);

void Beep(Link& link);

}  // namespace CmdKR11
