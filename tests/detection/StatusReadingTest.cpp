/*
 * These tests cover the status lamp table, the decoding of status nibbles into lamps, the
 * formatting of the last fiscal record date, and ReadFiscalStatus against a printer on a
 * pseudo-terminal. ReadFiscalStatus sends one status poll and then reads registers 075, 090, 091
 * and 092 in that order. A register that stays silent falls back to "9" and leaves the reading
 * incomplete. A silent status poll stops the whole reading.
 */
#include "detection/StatusReading.h"
#include "link/PrinterState.h"
#include "support/FiscalPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace toolkr::testing {
namespace {

using Bytes = ScriptedPeer::Bytes;

// Builds the exact bytes expected for a register read; the last byte is the XOR of all the bytes
// before it. For "075" the bytes are 28, 82, 200, 48, 55 and 53, which XOR to 180. `number` must
// hold at least three characters.
Bytes registerFrame(const char* number) {
    Bytes frame = {
        28, 'R', 200, std::uint8_t(number[0]), std::uint8_t(number[1]), std::uint8_t(number[2])};
    std::uint8_t checksum = 0;
    for (const std::uint8_t byte : frame) {
        checksum ^= byte;
    }
    frame.push_back(checksum);
    return frame;
}

// The set holds each (nibble, bit) pair once, so its size equals the table's size only if no two
// lamps share a bit.
TEST(StatusLamps, EachLampHasItsOwnLabelledBit) {
    std::set<std::pair<int, int>> bits;
    for (const auto& lamp : kStatusLamps) {
        EXPECT_FALSE(statusLampLabel(lamp).isEmpty()) << lamp.name;
        bits.insert({lamp.nibble, lamp.bit});
    }
    EXPECT_EQ(bits.size(), kStatusLamps.size());
    EXPECT_EQ(kStatusLamps[0].name, "Led01");
    EXPECT_EQ(statusLampLabel(kStatusLamps[0]), QStringLiteral("Em MIT"));
    EXPECT_EQ(kStatusLamps[18].name, "Led19");
    EXPECT_EQ(statusLampLabel(kStatusLamps[18]), QStringLiteral("Documento emitido após RZ"));
    EXPECT_EQ(kStatusLamps[kCabinetLamp].name, "LedGabinete");
    EXPECT_EQ(statusLampLabel(kStatusLamps[kCabinetLamp]), QStringLiteral("Gabinete violado"));
}

// Of the models listed, only the KR11 and the KR2400 lack the cabinet lamp; even ModelNone shows
// it.
TEST(StatusLamps, CabinetLampOnlyWhereThereIsASensor) {
    const std::pair<int, bool> cases[] = {
        {ModelKR11, false}, {ModelKR2400, false}, {ModelKR11Usb, true}, {ModelKR35L, true},
        {ModelKR35H, true}, {ModelKR35M, true},   {ModelOrbe3, true},   {ModelOrbe1, true},
        {ModelOrbe2, true}, {ModelNone, true},
    };
    for (const auto& [model, shown] : cases) {
        EXPECT_EQ(modelHasCabinetLamp(model), shown) << model;
    }
}

// Only a text that starts with fourteen digits is reformatted as dd/mm/yyyy hh:mm:ss. Thirteen
// digits, separators or one non-digit leave the text as it came. The byte 0xC1 comes out as Á, so
// the text is read as single bytes, not as UTF-8.
TEST(FiscalRecordDate, FourteenDigitsBecomeDateAndTime) {
    const std::pair<std::string, QString> cases[] = {
        {"05122026143005", QStringLiteral("05/12/2026 14:30:05")},
        {"31011999235959", QStringLiteral("31/01/1999 23:59:59")},
        // The printer's text after the fourteen digits is not part of the date.
        {"05122026143005   ", QStringLiteral("05/12/2026 14:30:05")},
        // Anything else is shown as the printer sent it.
        {"9", QStringLiteral("9")},
        {"", QString()},
        {"0512202614300", QStringLiteral("0512202614300")},
        {"05/12/2026 14:30", QStringLiteral("05/12/2026 14:30")},
        {"0512202614300X", QStringLiteral("0512202614300X")},
        {"\xC1"
         "0512202614300",
         QStringLiteral("Á0512202614300")},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(fiscalRecordDateText(text), expected) << text;
    }
}

// Each register value carries extra bytes after its field. The CNPJ keeps its first 18 characters,
// and the IE and the IM keep 20 each, trailing spaces and É included.
TEST(ReadFiscalStatus, ReadsTheStatusThenTheFourRegisters) {
    PrinterOnPty pty;
    pty.printer.setStatus("A0000000000000");
    pty.printer.setRegister("075", "05122026143005");
    pty.printer.setRegister("090", "12.345.678/0001-90XXXX");
    pty.printer.setRegister("091", "123.456.789.012     YYYY");
    pty.printer.setRegister("092",
                            "M\xC9"
                            "DIO 12345678901234ZZ");

    const StatusReading reading = ReadFiscalStatus(pty.link);
    ASSERT_TRUE(reading.answered);
    EXPECT_TRUE(reading.complete);
    for (std::size_t i = 0; i < kStatusLamps.size(); ++i) {
        // Status "A000…" must light exactly the first two lamps and no others.
        EXPECT_EQ(reading.lamps[i], i == 0 || i == 1) << kStatusLamps[i].name;
    }
    EXPECT_EQ(reading.lastFiscalRecord, QStringLiteral("05/12/2026 14:30:05"));
    EXPECT_EQ(reading.cnpj, QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(reading.ie, QStringLiteral("123.456.789.012     "));
    EXPECT_EQ(reading.im, QStringLiteral("MÉDIO 12345678901234"));

    // The status poll must be the first frame, followed by the four register reads in this exact
    // order.
    const std::vector<Bytes> expected = {Bytes{29, 6}, registerFrame("075"), registerFrame("090"),
                                         registerFrame("091"), registerFrame("092")};
    EXPECT_EQ(pty.peer.frames(), expected);
}

// A lamp's nibble number counts from 1, so it is reduced by one to index the array. Setting only
// that one bit must light that lamp alone.
TEST(StatusLamps, EachBitLightsItsOwnLampOnly) {
    for (std::size_t i = 0; i < kStatusLamps.size(); ++i) {
        StatusNibbles nibbles{};
        const auto& lamp = kStatusLamps[i];
        nibbles[static_cast<std::size_t>(lamp.nibble - 1)] = static_cast<std::uint8_t>(lamp.bit);
        const auto lit = statusLamps(nibbles);
        for (std::size_t j = 0; j < lit.size(); ++j) {
            EXPECT_EQ(lit[j], i == j)
                << "bit of " << lamp.name << ", lamp " << kStatusLamps[j].name;
        }
    }
    // Bits no lamp shows (printing, the link lamp colour) light nothing.
    StatusNibbles unshown{};
    // The sixth nibble holds bits that no lamp shows, so its value 3 must leave every lamp off.
    unshown[5] = 3;
    EXPECT_EQ(statusLamps(unshown), decltype(statusLamps(unshown)){});
    StatusNibbles all{};
    all.fill(15);
    const auto lit = statusLamps(all);
    EXPECT_TRUE(std::all_of(lit.begin(), lit.end(), [](bool on) { return on; }));
}

TEST(ReadFiscalStatus, SilentRegistersGiveNine) {
    PrinterOnPty pty;
    pty.printer.setStatus("00000000000000");
    const StatusReading reading = ReadFiscalStatus(pty.link);
    ASSERT_TRUE(reading.answered);
    // The status answered, so `answered` holds; only `complete` marks that the registers were
    // silent.
    EXPECT_FALSE(reading.complete);
    EXPECT_EQ(reading.lastFiscalRecord, QStringLiteral("9"));
    EXPECT_EQ(reading.cnpj, QStringLiteral("9"));
    EXPECT_EQ(reading.ie, QStringLiteral("9"));
    EXPECT_EQ(reading.im, QStringLiteral("9"));
}

// A silent status poll ends the reading: no register frame is sent and no message is shown to the
// user.
TEST(ReadFiscalStatus, SilentPrinterStopsAfterTheStatusPoll) {
    PrinterOnPty pty;
    pty.printer.silent = true;
    const StatusReading reading = ReadFiscalStatus(pty.link);
    EXPECT_FALSE(reading.answered);
    EXPECT_EQ(reading.lamps, decltype(reading.lamps){});
    EXPECT_EQ(pty.peer.frames(), (std::vector<Bytes>{Bytes{29, 6}}));
    EXPECT_TRUE(pty.messages.shown().empty());
}

}  // namespace
}  // namespace toolkr::testing
