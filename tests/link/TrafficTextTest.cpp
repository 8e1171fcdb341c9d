/*
 * Checks how link traffic is rendered for display and tracing. trafficText spells the bytes with
 * bracketed names, and trafficHex writes two upper-case hex digits and a space per byte.
 * trafficTextPieces returns one piece per byte, carrying its text, its width and a black flag.
 * TraceFile writes one line for each sent or received delivery.
 */
#include "link/TraceFile.h"
#include "link/TrafficText.h"
#include "platform/Clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr {
namespace {

// Naming depends on direction: ESC, FS and GS are named only when sent (true) and show as
// three-digit decimals when received. CR and LF are named both ways, and other control bytes and
// 255 always show as decimals. A width is not always the text's length ([ESC] has 6, [GS] has 4).
// Space shows as "b" and is the only case with black set.
TEST(TrafficText, SpellsControlBytesByDirection) {
    const std::uint8_t registerFrame[] = {28, 'R', 200, '0', '8', '2', 188};
    EXPECT_EQ(trafficText(registerFrame, 7, true), QStringLiteral("[FS]R[200]082[188]"));
    EXPECT_EQ(trafficHex(registerFrame, 7), QStringLiteral("1C 52 C8 30 38 32 BC "));
    struct Case {
        std::uint8_t byte;
        const char* sent;
        int sentWidth;
        const char* received;
        int receivedWidth;
    };
    const Case cases[] = {
        {27, "[ESC]", 6, "[027]", 5},  {28, "[FS]", 5, "[028]", 5}, {29, "[GS]", 4, "[029]", 5},
        {13, "[CR]", 4, "[CR]", 4},    {10, "[LF]", 4, "[LF]", 4},  {6, "[006]", 5, "[006]", 5},
        {32, "b", 1, "b", 1},          {'A', "A", 1, "A", 1},       {127, "\x7f", 1, "\x7f", 1},
        {255, "[255]", 5, "[255]", 5},
    };
    for (const auto& c : cases) {
        const auto sent = trafficTextPieces(&c.byte, 1, true).front();
        const auto received = trafficTextPieces(&c.byte, 1, false).front();
        EXPECT_EQ(sent.text, QString::fromLatin1(c.sent)) << int(c.byte);
        EXPECT_EQ(sent.width, c.sentWidth) << int(c.byte);
        EXPECT_EQ(received.text, QString::fromLatin1(c.received)) << int(c.byte);
        EXPECT_EQ(received.width, c.receivedWidth) << int(c.byte);
        EXPECT_EQ(sent.black, c.byte == 32);
    }
}

// The inner scope destroys the trace before the file is read back. Each line ends with TX or RX,
// the hex with its trailing space, one more space, and then the spelled text.
TEST(TraceFile, AppendsOneLinePerDelivery) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    {
        TraceFile trace(systemClock(), path);
        ASSERT_TRUE(trace.isOpen());
        const std::uint8_t sent[] = {29, 6};
        const std::uint8_t received[] = {6, ' ', 'A'};
        trace.ShowSent(sent, 2);
        trace.ShowReceived(received, 3);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" TX 1D 06  [GS][006]")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" RX 06 20 41  [006]bA")))
        << lines[1].toStdString();
}

}  // namespace
}  // namespace toolkr
