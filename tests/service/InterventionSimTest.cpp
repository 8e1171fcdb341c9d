/*
 * Drives the simulated printer directly with FS 'M' intervention frames and checks the error code
 * it answers with, then checks what the accepted ones change in its registers. answerCode builds a
 * frame with its checksum, passes it to receive and reads the code from the answer. runCases gives
 * each case a new clock and a new printer in MIT mode before the case's own setup, so no case sees
 * another's state. The later tests cover the clock register 66, printing when the clock is set
 * during an open fiscal day, and which registers each letter of the clearing mask empties.
 */
#include "ServiceFixture.h"

#include "sim/SimPrinter.h"
#include "sim/SimState.h"

namespace toolkr::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The error code the simulated printer answers to an FS 'M' frame with these parameters.
std::string answerCode(sim::SimPrinter& printer, std::uint8_t code, const std::string& params) {
    Bytes frame{kFs, 'M', code};
    frame.insert(frame.end(), params.begin(), params.end());
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    // The answer's parts are joined into one buffer. Anything shorter than six bytes holds no code
    // and counts as "silent".
    const Bytes answer = printer.receive(frame, 9600).joined();
    if (answer.size() < 6) {
        return "silent";
    }
    // The code is the three bytes at indexes 3 to 5.
    return std::string(answer.begin() + 3, answer.begin() + 6);
}

struct SimCase {
    const char* name;
    std::function<void(sim::SimPrinter&)> setUp;
    std::uint8_t code;
    std::string params;
    const char* error;
};

void runCases(const std::vector<SimCase>& cases) {
    for (const SimCase& c : cases) {
        PcClock clock;
        sim::SimPrinter printer(ModelKR35H, clock);
        // MIT mode is set before setUp, so outsideMit can switch it off again.
        printer.setMitMode(true);
        if (c.setUp) {
            c.setUp(printer);
        }
        EXPECT_EQ(answerCode(printer, c.code, c.params), c.error) << c.name;
    }
}

const auto outsideMit = [](sim::SimPrinter& p) { p.setMitMode(false); };
const auto dayOpen = [](sim::SimPrinter& p) { p.setStatusBit(sim::kStatusFiscalDay, true); };

// The clock is accepted at exactly the time of the last record and refused one second earlier. ECF
// number and clearing need MIT mode, while setting the clock does not.
TEST(SimIntervention, RefusesWhatThePrinterRefuses) {
    runCases({
        {"clock accepted", {}, 200, "10032026143005", "000"},
        {"clock outside MIT too", outsideMit, 200, "10032026143005", "000"},
        {"clock of 13 digits", {}, 200, "1003202614300", "188"},
        {"clock with a letter", {}, 200, "1003202614300A", "188"},
        {"31 February", {}, 200, "31022026143005", "019"},
        {"hour 24", {}, 200, "10032026240000", "019"},
        {"year 1999", {}, 200, "31121999235959", "149"},
        {"year 2100", {}, 200, "01012100000000", "149"},
        {"before the last record", {}, 200, "15012025082959", "020"},
        {"at the last record", {}, 200, "15012025083000", "000"},
        {"ECF number", {}, 203, "007", "000"},
        {"ECF number outside MIT", outsideMit, 203, "007", "017"},
        {"ECF number 000", {}, 203, "000", "188"},
        {"ECF number lettered", {}, 203, "0A7", "188"},
        {"ECF number of two digits", {}, 203, "07", "188"},
        {"clearing", {}, 201, "XXZXXZ", "000"},
        {"clearing outside MIT", outsideMit, 201, "ZZZZZZ", "017"},
        {"clearing in the fiscal day", dayOpen, 201, "ZZZZZZ", "060"},
        {"clearing with another letter", {}, 201, "XXZXXY", "188"},
        {"clearing of five", {}, 201, "XXZXX", "188"},
    });
}

// Register 66 holds the clock text set by the last accepted frame.
TEST(SimIntervention, TheClockFollowsTheTimeSet) {
    PcClock clock(QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
    sim::SimPrinter printer(ModelKR35H, clock);
    ASSERT_EQ(answerCode(printer, 200, "10032026141645"), "000");
    EXPECT_EQ(printer.registerText(66), "10032026141645");
    printer.update([](sim::SimState& state) { state.setClockText("garbage"); });
    EXPECT_EQ(printer.registerText(66), "garbage");
    ASSERT_EQ(answerCode(printer, 200, "10032026143005"), "000");
    EXPECT_EQ(printer.registerText(66), "10032026143005");  // setting the clock ends the text
}

// Setting the clock prints only when the fiscal-day status bit is on.
TEST(SimIntervention, SettingTheClockPrintsInAnOpenFiscalDay) {
    PcClock clock;
    sim::SimPrinter printer(ModelKR35H, clock);
    ASSERT_EQ(answerCode(printer, 200, "10032026143005"), "000");
    EXPECT_FALSE(printer.printing());
    printer.setStatusBit(sim::kStatusFiscalDay, true);
    ASSERT_EQ(answerCode(printer, 200, "10032026143005"), "000");
    EXPECT_TRUE(printer.printing());
}

// Each 'Z' empties its part and nothing else; the printer's own entries stay.
TEST(SimIntervention, ClearingEmptiesOnlyThePartsMarked) {
    const struct {
        const char* mask;
        std::vector<int> emptied;
    } cases[] = {
        {"ZXXXXX", {107}},
        {"XZXXXX", {132}},
        {"XXZXXX", {125}},
        {"XXXZXX", {126, 133}},
        {"XXXXZX", {127}},
        {"XXXXXZ", {128}},
        {"ZZZZZZ", {107, 132, 125, 126, 133, 127, 128}},
        {"XXXXXX", {}},
    };
    for (const auto& c : cases) {
        PcClock clock;
        sim::SimPrinter printer(ModelKR35H, clock);
        printer.setMitMode(true);
        // 107 starts at "042" so that its clearing shows: the first letter of the mask resets it
        // to "001".
        printer.setRegister(107, "042");
        std::map<int, std::string> before;
        for (const int reg : {107, 125, 126, 127, 128, 132, 133}) {
            before[reg] = printer.registerText(reg);
        }
        ASSERT_EQ(answerCode(printer, 201, c.mask), "000") << c.mask;
        for (const auto& [reg, text] : before) {
            const bool emptied =
                std::find(c.emptied.begin(), c.emptied.end(), reg) != c.emptied.end();
            // A register counts as emptied exactly when its text changed, so a letter must not
            // touch registers outside its own part.
            EXPECT_EQ(printer.registerText(reg) != text, emptied) << c.mask << " " << reg;
        }
        if (c.mask[0] == 'Z') {
            EXPECT_EQ(printer.registerText(107), "001");
        }
    }
    // A full clear leaves 126 to 128 with 15-character names followed by a 0xFF byte, and fills
    // 125 with 80 bytes of 0xFF.
    PcClock clock;
    sim::SimPrinter printer(ModelKR35H, clock);
    printer.setMitMode(true);
    ASSERT_EQ(answerCode(printer, 201, "ZZZZZZ"), "000");
    EXPECT_EQ(printer.registerText(126).substr(0, 15), "Dinheiro       ");
    EXPECT_EQ(printer.registerText(126).substr(15, 1), "\xFF");
    EXPECT_EQ(printer.registerText(127).substr(0, 30), "Sangria        Suprimento     ");
    EXPECT_EQ(printer.registerText(127).substr(30, 1), "\xFF");
    EXPECT_EQ(printer.registerText(128).substr(0, 15), "Gerencial X    ");
    EXPECT_EQ(printer.registerText(128).substr(15, 1), "\xFF");
    EXPECT_EQ(printer.registerText(125), std::string(80, '\xFF'));
}

}  // namespace
}  // namespace toolkr::testing
