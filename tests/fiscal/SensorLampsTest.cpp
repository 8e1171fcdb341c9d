/*
 * Checks how status nibbles become sensor-lamp states. Each digit string is turned into nibbles
 * and passed to sensorLamps. The expected lamp is then found by its object name in kSensorLamps,
 * and that index is used to read the result. A second table checks cabinetLampShown for each
 * model.
 */
#include "fiscal/SensorLamps.h"
#include "link/PrinterState.h"

#include <gtest/gtest.h>

#include <string>

namespace toolkr::sensor_lamps_test {
namespace {

using namespace toolkr;

// Reads exactly status.size() characters through hexNibble, so every digit string in the tables
// must be at least that long.
StatusNibbles fromDigits(const char* digits) {
    StatusNibbles status{};
    for (std::size_t i = 0; i < status.size(); ++i) {
        status[i] = hexNibble(static_cast<std::uint8_t>(digits[i]));
    }
    return status;
}

// Each lamp from the status digits that light or put it out; the check and authentication
// lamps are lit when their bit is clear (no paper in the station).
TEST(SensorLamps, EachLampFollowsItsStatusBit) {
    const struct {
        const char* digits;
        const char* lamp;
        bool lit;
    } cases[] = {
        {"00000000100000", "LedTampaTerm", true},  {"000000000E0000", "LedTampaTerm", false},
        {"00010000000000", "LedPapel", true},      {"000E0000000000", "LedPapel", false},
        {"00020000000000", "LedPoucoPapel", true}, {"000D0000000000", "LedPoucoPapel", false},
        {"00000000000000", "LedCheque", true},     {"00002000000000", "LedCheque", false},
        {"00000000000000", "LedAutent", true},     {"00001000000000", "LedAutent", false},
        {"00008000000000", "LedGaveta", true},     {"00007000000000", "LedGaveta", false},
        {"00000000040000", "LedTampaOKI", true},   {"000000000B0000", "LedTampaOKI", false},
        {"00000000002000", "LedGabinete", true},   {"0000000000D000", "LedGabinete", false},
    };
    for (const auto& c : cases) {
        const SensorLampStates lit = sensorLamps(fromDigits(c.digits));
        bool found = false;
        for (std::size_t i = 0; i < kSensorLamps.size(); ++i) {
            // Lamps are matched by name rather than by a fixed index, and `found` makes a misspelt
            // lamp name fail instead of passing with no check.
            if (std::string(kSensorLamps[i].object) == c.lamp) {
                found = true;
                EXPECT_EQ(lit[i], c.lit) << c.lamp << " " << c.digits;
            }
        }
        EXPECT_TRUE(found) << c.lamp;
    }
}

// Of the models listed, only these two hide the cabinet lamp.
TEST(SensorLamps, TheCabinetLampIsHiddenOnlyOnTheKR11AndKR2400) {
    const struct {
        int model;
        bool shown;
    } cases[] = {{ModelKR11, false}, {ModelKR2400, false}, {ModelKR11Usb, true},
                 {ModelKR35H, true}, {ModelOrbe3, true},   {ModelOrbe1, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(cabinetLampShown(c.model), c.shown) << c.model;
    }
}

}  // namespace
}  // namespace toolkr::sensor_lamps_test
