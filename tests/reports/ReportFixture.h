#pragma once

#include "ReportPrinter.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPeer.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace toolkr::testing {

// Waits 20 times faster than real time and tells a fixed PC time.
class ReportClock final : public Clock {
  public:
    std::int64_t tickMs() const override { return scaled_.tickMs(); }
    void sleepMs(std::int64_t ms) override { scaled_.sleepMs(ms); }
    std::chrono::microseconds realSpan(std::int64_t ms) const override {
        return scaled_.realSpan(ms);
    }
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 10), QTime(14, 30, 5)); }

  private:
    ScaledClock scaled_{20};
};

// The registers of a printer whose MFD is 12,34 % full and 16 MB large.
inline std::map<std::string, std::string> typicalRegisters() {
    return {
        {"103", "08766"},
        {"104", "00FF0000"},
        {"105", "0000ABCD"},
        {"106", "00012345"},
        // The yes/no options, in print order: 108 111 112 113 119 110 109 114 115 142.
        {"108", "1"},
        {"111", "0"},
        {"112", "1"},
        {"113", "3"},
        {"119", "0"},
        {"110", "2"},
        {"109", "1"},
        {"114", "0"},
        {"115", "1"},
        {"142", "0"},
        {"139", "23"},
        {"133", "03"},
        {"122", "05"},
        {"123", "10"},
        {"095", "R$"},
        {"998", "01/02/2024 10:20:30"},
    };
}

// A link to a ReportPrinter on a pseudo-terminal, with a connected printer.
class ReportLinkTest : public ::testing::Test {
  protected:
    using Bytes = ScriptedPeer::Bytes;

    ReportLinkTest() : opener(map), link(opener, clock, messages) {
        printer.registers = typicalRegisters();
    }
    ~ReportLinkTest() override { link.ClosePort(); }

    // Starts the printer as set up so far and opens the link to it.
    void connect() {
        peer = std::make_unique<ScriptedPeer>(
            [this](const Bytes& frame) { return printer.answer(frame); });
        ASSERT_EQ(link.OpenPort(peer->devicePath(), 9600), 0) << link.lastOpenError();
        link.printer().setConnected(true);
    }

    // The frames the printer received, status polls left out.
    std::vector<Bytes> commands() const {
        std::vector<Bytes> frames;
        for (const Bytes& frame : peer->frames()) {
            if (frame[0] != 29) {
                frames.push_back(frame);
            }
        }
        return frames;
    }

    int statusPolls() const {
        int polls = 0;
        for (const Bytes& frame : peer->frames()) {
            polls += frame[0] == 29 ? 1 : 0;
        }
        return polls;
    }

    ReportClock clock;
    ReportPrinter printer;
    RecordingMessages messages;
    PortMap map;
    DevicePortOpener opener;
    std::unique_ptr<ScriptedPeer> peer;
    Link link;
};

// An FS frame as the tool sends it: the bytes and their checksum.
inline ScriptedPeer::Bytes fsFrame(char letter, std::uint8_t code, const std::string& body) {
    ScriptedPeer::Bytes frame = {28, static_cast<std::uint8_t>(letter), code};
    frame.insert(frame.end(), body.begin(), body.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t b : frame) {
        sum ^= b;
    }
    frame.push_back(sum);
    return frame;
}

}  // namespace toolkr::testing
