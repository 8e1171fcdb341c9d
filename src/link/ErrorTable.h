#pragma once

#include <array>
#include <string_view>

namespace toolkr {

struct ErrorEntry {
    std::string_view code;     // three digits
    std::string_view message;  // UTF-8; four messages hold "\r\n" and show on two lines
};

inline constexpr std::size_t kErrorCount = 194;
extern const std::array<ErrorEntry, kErrorCount> kErrorTable;

// The first entry with this three-digit code, or nullptr.
const ErrorEntry* findError(std::string_view code);

}  // namespace toolkr
