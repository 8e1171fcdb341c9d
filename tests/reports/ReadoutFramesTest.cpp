// The readout commands' frames byte for byte, and which read command each printer gets.

#include "link/Frame.h"
#include "link/PrinterState.h"
#include "reports/ReadoutCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The checksum byte is given literally, so the test checks the builders' checksums instead of
// recomputing them.
Bytes literalFrame(std::initializer_list<std::uint8_t> head, const std::string& text,
                   std::uint8_t checksum) {
    Bytes frame(head);
    frame.insert(frame.end(), text.begin(), text.end());
    frame.push_back(checksum);
    return frame;
}

struct FrameCase {
    const char* name;
    Frame frame;
    Bytes expected;
};

// From the cases: a single COO is sent padded to six digits after "022", so 5 becomes "000005". A
// range follows "023", and the filtered read puts the range after "024", then "1", the kind
// character and the 31-character filter. The fiscal memory frame carries the kind and both CRZ
// numbers as six digits.
TEST(ReadoutFrames, AreSentByteForByte) {
    const std::vector<FrameCase> cases = {
        {"print by COO 1-40", CmdKR11::PrintDetailTapeFrame('2', "000001", "000040"),
         literalFrame({0x1C, 0x4D, 0xD2}, "2000001000040", 0xB4)},
        {"one COO", CmdKR11::ReadDetailTapeByCooFrame(5),
         literalFrame({0x1C, 0x52, 0xC9}, "022000005", 0xB2)},
        {"COO range", CmdKR11::ReadDetailTapeRangeFrame("000001", "000040"),
         literalFrame({0x1C, 0x52, 0xC9}, "023000001000040", 0xB3)},
        {"filtered by COO",
         CmdKR11::ReadDetailTapeFilteredFrame('2', "000001", "000040",
                                              "0011011000011111100000000000000"),
         literalFrame({0x1C, 0x52, 0xC9},
                      "024000001000040"
                      "1"
                      "2"
                      "0011011000011111100000000000000",
                      0x87)},
        {"complete fiscal memory to a file, CRZ 1-2029",
         CmdKR11::ReadFiscalMemoryFrame(CmdKR11::FiscalMemoryKind(true, false),
                                        CmdKR11::FiscalMemoryCrz(1),
                                        CmdKR11::FiscalMemoryCrz(2029)),
         literalFrame({0x1C, 0x46, 0xE9}, "1000001002029", 0x8A)},
    };
    for (const FrameCase& c : cases) {
        ASSERT_TRUE(c.frame.ok()) << c.name << ": " << c.frame.error();
        EXPECT_EQ(c.frame.bytes(), c.expected) << c.name;
    }
}

// Lengths are the three head bytes, plus the text, plus the checksum. Ranges are padded: "1" and
// "2" become six digits each, giving 3 + 3 + 6 + 6 + 1 = 19. The filtered frame is 3 + 3 + 12 + 1
// + 1 + 31 + 1 = 52.
TEST(ReadoutFrames, LengthsAsTheLineCarriesThem) {
    EXPECT_EQ(CmdKR11::PrintDetailTapeFrame('1', "010124", "311224").size(), 17U);
    EXPECT_EQ(CmdKR11::ReadDetailTapeByCooFrame(999999).size(), 13U);
    EXPECT_EQ(CmdKR11::ReadDetailTapeRangeFrame("1", "2").size(), 19U);
    EXPECT_EQ(
        CmdKR11::ReadDetailTapeFilteredFrame('1', "010124", "311224", std::string(31, '1')).size(),
        52U);
    EXPECT_EQ(CmdKR11::ReadFiscalMemoryFrame('2', "010124", "311224").size(), 17U);
}

// A non-digit in a COO, a seven-digit COO, and a 32-character filter (one more than the 31 the
// frame takes) each make the builder report an error instead of bytes.
TEST(ReadoutFrames, RefuseWhatIsNoRange) {
    EXPECT_FALSE(CmdKR11::ReadDetailTapeRangeFrame("00000A", "000002").ok());
    EXPECT_FALSE(CmdKR11::PrintDetailTapeFrame('2', "1234567", "000002").ok());
    EXPECT_FALSE(
        CmdKR11::ReadDetailTapeFilteredFrame('2', "000001", "000002", std::string(32, '0')).ok());
}

// The kind digit depends on the pair: screen or printer and simplified gives '2', screen and
// complete '3', file and simplified '0', file and complete '1'. CRZ numbers are zero-padded to six
// digits.
TEST(ReadoutFrames, FiscalMemoryKindByDestinationAndExtent) {
    struct Case {
        bool toFile;
        bool simplified;
        char kind;
    };
    for (const Case c : {Case{false, true, '2'}, Case{false, false, '3'}, Case{true, true, '0'},
                         Case{true, false, '1'}}) {
        EXPECT_EQ(CmdKR11::FiscalMemoryKind(c.toFile, c.simplified), c.kind)
            << c.toFile << c.simplified;
    }
    EXPECT_EQ(CmdKR11::FiscalMemoryCrz(1), "000001");
    EXPECT_EQ(CmdKR11::FiscalMemoryCrz(2029), "002029");
}

// Per the cases, the first two models read by COO at firmware 10000 and by range at 10100 or
// 10200. Any other firmware takes the filtered read, and the filter window is offered only from
// 10300 up. Every other model listed takes the filtered read with the filter offered, whatever its
// firmware.
TEST(DetailTapeCommandChoice, ByModelAndFirmware) {
    using CmdKR11::DetailTapeCommand;
    struct Case {
        int model;
        int firmware;
        DetailTapeCommand command;
        bool filterOffered;
    };
    const std::vector<Case> cases = {
        {ModelKR11, 10000, DetailTapeCommand::ByCoo, false},
        {ModelKR2400, 10000, DetailTapeCommand::ByCoo, false},
        {ModelKR11, 10100, DetailTapeCommand::Range, false},
        {ModelKR2400, 10200, DetailTapeCommand::Range, false},
        // Below 10300 but none of the three: the filtered read, without the filter window.
        {ModelKR11, 10250, DetailTapeCommand::Filtered, false},
        {ModelKR11, 10300, DetailTapeCommand::Filtered, true},
        {ModelKR2400, 10400, DetailTapeCommand::Filtered, true},
        // The USB model is not of the old family, whatever its firmware.
        {ModelKR11Usb, 10000, DetailTapeCommand::Filtered, true},
        {ModelKR35H, 10000, DetailTapeCommand::Filtered, true},
        {ModelOrbe2, 10100, DetailTapeCommand::Filtered, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CmdKR11::ChooseDetailTapeCommand(c.model, c.firmware), c.command)
            << c.model << " " << c.firmware;
        EXPECT_EQ(CmdKR11::DetailTapeFilterOffered(c.model, c.firmware), c.filterOffered)
            << c.model << " " << c.firmware;
    }
}

}  // namespace
}  // namespace toolkr::testing
