/*
 * Builds the printer's command frames, sends them over a Link and reads the answers: register
 * reads, status polls, waiting for a print to end, speed changes and an X reading. Each exchange
 * loads the frame into the link's request buffer, writes it with SendFrame and takes one delivery
 * into the response buffer with ReadResponse. Callers must therefore hold the link's turn and read
 * the response before the next send. Status answers are byte 0 followed by hexadecimal digits,
 * which StatusFromAnswer turns into nibble values in place.
 */
#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/RegisterFormats.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstring>

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr std::uint8_t kStatusCommand = 6;
// Register text starts after the first five bytes of the answer.
constexpr std::size_t kRegisterTextOffset = 5;
// A status answer needs byte 0 plus this many hex digits, so at least 15 bytes.
constexpr std::size_t kStatusDigits = 14;

// Only uppercase letters count, so an answer with lowercase hex digits is rejected.
bool hexDigit(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Sends GS 06 and reads its answer; the delivered count.
int askStatus(Link& link, WaitMode mode) {
    SendStatusPoll(link);
    return link.ReadResponse(mode);
}

}  // namespace

// False when the frame could not be built, with the reason already shown by loadRequest, or when
// CheckAnswerTo rejects the answer to the request bytes.
bool ExchangeChecked(Link& link, const Frame& frame, WaitMode mode) {
    if (!link.loadRequest(frame)) {
        return false;
    }
    link.SendFrame(link.request().data(), frame.size());
    const int count = link.ReadResponse(mode);
    return CheckAnswerTo(link.messages(), link.request().data(), count, link.response().data());
}

std::string ReadRegister(Link& link, std::string_view number, WaitMode mode) {
    // The register number is zero-padded to three digits, so "38" is sent as "038". More than
    // three digits, or any non-digit, fails the frame.
    const Frame frame = Frame::fs('R', 200).digits(number, 3);
    if (!link.loadRequest(frame)) {
        // A frame that cannot be built gives the same "9" that a timed-out read yields below.
        return "9";
    }
    link.SendFrame(link.request().data(), frame.size());
    if (mode == WaitShort) {
        // WaitShort gets a fixed 100 ms head start before the read begins.
        link.clock().sleepMs(100);
    }
    link.ReadResponse(mode);
    const auto& response = link.response();
    // ReadResponse zeroes the buffer before filling it, so the text ends at the first zero byte.
    // After a time-out the buffer starts with six '9' bytes and byte 6 is zero, so the result is
    // "9".
    const auto* text = reinterpret_cast<const char*>(response.data() + 5);
    return std::string(text, strnlen(text, response.size() - 5));
}

std::optional<std::string> ReadRegisterChecked(Link& link, std::string_view number,
                                               QString& problem, WaitMode mode) {
    const Frame frame = Frame::fs('R', 200).digits(number, 3);
    if (!link.loadRequest(frame)) {
        problem = QString::fromStdString(frame.error());
        return std::nullopt;
    }
    link.SendFrame(link.request().data(), frame.size());
    if (mode == WaitShort) {
        link.clock().sleepMs(100);
    }
    const int count = link.ReadResponse(mode);
    // Zero means no delivery came in time, the line failed, or no port is open.
    if (count == 0) {
        problem = QStringLiteral("ERRO DE COMUNICAÇÃO!");
        return std::nullopt;
    }
    // An answer shorter than the offset holds no text at all.
    if (static_cast<std::size_t>(count) < kRegisterTextOffset) {
        problem =
            QStringLiteral("Resposta incompleta da impressora ao registrador %1: %2 bytes.")
                .arg(QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size())))
                .arg(count);
        return std::nullopt;
    }
    const auto* start = reinterpret_cast<const char*>(link.response().data() + kRegisterTextOffset);
    // The text is bounded by the delivered count, not by the buffer size.
    std::string text(start, strnlen(start, static_cast<std::size_t>(count) - kRegisterTextOffset));
    // An empty result from registerTextProblem accepts the text; any other result becomes the
    // problem.
    if (QString wrong = registerTextProblem(number, text); !wrong.isEmpty()) {
        problem = std::move(wrong);
        return std::nullopt;
    }
    return text;
}

bool PollStatus(Link& link, StatusNibbles& out, WaitMode mode) {
    // Sends the poll and converts whatever count came back; a time-out count of 0 fails the length
    // check.
    return StatusFromAnswer(link, askStatus(link, mode), out);
}

void SendStatusPoll(Link& link) {
    // Only the two poll bytes are written into the request buffer; the rest of the buffer is left
    // as it was.
    link.request()[0] = kGs;
    link.request()[1] = kStatusCommand;
    link.SendFrame(link.request().data(), 2);
}

bool StatusFromAnswer(Link& link, int count, StatusNibbles& out) {
    auto& response = link.response();
    // A cut answer or one with other bytes than hexadecimal digits is no status: its bits
    // would be made up.
    if (static_cast<std::size_t>(count) <= kStatusDigits ||
        !std::all_of(response.begin() + 1, response.begin() + 1 + kStatusDigits, hexDigit)) {
        return false;
    }
    // Each digit from byte 1 on is replaced in the response buffer by its nibble value and copied
    // to out, so the buffer no longer holds text afterwards.
    for (std::size_t i = 0; i < out.size(); ++i) {
        response[i + 1] = hexNibble(response[i + 1]);
        out[i] = response[i + 1];
    }
    return true;
}

bool WaitPrintEnd(Link& link, const PrintEndPolling& polling) {
    // The poll bytes are put in the request buffer once; every round resends the same two bytes.
    link.request()[0] = kGs;
    link.request()[1] = kStatusCommand;
    Clock& clock = link.clock();
    // The deadline is fixed at entry, so all pauses and read waits count against limitMs.
    const std::int64_t deadline = clock.tickMs() + polling.limitMs;
    // An empty stopRequested is never called. The loop also ends, returning false, when the
    // application is terminating.
    while (!link.terminating() && !(polling.stopRequested && polling.stopRequested())) {
        if (clock.tickMs() >= deadline) {
            link.messages().error(
                QStringLiteral("A impressora continua imprimindo após %1 segundos: a espera pelo "
                               "fim da impressão foi encerrada.")
                    .arg(polling.limitMs / 1000));
            return false;
        }
        clock.sleepMs(polling.pauseBeforeSendMs);
        link.SendFrame(link.request().data(), 2);
        clock.sleepMs(polling.pauseBeforeReadMs);
        // A missing answer gets one second of grace and a second read, without resending. Two
        // misses end the wait with false.
        if (link.ReadResponse(WaitDefault) == 0) {
            clock.sleepMs(1000);
            if (link.ReadResponse(WaitDefault) == 0) {
                return false;
            }
        }
        // The status digit is converted directly, without StatusFromAnswer's checks. A clear
        // printing bit means the print has ended.
        if ((hexNibble(link.response()[kNibbleLamp]) & kBitPrinting) == 0) {
            return true;
        }
        clock.sleepMs(polling.pauseWhilePrintingMs);
    }
    return false;
}

std::optional<char> ReadEmulation(Link& link, QString& problem) {
    // Register 138 holds the emulation name in its first ten characters.
    const auto text = ReadRegisterChecked(link, "138", problem);
    if (!text) {
        return std::nullopt;
    }
    const std::string_view name = std::string_view(*text).substr(0, 10);
    if (name == "    KR-070") {
        return '2';
    }
    if (name == "     KR-03") {
        return '3';
    }
    // '\0' means the register was read but matched neither name.
    return '\0';
}

bool InMitMode(Link& link) {
    // As in WaitPrintEnd, one missing answer gets a second read after one second, without
    // resending the poll.
    if (askStatus(link, WaitDefault) == 0) {
        link.clock().sleepMs(1000);
        if (link.ReadResponse(WaitDefault) == 0) {
            return false;
        }
    }
    return (hexNibble(link.response()[kNibbleMit]) & kBitMit) != 0;
}

bool UserProgrammed(Link& link) {
    askStatus(link, WaitDefault);
    // After a time-out byte 3 holds the '9' of "999999", whose bit 8 is set: no user.
    return (hexNibble(link.response()[kNibbleNoUser]) & kBitNoUser) == 0;
}

// Maps a baud rate to the printer's one-character speed code. Any rate not listed gives 0, which
// ChangePrinterSpeed refuses.
char SpeedCode(int speed) {
    switch (speed) {
        case 9600:
            return '9';
        case 19200:
            return '6';
        case 38400:
            return '7';
        case 57600:
            return '5';
        case 115200:
            return '8';
        case 230400:
            return '3';
        default:
            return 0;
    }
}

bool ChangePrinterSpeed(Link& link, int speed) {
    const char code = SpeedCode(speed);
    if (code == 0) {
        link.messages().error(
            QStringLiteral("Velocidade %1 não suportada pela impressora.").arg(speed));
        return false;
    }
    if (!ExchangeChecked(link,
                         Frame::fs('C', 213).byte(static_cast<std::uint8_t>(code)).raw("0000"))) {
        return false;
    }
    QString message = QStringLiteral("Mudança de velocidade efetuada com sucesso!\r\n");
    const PrinterInfo printer = link.printer().snapshot();
    // For the two models listed, the success notice is shown only when a power cycle is needed,
    // that is, with firmware below 10400. Every other model always gets the notice.
    if (printer.model == ModelKR11 || printer.model == ModelKR2400) {
        if (printer.firmwareVersion < 10400) {
            message += QStringLiteral("É necessário desligar e ligar a impressora.");
            link.messages().notice(message);
            // Wait for the user to switch the printer off. A line without modem lines cannot
            // show it, and a failed line never will.
            while (link.hasModemLines() && link.ReadCts() == 1 && !link.terminating() &&
                   !link.lineFailed()) {
                link.clock().sleepMs(100);
            }
        }
    } else {
        link.messages().notice(message);
    }
    return true;
}

bool PrintXReading(Link& link) {
    return ExchangeChecked(link, Frame::fs('F', 235).byte('0'));
}

void Beep(Link& link) {
    link.messages().beep();
}

}  // namespace CmdKR11
