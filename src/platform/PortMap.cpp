/*
 * Builds the table of 32 COM names to device paths at construction, then lets start-up mappings
 * and stored settings replace entries. devicePath is the lookup, and it passes through any name
 * that is not COMn within range.
 */
#include "platform/PortMap.h"

#include "platform/SettingsStore.h"

#include <charconv>

namespace toolkr {

PortMap::PortMap() {
    // Example: COM1 gives /dev/ttyS0, COM17 gives /dev/ttyUSB0 and COM32 gives /dev/ttyACM7.
    for (int n = 1; n <= kPortCount; ++n) {
        std::string path;
        if (n <= 16) {
            path = "/dev/ttyS" + std::to_string(n - 1);
        } else if (n <= 24) {
            path = "/dev/ttyUSB" + std::to_string(n - 17);
        } else {
            path = "/dev/ttyACM" + std::to_string(n - 25);
        }
        paths_[n] = path;
    }
}

std::string PortMap::portName(int number) {
    return "COM" + std::to_string(number);
}

int PortMap::portNumber(const std::string& name) {
    // The prefix check is case-sensitive, so "com3" is not a COM name, and at least one character
    // must follow "COM".
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0) {
        return 0;
    }
    int number = 0;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, number);
    // The whole rest must be digits in range: "COM3x" stops early and "COM33" is too large, so
    // both give 0.
    if (ec != std::errc() || end != last || number < 1 || number > kPortCount) {
        return 0;
    }
    return number;
}

std::string PortMap::devicePath(const std::string& name) const {
    const int number = portNumber(name);
    if (number == 0) {
        return name;
    }
    // at() finds every number here, since the constructor filled 1..kPortCount.
    return paths_.at(number);
}

void PortMap::setPath(int number, const std::string& path) {
    if (number >= 1 && number <= kPortCount) {
        paths_[number] = path;
    }
}

bool PortMap::applyMapping(const std::string& mapping) {
    const auto eq = mapping.find('=');
    // Rejects a missing '=' and an empty path such as "COM3="; the name part goes through
    // portNumber, so "COM0=/dev/x" fails too.
    if (eq == std::string::npos || eq + 1 >= mapping.size()) {
        return false;
    }
    const int number = portNumber(mapping.substr(0, eq));
    if (number == 0) {
        return false;
    }
    setPath(number, mapping.substr(eq + 1));
    return true;
}

void PortMap::loadOverrides(SettingsStore& settings) {
    for (int n = 1; n <= kPortCount; ++n) {
        const auto path = settings.readString(QStringLiteral("Portas/COM%1").arg(n));
        // An empty stored string keeps the current path instead of clearing it.
        if (path && !path->isEmpty()) {
            setPath(n, path->toStdString());
        }
    }
}

}  // namespace toolkr
