#pragma once

#include <map>
#include <string>

namespace toolkr::sim {

// The registers of a freshly made printer of `modelNumber`, as answer bytes (Windows-1252).
std::map<int, std::string> defaultRegisters(int modelNumber);

}  // namespace toolkr::sim
