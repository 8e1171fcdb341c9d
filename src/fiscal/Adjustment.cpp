/*
 * Converts an Adjustment into the type character and fixed-width amount field a printer frame
 * carries.
 */
#include "fiscal/Adjustment.h"

#include "link/Frame.h"

namespace toolkr {

namespace {
constexpr int kPercentageDigits = 4;
}

char adjustmentType(const Adjustment& adjustment) {
    switch (adjustment.kind) {
        case AdjustmentKind::Surcharge:
            return adjustment.percentage ? '2' : '3';
        case AdjustmentKind::Discount:
            return adjustment.percentage ? '0' : '1';
        case AdjustmentKind::None:
            break;
    }
    return '1';
}

// With a percentage of "1250" and a width of 12, the field is "1250" followed by eight zeros; with
// no adjustment it is type '1' and twelve zeros, a zero discount by value.
void appendAdjustment(Frame& frame, const Adjustment& adjustment, int width) {
    frame.byte(static_cast<std::uint8_t>(adjustmentType(adjustment)));
    if (adjustment.kind == AdjustmentKind::None) {
        frame.digits("", width);
    } else if (adjustment.percentage) {
        frame.digits(adjustment.digits, kPercentageDigits).digits("", width - kPercentageDigits);
    } else {
        frame.digits(adjustment.digits, width);
    }
}

}  // namespace toolkr
