/*
 * Turns MFD registers 103 to 106 into the texts of the reports window's labels. Each parser reads
 * a fixed-length prefix as a number and gives nothing when the prefix is not all digits, and each
 * text builder then shows a dashed placeholder. ReadMfdLabels reads 103 and 104, then calls
 * ReadMfdPointers for 105 and 106 on the same turn.
 */
#include "reports/MfdInfo.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace toolkr {

namespace {

constexpr std::size_t kOccupationDigits = 5;
constexpr std::size_t kCapacityDigits = 8;
constexpr std::size_t kPointerCharacters = 8;
constexpr int kWholeInHundredths = 10000;  // 100,00 %
constexpr std::uint64_t kCapacityRounding = 0x10001;
constexpr std::uint64_t kMegabyte = 0x100000;

// The first `count` characters as a number in `base`, when all of them are digits of it.
std::optional<std::uint64_t> leadingNumber(std::string_view text, std::size_t count, int base) {
    // A text shorter than `count`, such as a "9" answer, is not a number.
    if (text.size() < count) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(0, count);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + count, value, base);
    // from_chars must take all `count` characters; a sign, a space or a character outside the base
    // stops it early and gives nothing.
    if (error != std::errc() || end != digits.data() + count) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<int> MfdOccupiedHundredths(std::string_view register103) {
    const auto freeShare = leadingNumber(register103, kOccupationDigits, 10);
    if (!freeShare) {
        return std::nullopt;
    }
    // Whole hundredths, so that 100 - 87,66 is 12,34 and not 12,340000000000003.
    return kWholeInHundredths - static_cast<int>(std::min<std::uint64_t>(*freeShare, 10000));
}

QString MfdOccupationText(std::string_view register103) {
    const auto occupied = MfdOccupiedHundredths(register103);
    if (!occupied) {
        return QStringLiteral("--,--%");
    }
    // The integer is split into whole and hundredths parts: 1234 gives "12,34%" and 5 gives
    // "0,05%".
    return QStringLiteral("%1,%2%")
        .arg(*occupied / 100)
        .arg(*occupied % 100, 2, 10, QLatin1Char('0'));
}

std::optional<std::uint64_t> MfdCapacityMegabytes(std::string_view register104) {
    const auto size = leadingNumber(register104, kCapacityDigits, 16);
    if (!size) {
        return std::nullopt;
    }
    // Integer division rounds down after the offset is added: "01000000" is 16777216, plus 65537
    // gives 16842753, which divides to 16.
    return (*size + kCapacityRounding) / kMegabyte;
}

QString MfdCapacityText(std::string_view register104) {
    const auto megabytes = MfdCapacityMegabytes(register104);
    if (!megabytes) {
        return QStringLiteral("---MB");
    }
    return QString::number(*megabytes) + QStringLiteral("MB");
}

QString MfdPointerText(std::string_view pointerRegister) {
    if (pointerRegister.size() < kPointerCharacters) {
        return QStringLiteral("--------H");
    }
    // The characters are shown as they came, without checking that they are hexadecimal.
    return fromCp1252(pointerRegister.substr(0, kPointerCharacters)) + QLatin1Char('H');
}

MfdLabels ReadMfdLabels(LinkTurn& turn) {
    Link& link = turn.link();
    MfdLabels labels;
    const std::string occupation = CmdKR11::ReadRegister(link, "103");
    const std::string capacity = CmdKR11::ReadRegister(link, "104");
    labels.occupation = MfdOccupationText(occupation);
    labels.capacity = MfdCapacityText(capacity);
    // This is judged on the raw texts, so a "9" answer makes it false even though the labels
    // already show dashes.
    labels.understood =
        MfdOccupiedHundredths(occupation).has_value() && MfdCapacityMegabytes(capacity).has_value();
    // ReadMfdPointers fills a separate MfdLabels; only its two pointer texts are copied, so the
    // occupation and capacity set above are kept.
    const MfdLabels pointers = ReadMfdPointers(turn);
    labels.lowPointer = pointers.lowPointer;
    labels.highPointer = pointers.highPointer;
    return labels;
}

MfdLabels ReadMfdPointers(LinkTurn& turn) {
    Link& link = turn.link();
    MfdLabels labels;
    labels.lowPointer = MfdPointerText(CmdKR11::ReadRegister(link, "105"));
    labels.highPointer = MfdPointerText(CmdKR11::ReadRegister(link, "106"));
    return labels;
}

}  // namespace toolkr
