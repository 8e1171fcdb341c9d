#pragma once

#include <termios.h>

namespace toolkr {

// Line speeds the tool and the printers use, between bit/s and termios constants.
speed_t baudConstant(int speed);  // B0 for a speed not in the list
int baudRate(speed_t constant);   // 0 for a constant not in the list

}  // namespace toolkr
