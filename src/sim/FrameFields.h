#pragma once

// Reading the fields of a document frame as the printer does, and writing the numbers of its
// answers: shared by the command families of the printer's documents.

#include "sim/FiscalDocument.h"
#include "sim/Request.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolkr::sim {

// Reads a frame's fields in order; any field that is missing or malformed marks it bad.
class Fields {
  public:
    explicit Fields(const Request& request) : text_(request.paramText()) {}

    std::optional<std::int64_t> number(std::size_t width) {
        const std::string_view field = take(width);
        if (field.size() != width) {
            return fail();
        }
        std::int64_t value = 0;
        for (const char c : field) {
            if (c < '0' || c > '9') {
                return fail();
            }
            value = value * 10 + (c - '0');
        }
        return value;
    }
    std::string text(std::size_t width) {
        const std::string_view field = take(width);
        if (field.size() != width) {
            bad_ = true;
        }
        return std::string(field);
    }
    // A variable-length text ended by 255.
    std::string endedText() {
        const std::size_t end = text_.find('\xFF', pos_);
        if (end == std::string_view::npos) {
            bad_ = true;
            return {};
        }
        std::string field(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return field;
    }
    // Nothing left and nothing malformed.
    bool complete() const { return !bad_ && pos_ == text_.size(); }

  private:
    std::string_view take(std::size_t width) {
        const std::string_view field = text_.substr(std::min(pos_, text_.size()), width);
        pos_ += width;
        return field;
    }
    std::nullopt_t fail() {
        bad_ = true;
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    bool bad_ = false;
};

inline std::string digits(std::int64_t value, int width) {
    std::string text = std::to_string(value < 0 ? -value : value);
    return std::string(static_cast<std::size_t>(width) -
                           std::min(text.size(), static_cast<std::size_t>(width)),
                       '0') +
           text;
}

// Type character and value field of a discount or surcharge; nothing when malformed. A
// percentage is the field's first four digits.
inline std::optional<DocumentAdjustment> adjustment(Fields& fields, std::size_t width) {
    const std::string type = fields.text(1);
    const std::string value = fields.text(width);
    if (type.size() != 1 || type[0] < '0' || type[0] > '3' || value.size() != width ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    DocumentAdjustment result;
    result.surcharge = type[0] >= '2';
    result.percentage = type[0] == '0' || type[0] == '2';
    result.value = std::stoll(result.percentage ? value.substr(0, 4) : value);
    return result;
}

}  // namespace toolkr::sim
