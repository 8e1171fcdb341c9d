/*
 * Converts between line speeds in bit/s and termios speed constants through one nine-entry table,
 * searched linearly in either direction.
 */
#include "platform/BaudRates.h"

#include <array>
#include <utility>

namespace toolkr {

namespace {
constexpr std::array<std::pair<int, speed_t>, 9> kBaudRates = {{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
}};
}  // namespace

speed_t baudConstant(int speed) {
    for (const auto& [rate, constant] : kBaudRates) {
        if (rate == speed) {
            return constant;
        }
    }
    // B0 marks an unknown speed, and baudRate(B0) gives 0 because B0 is not in the table.
    return B0;
}

int baudRate(speed_t constant) {
    for (const auto& [rate, value] : kBaudRates) {
        if (value == constant) {
            return rate;
        }
    }
    return 0;
}

}  // namespace toolkr
