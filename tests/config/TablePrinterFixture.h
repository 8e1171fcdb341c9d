#pragma once

#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace toolkr::testing {

// A session whose link runs to a scripted printer, with the tool's waits twenty times
// faster. The printer answers register reads from a table, every other FS command with one
// error code, and stays silent for anything it does not know.
class TablePrinterTest : public ::testing::Test {
  protected:
    using Bytes = ScriptedPeer::Bytes;
    using Registers = std::map<std::string, std::string>;

    // `openLink` false leaves the port to another link (the command line opens its own).
    void start(Registers registers, std::string errorCode = "000", bool openLink = true) {
        peer = std::make_unique<ScriptedPeer>([registers, errorCode](const Bytes& frame) {
            if (frame.size() < 4 || frame[0] != kFs) {
                return Bytes{};
            }
            if (frame.size() == 7 && frame[1] == 'R' && frame[2] == 200) {
                const auto found =
                    registers.find(std::string(frame.begin() + 3, frame.begin() + 6));
                return found == registers.end() ? Bytes{}
                                                : ScriptedPeer::registerAnswer(found->second);
            }
            return ScriptedPeer::fsAnswer(errorCode.c_str(), frame[2]);
        });
        if (openLink) {
            ASSERT_EQ(link.OpenPort(peer->devicePath(), 9600), 0) << link.lastOpenError();
            link.printer().setConnected(true);
        }
    }

    void stop() {
        link.ClosePort();
        peer.reset();
    }

    std::vector<Bytes> frames() const { return peer->frames(); }

    // An FS frame with its checksum: the letter, the code and the fields.
    static Bytes fs(char letter, std::uint8_t code, const std::string& fields = {}) {
        Bytes frame = {kFs, std::uint8_t(letter), code};
        frame.insert(frame.end(), fields.begin(), fields.end());
        frame.push_back(FrameChecksum(frame.data(), frame.size()));
        return frame;
    }
    static Bytes readFrame(const std::string& reg) { return fs('R', 200, reg); }

    // Twenty names of 15 bytes; entries not given are unprogrammed (0xFF).
    static std::string names(const std::map<int, std::string>& given) {
        std::string text;
        for (int i = 0; i < 20; ++i) {
            const auto found = given.find(i);
            std::string name = found == given.end() ? std::string(15, '\xFF') : found->second;
            name.resize(15, ' ');
            text += name;
        }
        return text;
    }

    ScaledClock clock{20};
    PortMap map;
    DevicePortOpener opener{map};
    MemorySettingsStore settings;
    RecordingMessages messages;
    Session session{clock, messages, settings, opener};
    Link& link = session.printer.link;
    std::unique_ptr<ScriptedPeer> peer;
};

}  // namespace toolkr::testing
