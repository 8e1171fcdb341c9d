#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolkr {

// One byte as the communication viewer and the trace file write it.
struct TrafficPiece {
    QString text;
    int width;   // columns counted for the line-length rule
    bool black;  // the letter standing for a space is black, not the traffic colour
};

// Text form: printable bytes as themselves, space as "b", control bytes spelled out
// ("[FS]", "[ESC]" when sent, "[027]" when received, "[200]").
std::vector<TrafficPiece> trafficTextPieces(const std::uint8_t* bytes, std::size_t count,
                                            bool sent);
// Hexadecimal form: "1C " per byte, width 4.
std::vector<TrafficPiece> trafficHexPieces(const std::uint8_t* bytes, std::size_t count);

QString trafficText(const std::uint8_t* bytes, std::size_t count, bool sent);
QString trafficHex(const std::uint8_t* bytes, std::size_t count);

}  // namespace toolkr
