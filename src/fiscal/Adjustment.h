#pragma once

#include <string>

namespace toolkr {

class Frame;

enum class AdjustmentKind { None, Surcharge, Discount };

// A discount or surcharge as the windows choose it: kind, by value or by percentage, and the
// amount's digits (the value's digits, or four percentage digits such as "1250" for 12,50%).
struct Adjustment {
    AdjustmentKind kind = AdjustmentKind::None;
    bool percentage = false;
    std::string digits;
};

// The type character of the printer: surcharge "3" by value, "2" by percentage; discount "1"
// by value, "0" by percentage; none "1" (a discount of zero).
char adjustmentType(const Adjustment& adjustment);

// Appends the type character and the value field of `width` digits: the value's digits, or
// the four percentage digits followed by zeros, or all zeros for none. Digits that are not
// digits or do not fit fail the frame.
void appendAdjustment(Frame& frame, const Adjustment& adjustment, int width);

}  // namespace toolkr
