/*
 * Builds and exchanges the intervention commands on a link: setting and reading the clock, the ECF
 * number and the configuration clearing. The frame builders and the answer parser take no link.
 * The senders load a frame as the link's request, send it and read the answer. ExchangeChecked
 * judges the answer, except for the unchecked clock set and the clock read, which parses the
 * answer itself.
 */
#include "service/InterventionCommands.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cctype>

namespace CmdKR11 {

using namespace toolkr;

namespace {

// The clock text starts at answer byte 5 and runs for 14 characters, so a full answer has at least
// 19 bytes.
constexpr std::size_t kClockTextOffset = 5;
constexpr std::size_t kClockTextLength = 14;  // ddmmyyyyhhmmss
constexpr std::size_t kMaskLength = 6;
constexpr std::size_t kEcfNumberLength = 3;

// Reads `length` characters as a decimal number without checking them, e.g. "0830" gives 830. Its
// one caller passes only text it has already checked as digits.
int decimal(const char* text, std::size_t length) {
    int value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

Frame setPrinterClockFrame(const QDateTime& pcTime, bool oneHourBack) {
    const QDateTime sent = oneHourBack ? pcTime.addSecs(-3600) : pcTime;
    // "ddMMyyyyHHmmss" gives 14 characters for a four-digit year; the view is cut to that length
    // before it goes into the digit field.
    const QByteArray text = sent.toString(QStringLiteral("ddMMyyyyHHmmss")).toLatin1();
    return Frame::fs('M', 200).digits(std::string_view(text.constData(), kClockTextLength),
                                      kClockTextLength);
}

bool SetPrinterClock(Link& link, bool oneHourBack, bool check) {
    const Frame frame = setPrinterClockFrame(link.clock().now(), oneHourBack);
    // Without `check`, the answer is read only to drain it, and even a request that failed to load
    // returns true.
    if (!check) {
        if (link.loadRequest(frame)) {
            link.SendFrame(link.request().data(), frame.size());
            link.ReadResponse(WaitDefault);
        }
        return true;
    }
    return ExchangeChecked(link, frame);
}

std::optional<PrinterDateTime> parsePrinterDateTime(const std::uint8_t* answer, int count) {
    // A negative count, or one that stops before byte 19, cannot hold the whole clock text.
    if (count < 0 || static_cast<std::size_t>(count) < kClockTextOffset + kClockTextLength) {
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(answer + kClockTextOffset);
    if (!std::all_of(text, text + kClockTextLength,
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        return std::nullopt;
    }
    PrinterDateTime time;
    time.day = decimal(text, 2);
    time.month = decimal(text + 2, 2);
    time.year = decimal(text + 4, 4);
    time.hour = decimal(text + 8, 2);
    time.minute = decimal(text + 10, 2);
    time.second = decimal(text + 12, 2);
    return time;
}

// The request is register 066 under FS 'R' 200; the wait mode is passed straight to the read.
std::optional<PrinterDateTime> ReadPrinterDateTime(Link& link, WaitMode mode) {
    const Frame frame = Frame::fs('R', 200).raw("066");
    if (!link.loadRequest(frame)) {
        return std::nullopt;
    }
    link.SendFrame(link.request().data(), frame.size());
    const int count = link.ReadResponse(mode);
    if (count == 0) {
        return std::nullopt;
    }
    // An answer that came but holds no clock reads as day 0, which no date has.
    return parsePrinterDateTime(link.response().data(), count).value_or(PrinterDateTime{});
}

bool SetEcfNumber(Link& link, std::string_view number) {
    return ExchangeChecked(link, Frame::fs('M', 203).digits(number, kEcfNumberLength));
}

// Only the first six characters are kept; substr at offset 0 never throws, and a shorter mask is
// passed as it is.
Frame clearConfigurationFrame(std::string_view mask) {
    return Frame::fs('M', 201).text(mask.substr(0, kMaskLength), kMaskLength);
}

bool ClearConfiguration(Link& link, std::string_view mask) {
    return ExchangeChecked(link, clearConfigurationFrame(mask));
}

}  // namespace CmdKR11
