#pragma once

#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "support/ManualClock.h"
#include "support/PtyPair.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace toolkr::testing {

// A link opened on the slave side of a pseudo-terminal; the test answers on the master. The
// link's waits and the line's silences run on a ManualClock at twice real speed: the bytes the
// test writes still take real time to cross the pseudo-terminal.
class LinkOnPty : public ::testing::Test {
  protected:
    LinkOnPty() : opener(map), link(opener, clock, messages) {}

    void open(int speed = 9600) {
        ASSERT_EQ(link.OpenPort(pty.slavePath(), speed), 0) << link.lastOpenError();
    }

    ManualClock clock{2};
    PtyPair pty;
    PortMap map;
    DevicePortOpener opener;
    RecordingMessages messages;
    Link link;
};

}  // namespace toolkr::testing
