#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <cstring>

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr std::uint8_t kStatusCommand = 6;

// Sends GS 06 and reads its answer; the delivered count.
int askStatus(Link& link, WaitMode mode) {
    link.request()[0] = kGs;
    link.request()[1] = kStatusCommand;
    link.SendFrame(link.request().data(), 2);
    return link.ReadResponse(mode);
}

}  // namespace

bool ExchangeChecked(Link& link, const Frame& frame, WaitMode mode) {
    if (!link.loadRequest(frame)) {
        return false;
    }
    link.SendFrame(link.request().data(), frame.size());
    const int count = link.ReadResponse(mode);
    return CheckResponse(link.messages(), count, link.response().data());
}

std::string ReadRegister(Link& link, std::string_view number, WaitMode mode) {
    const Frame frame = Frame::fs('R', 200).digits(number, 3);
    if (!link.loadRequest(frame)) {
        return "9";
    }
    link.SendFrame(link.request().data(), frame.size());
    if (mode == WaitShort) {
        link.clock().sleepMs(100);
    }
    link.ReadResponse(mode);
    const auto& response = link.response();
    const auto* text = reinterpret_cast<const char*>(response.data() + 5);
    return std::string(text, strnlen(text, response.size() - 5));
}

bool PollStatus(Link& link, StatusNibbles& out, WaitMode mode) {
    if (askStatus(link, mode) == 0) {
        return false;
    }
    auto& response = link.response();
    for (std::size_t i = 0; i < out.size(); ++i) {
        response[i + 1] = hexNibble(response[i + 1]);
        out[i] = response[i + 1];
    }
    return true;
}

bool WaitPrintEnd(Link& link, const PrintEndPolling& polling) {
    link.request()[0] = kGs;
    link.request()[1] = kStatusCommand;
    Clock& clock = link.clock();
    while (!link.terminating() && !(polling.stopRequested && polling.stopRequested())) {
        clock.sleepMs(polling.pauseBeforeSendMs);
        link.SendFrame(link.request().data(), 2);
        clock.sleepMs(polling.pauseBeforeReadMs);
        if (link.ReadResponse(WaitDefault) == 0) {
            clock.sleepMs(1000);
            if (link.ReadResponse(WaitDefault) == 0) {
                return false;
            }
        }
        if ((hexNibble(link.response()[kNibbleLamp]) & kBitPrinting) == 0) {
            return true;
        }
        clock.sleepMs(polling.pauseWhilePrintingMs);
    }
    return false;
}

bool InMitMode(Link& link) {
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
