#include "config/TableCommands.h"

#include "config/TableInput.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "platform/Messages.h"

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

// Shows why the value cannot be sent; true when there is nothing to say.
bool accepted(Link& link, const QString& problem) {
    if (!problem.isEmpty()) {
        link.messages().error(problem);
        return false;
    }
    return true;
}

// FS 'C' `code` with an entry number and its fifteen-character name.
bool programName(Link& link, std::uint8_t code, std::string_view number, std::string_view name) {
    if (!accepted(link, tableNumberProblem(number, kTableNameCount)) ||
        !accepted(link, tableNameProblem(name))) {
        return false;
    }
    return ExchangeChecked(link,
                           Frame::fs('C', code).digits(number, 2).text(name, kTableNameWidth));
}

}  // namespace

bool ProgramTaxRate(Link& link, std::string_view number, char type, std::string_view rate) {
    if (!accepted(link, tableNumberProblem(number, kTaxRateCount)) ||
        !accepted(link, taxRateProblem(rate))) {
        return false;
    }
    if (type != '0' && type != '1') {
        link.messages().error(
            QStringLiteral("Tipo de alíquota inválido: use 0 (ICMS) ou 1 (ISS)."));
        return false;
    }
    if (rate.front() == '/') {
        return true;  // no rate typed: nothing to program
    }
    return ExchangeChecked(
        link,
        Frame::fs('C', 202).digits(number, 2).byte(static_cast<std::uint8_t>(type)).raw(rate));
}

bool ProgramPaymentMethod(Link& link, std::string_view number, std::string_view name) {
    return programName(link, 203, number, name);
}

bool SetFirstLinkedPaymentMethod(Link& link, std::string_view number) {
    if (!accepted(link, tableNumberProblem(number, kTableNameCount))) {
        return false;
    }
    return ExchangeChecked(link, Frame::fs('M', 206).digits(number, 2));
}

bool ProgramReportName(Link& link, std::string_view number, std::string_view name) {
    return programName(link, 205, number, name);
}

bool ProgramTotalizerName(Link& link, std::string_view number, std::string_view name) {
    return programName(link, 204, number, name);
}

bool ReadTaxRates(Link& link, TaxRates& rates) {
    const int count = readTableRegister(link, "125");
    for (std::size_t i = 0; i < rates.size(); ++i) {
        rates[i] = taxRateFrom(
            answerField(link, count, kTextStart + i * kTaxRateSlotSize, kTaxRateSlotSize));
    }
    return count > 0;
}

std::optional<int> ReadNonLinkedCount(Link& link) {
    const std::string text = ReadRegister(link, "133");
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

bool ReadPaymentMethods(Link& link, PaymentMethods& methods) {
    const std::optional<int> nonLinked = ReadNonLinkedCount(link);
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
