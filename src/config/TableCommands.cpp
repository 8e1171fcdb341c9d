#include "config/TableCommands.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"

#include <algorithm>
#include <optional>

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr std::size_t kTextStart = 5;  // register text starts at answer byte 5
constexpr std::size_t kTaxRateSlotSize = 5;
constexpr std::size_t kRateDigits = 4;
constexpr std::uint8_t kUnprogrammed = 0xFF;  // an entry the printer never wrote

bool isDigit(std::uint8_t c) {
    return c >= '0' && c <= '9';
}

// FS 'R' 200 for a table register: the answer in the response buffer, its byte count.
int readTableRegister(Link& link, std::string_view number) {
    return link.exchange(Frame::fs('R', 200).digits(number, 3), WaitDefault);
}

// The `size` bytes of the answer at `offset`, or nothing when the answer ended before them.
const std::uint8_t* answerField(Link& link, int count, std::size_t offset, std::size_t size) {
    if (count <= 0 || offset + size > static_cast<std::size_t>(count) ||
        offset + size > link.response().size()) {
        return nullptr;
    }
    return link.response().data() + offset;
}

TaxRate taxRateFrom(const std::uint8_t* slot) {
    TaxRate rate;
    if (slot == nullptr) {
        return rate;
    }
    rate.iss = slot[0] != '0' && slot[0] != kUnprogrammed;
    const std::uint8_t* digits = slot + 1;
    // An unprogrammed slot starts with 0xFF; anything else that is not four digits cannot be
    // shown as a rate either, and reads as an empty slot.
    if (std::all_of(digits, digits + kRateDigits, isDigit)) {
        rate.rate.assign(reinterpret_cast<const char*>(digits), kRateDigits);
    }
    return rate;
}

// One name of a table answer: 15 spaces when unprogrammed or missing; a name cut short by a
// zero byte is padded with spaces so that every name keeps its 15 characters.
std::string nameFrom(const std::uint8_t* field) {
    const auto width = static_cast<std::size_t>(kTableNameWidth);
    std::string name(width, ' ');
    if (field == nullptr || field[0] == kUnprogrammed) {
        return name;
    }
    const auto* end = std::find(field, field + width, std::uint8_t{0});
    std::copy(field, end, name.begin());
    return name;
}

// A table of twenty names read from `number`: false when nothing arrived, the names then
// being empty.
bool readNames(Link& link, std::string_view number, TableNames& names) {
    const int count = readTableRegister(link, number);
    const auto width = static_cast<std::size_t>(kTableNameWidth);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = nameFrom(answerField(link, count, kTextStart + i * width, width));
    }
    return count > 0;
}

// Register 133: two digits, the number of payment methods that are not linked (0..20).
std::optional<int> nonLinkedCount(const std::string& text) {
    if (text.size() < 2 || !isDigit(static_cast<std::uint8_t>(text[0])) ||
        !isDigit(static_cast<std::uint8_t>(text[1]))) {
        return std::nullopt;
    }
    const int count = (text[0] - '0') * 10 + (text[1] - '0');
    if (count > kTableNameCount) {
        return std::nullopt;
    }
    return count;
}

}  // namespace

bool ReadTaxRates(Link& link, TaxRates& rates) {
    const int count = readTableRegister(link, "125");
    for (std::size_t i = 0; i < rates.size(); ++i) {
        rates[i] = taxRateFrom(
            answerField(link, count, kTextStart + i * kTaxRateSlotSize, kTaxRateSlotSize));
    }
    return count > 0;
}

bool ReadPaymentMethods(Link& link, PaymentMethods& methods) {
    const std::optional<int> nonLinked = nonLinkedCount(ReadRegister(link, "133"));
    // Without a usable register 133 the usual split stands: only method 01 is not linked.
    methods.nonLinkedCount = nonLinked.value_or(1);
    const bool namesRead = readNames(link, "126", methods.names);
    return nonLinked.has_value() && namesRead;
}

bool ReadReportNames(Link& link, TableNames& names) {
    return readNames(link, "128", names);
}

bool ReadTotalizerNames(Link& link, TableNames& names) {
    return readNames(link, "127", names);
}

}  // namespace CmdKR11
