#pragma once

#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "sim/PtyPrinterServer.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/RecordingMessages.h"

#include <ostream>
#include <string>

namespace toolkr::testing {

// How the tool reaches the simulated printer.
enum class Wire {
    InProcess,  // SimPortOpener: CTS is the printer's power
    Pty,        // a real pseudo-terminal served by PtyPrinterServer: no modem lines
};

inline std::ostream& operator<<(std::ostream& out, Wire wire) {
    return out << (wire == Wire::InProcess ? "InProcess" : "Pty");
}

// A simulated printer at "COM3" and a tool link to it, over either wire. The printer and the
// link share `clock`.
class SimRig {
  public:
    static constexpr const char* kPort = "COM3";

    explicit SimRig(Wire wire, int model = ModelKR35H, Clock& clock = systemClock());
    ~SimRig();

    // Opens the link at `speed`; false with the reason recorded by gtest.
    bool open(int speed = 9600);
    // Reads registers 082 and 083 and records them as detection would, so that the commands
    // that depend on the model and firmware behave as in the program.
    void identify();

    Wire wire;
    sim::SimPrinter printer;
    RecordingMessages messages;

  private:
    PortMap map_;
    DevicePortOpener device_;
    sim::SimPortOpener inProcess_;
    sim::PtyPrinterServer server_;

  public:
    Link link;  // declared last: closed before the printer's wires go
};

}  // namespace toolkr::testing
