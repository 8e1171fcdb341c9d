// A USB adapter pulled out mid-work, on a pseudo-terminal: the printer's side closes and its
// path goes. The link ends its reader (no spinning on a dead line), the exchange in flight
// fails with the communication message, and the printer plugged back in at the same path is
// opened again.

#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "sim/SimPrinter.h"
#include "sim/cli/PtyCable.h"
#include "support/RecordingMessages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace toolkr::testing {
namespace {

bool lineFailsSoon(const Link& link) {
    for (int i = 0; i < 200 && !link.lineFailed(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return link.lineFailed();
}

TEST(PulledCable, TheLinkNoticesAndOpensAgainAfterReplugging) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("ttyKR")).toStdString();
    sim::SimPrinter printer(ModelKR35H);
    sim::PtyCable cable(printer, path, {});
    QString problem;
    ASSERT_TRUE(cable.plugIn(problem)) << problem.toStdString();

    PortMap map;
    map.setPath(4, path);
    DevicePortOpener opener(map);
    RecordingMessages messages;
    Link link(opener, systemClock(), messages);
    ASSERT_EQ(link.OpenPort("COM4", 9600), 0) << link.lastOpenError();
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082"), "010060");

    ASSERT_TRUE(cable.unplug(problem)) << problem.toStdString();
    EXPECT_TRUE(lineFailsSoon(link));
    {
        const LinkTurn turn = link.waitTurn();
        EXPECT_FALSE(CmdKR11::PrintXReading(link));
    }
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("ERRO DE COMUNICAÇÃO!")});
    link.ClosePort();
    EXPECT_NE(link.OpenPort("COM4", 9600), 0);  // nothing at the path while unplugged

    ASSERT_TRUE(cable.replug(problem)) << problem.toStdString();
    ASSERT_EQ(link.OpenPort("COM4", 9600), 0) << link.lastOpenError();
    EXPECT_FALSE(link.lineFailed());
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082"), "010060");
    link.ClosePort();
}

}  // namespace
}  // namespace toolkr::testing
