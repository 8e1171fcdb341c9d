#pragma once

// The barcode block a management report text can carry in FS 'F' 231: ESC 'b' (horizontal)
// or ESC 'a' (vertical), the symbology code, width, height, the text flag, the data ended by a
// zero byte, a vertical barcode's side text between SYN DC2 and SYN DC3, then LF and 0xFF.

#include <cstdint>
#include <span>
#include <string>

namespace toolkr::sim {

// A barcode the printer printed, as the log and the tests see it.
struct PrintedBarcode {
    std::string symbology;  // "EAN-13"
    std::string text;       // with the check digit the printer adds to EAN-13, EAN-8, UPC-A
    int width = 0;
    int height = 0;
    bool vertical = false;
    bool humanText = false;
    std::string sideText;

    std::string describe() const;
};

// True when `params` (the frame's bytes after the code byte) start a barcode block.
bool isBarcodeBlock(std::span<const std::uint8_t> params);

// Parses a barcode block for a printer of `model` and `firmware`: 0 with `out` filled, or the
// error the printer answers (180 a character the symbology cannot encode, 181 a wrong length,
// 182 an unknown symbology or a vertical barcode the printer cannot print, 188 a width or
// height out of range or a malformed block).
int parseBarcode(std::span<const std::uint8_t> params, int model, int firmware,
                 PrintedBarcode& out);

}  // namespace toolkr::sim
