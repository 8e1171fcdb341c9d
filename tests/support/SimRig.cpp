/*
 * Builds a simulated printer and a link to it over the chosen wire, then opens the link and reads
 * the printer's identity through it. For Pty, the constructor starts the server and maps the port
 * first.
 */
#include "support/SimRig.h"

#include "link/CmdKR11.h"
#include "link/Models.h"

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

namespace toolkr::testing {

SimRig::SimRig(Wire w, int model, Clock& clock)
    : wire(w),
      printer(model, clock),
      device_(map_),
      inProcess_(printer, kPort),
      server_(printer),
      link(w == Wire::InProcess ? static_cast<PortOpener&>(inProcess_) : device_, clock, messages) {
    if (wire == Wire::Pty) {
        std::string error;
        if (!server_.start(error)) {
            throw std::runtime_error(error);
        }
        // device_ was built on map_, so this path must be set before open() uses the port.
        map_.setPath(PortMap::portNumber(kPort), server_.slavePath());
    }
}

SimRig::~SimRig() {
    link.ClosePort();
}

bool SimRig::open(int speed) {
    const int result = link.OpenPort(kPort, speed);
    EXPECT_EQ(result, 0) << link.lastOpenError();
    return result == 0;
}

void SimRig::identify() {
    const std::string code = CmdKR11::ReadRegister(link, "082");
    const std::string firmware = CmdKR11::ReadRegister(link, "083");
    const ModelEntry* model = modelByCode(code);
    link.printer().update([&](PrinterInfo& info) {
        info.model = model != nullptr ? model->number : ModelNone;
        info.modelCode = code;
        // Non-numeric firmware text gives 0 from toInt; an unknown code gives ModelNone and
        // identified false.
        info.firmwareVersion = QString::fromStdString(firmware).toInt();
        info.identified = model != nullptr;
    });
}

}  // namespace toolkr::testing
