#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace toolkr {

class LinkTurn;

// Register 103 holds the MFD's free share in hundredths of a percent as 5 digits. The share
// in use, in hundredths of a percent (a free share above 100 % counts as 100 %); nothing when
// the printer's text is not 5 digits (a silent printer gives "9").
std::optional<int> MfdOccupiedHundredths(std::string_view register103);
// The share in use as "12,34%", or "--,--%" when it is not known.
QString MfdOccupationText(std::string_view register103);

// Register 104 holds the MFD's size in bytes as 8 hexadecimal digits n. The size in
// megabytes, (n + 0x10001) / 0x100000; nothing when the text is not 8 hexadecimal digits.
std::optional<std::uint64_t> MfdCapacityMegabytes(std::string_view register104);
// The size as "16MB", or "---MB" when it is not known.
QString MfdCapacityText(std::string_view register104);

// Registers 105 and 106 (the MFD's low and high pointers): their first 8 characters and "H",
// or "--------H" when fewer than 8 came.
QString MfdPointerText(std::string_view pointerRegister);

// The texts of the reports window's MFD labels; a label that was not read stays empty.
struct MfdLabels {
    std::optional<QString> occupation;   // lbOcupacaoMFD
    std::optional<QString> capacity;     // lbCapacidadeMFD
    std::optional<QString> lowPointer;   // LabelPL2
    std::optional<QString> highPointer;  // LabelPH2
    // False when the occupation or the capacity was read but could not be understood.
    bool understood = true;
};

// Reads registers 103, 104, 105 and 106, in this order.
MfdLabels ReadMfdLabels(LinkTurn& turn);
// Reads registers 105 and 106 only.
MfdLabels ReadMfdPointers(LinkTurn& turn);

}  // namespace toolkr
