/*
 * Sets up a simulated printer reached through an in-process port opener, with a Session built on
 * it. Also provides helpers that build the raw frames a test expects and collect the frames the
 * printer received. OptionRig opens the port when it is constructed and closes it when it is
 * destroyed.
 */
#pragma once

#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "protocol/FrameCodec.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::testing {

// A simulated printer of one model at "COM3" and a connected session to it over the
// in-process line, the model recorded as detection would.
struct OptionRig {
    explicit OptionRig(int model) : printer(model) {
        EXPECT_EQ(link.OpenPort("COM3", 9600), 0) << link.lastOpenError();
        link.printer().setConnected(true);
        link.printer().update([model](PrinterInfo& info) {
            info.model = model;
            info.identified = true;
        });
    }
    ~OptionRig() { link.ClosePort(); }

    // The frames received since the last call.
    std::vector<sim::Bytes> newFrames() {
        // Copying before clearing makes each call return only what arrived since the previous
        // call, so two calls in a row give an empty vector the second time.
        std::vector<sim::Bytes> frames = printer.receivedFrames();
        printer.clearReceivedFrames();
        return frames;
    }

    // Members initialize in declaration order, so the printer, opener, clock, settings and
    // messages exist before Session takes them, and link binds only once session is built; the
    // constructor body may use link because it runs after all of them.
    sim::SimPrinter printer;
    sim::SimPortOpener opener{printer, "COM3"};
    ScaledClock clock{20};
    MemorySettingsStore settings;
    RecordingMessages messages;
    Session session{clock, messages, settings, opener};
    Link& link = session.printer.link;
};

inline sim::Bytes bytesOf(std::initializer_list<int> values) {
    sim::Bytes bytes;
    // The cast keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
    for (const int v : values) {
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return bytes;
}

// Builds the ASCII FS byte 0x1C, the letter, the code and the fields, then appends one checksum
// byte computed over all of them; fsFrame('C', 202, "031") is therefore seven bytes long.
inline sim::Bytes fsFrame(char letter, std::uint8_t code, const std::string& fields) {
    sim::Bytes frame = {0x1C, static_cast<std::uint8_t>(letter), code};
    frame.insert(frame.end(), fields.begin(), fields.end());
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    return frame;
}

}  // namespace toolkr::testing
