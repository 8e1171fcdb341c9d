/*
 * Keeps the state of one open coupon as a plain value that moves through the phases Selling,
 * Totalized, Paying and Finishing. Items enter only while selling, through sell (registerAmount
 * builds an item and hands it to sell). totalize fixes the total, and pay moves the phase on to
 * finishing once the paid sum reaches it. open, finish and cancel replace the whole object with a
 * fresh one, so no earlier items, payments or next-item settings outlive a coupon.
 */
#include "sim/FiscalDocument.h"

#include <numeric>

namespace toolkr::sim {

namespace {

// Multiplies up from 1, so an exponent of zero or below gives 1.
std::int64_t powerOfTen(int exponent) {
    std::int64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

}  // namespace

// The percentage is in hundredths of a percent: 1250 on a base of 2000 gives 2000*1250/10000 =
// 250, and a discount turns that into -250.
std::int64_t DocumentAdjustment::amountOn(std::int64_t base) const {
    const std::int64_t amount = percentage ? base * value / 10000 : value;
    return surcharge ? amount : -amount;
}

// The product carries quantityDecimals + priceDecimals places, and the extra places beyond two are
// dropped. Quantity 1500 at 3 places times price 199 at 2 places gives 298500 with 3 extra places,
// so 298 truncated or (298500+500)/1000 = 299 rounded.
std::int64_t DocumentItem::computeGross() const {
    const std::int64_t exact = quantity * unitPrice;
    const int extra = quantityDecimals + priceDecimals - 2;  // beyond the cents
    if (extra <= 0) {
        return exact * powerOfTen(-extra);
    }
    const std::int64_t divisor = powerOfTen(extra);
    return rounded ? (exact + divisor / 2) / divisor : exact / divisor;
}

std::int64_t FiscalDocument::paid() const {
    return std::accumulate(payments_.begin(), payments_.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
}

std::int64_t FiscalDocument::paidWith(int method) const {
    const auto found = payments_.find(method);
    return found == payments_.end() ? 0 : found->second;
}

// A fiscal coupon already open gives kCfOpen, and any other open kind gives kCnfOpen. Otherwise
// the whole object is rebuilt, including payments and next.
int FiscalDocument::open(char kind) {
    if (kind_ == kFiscal) {
        return kCfOpen;
    }
    if (kind_ != kNone) {
        return kCnfOpen;
    }
    *this = FiscalDocument{kind};
    return kDocumentOk;
}

// The checks run in order, so the first failing rule names the error, and the item is kept only
// when all of them pass.
int FiscalDocument::sell(DocumentItem item, const DocumentAdjustment& adjustment) {
    if (phase_ != Phase::Selling) {
        return kAlreadyTotalized;
    }
    if (items_.size() >= static_cast<std::size_t>(kMaxItems)) {
        return kItemLimit;
    }
    if (item.quantity == 0 || item.unitPrice == 0) {
        return kPriceOrQuantityZero;
    }
    if (item.description.empty()) {
        return kDescriptionMissing;
    }
    if (item.unit.find_first_not_of(' ') == std::string::npos) {
        return kUnitBlank;
    }
    item.gross = item.computeGross();
    if (adjustment.value != 0) {
        item.adjustment = adjustment.amountOn(item.gross);
        // A discount must leave the item above zero: on gross 500, a discount of 500 is refused
        // and 499 is accepted. A surcharge is positive, so it always passes.
        if (-item.adjustment >= item.gross) {
            return kAdjustmentOverGross;
        }
        item.hasAdjustment = true;
    }
    items_.push_back(std::move(item));
    // The settings for the next item apply to one sale only, so they are cleared once that item is
    // kept.
    next = {};
    return kDocumentOk;
}

int FiscalDocument::registerAmount(int totalizer, std::string name, std::int64_t value,
                                   const DocumentAdjustment& adjustment) {
    if (value == 0) {
        return kOperationValueZero;
    }
    DocumentItem item;
    item.taxCode = std::to_string(totalizer);
    // Quantity 1000 at the default 3 places is one unit, and the price has 2 places, so
    // computeGross gives back exactly `value` cents.
    item.quantity = 1000;
    item.unitPrice = value;
    item.unit = "un";
    item.description = std::move(name);
    return sell(std::move(item), adjustment);
}

// `item` is set whenever the number is in range, even for a cancelled item. Callers stop on any
// nonzero answer.
int FiscalDocument::changeableItem(int number, DocumentItem*& item) {
    if (phase_ != Phase::Selling) {
        return kAlreadyTotalized;
    }
    if (number < 1 || number > static_cast<int>(items_.size())) {
        return kItemNotSold;
    }
    item = &items_[static_cast<std::size_t>(number - 1)];
    return item->cancelled ? kItemCancelled : kDocumentOk;
}

int FiscalDocument::adjustItem(int number, const DocumentAdjustment& adjustment) {
    DocumentItem* item = nullptr;
    if (const int error = changeableItem(number, item)) {
        return error;
    }
    if (item->hasAdjustment) {
        return kItemHasAdjustment;
    }
    if (adjustment.value == 0) {
        return kAdjustmentZero;
    }
    const std::int64_t amount = adjustment.amountOn(item->gross);
    if (-amount >= item->gross) {
        return kAdjustmentOverGross;
    }
    item->adjustment = amount;
    item->hasAdjustment = true;
    return kDocumentOk;
}

int FiscalDocument::cancelItem(int number) {
    DocumentItem* item = nullptr;
    if (const int error = changeableItem(number, item)) {
        return error;
    }
    item->cancelled = true;
    return kDocumentOk;
}

int FiscalDocument::cancelItemPart(int number, std::int64_t quantity) {
    DocumentItem* item = nullptr;
    if (const int error = changeableItem(number, item)) {
        return error;
    }
    if (quantity <= 0) {
        return kOperationValueZero;
    }
    if (quantity >= item->quantity) {
        return kPartNotBelowTotal;
    }
    // The remaining quantity stays at 1 or more, because a part equal to the whole was refused
    // above.
    item->quantity -= quantity;
    item->gross = item->computeGross();
    return kDocumentOk;
}

int FiscalDocument::cancelItemAdjustment(int number) {
    DocumentItem* item = nullptr;
    if (const int error = changeableItem(number, item)) {
        return error;
    }
    if (!item->hasAdjustment) {
        return kItemWithoutAdjustment;
    }
    item->adjustment = 0;
    item->hasAdjustment = false;
    return kDocumentOk;
}

// Cancelled items count for nothing, and each other item counts with its signed adjustment.
std::int64_t FiscalDocument::subtotal() const {
    std::int64_t sum = 0;
    for (const DocumentItem& item : items_) {
        if (!item.cancelled) {
            sum += item.gross + item.adjustment;
        }
    }
    return sum;
}

int FiscalDocument::totalize(const DocumentAdjustment& adjustment, std::int64_t& total) {
    if (phase_ != Phase::Selling) {
        return kAlreadyTotalized;
    }
    const std::int64_t sum = subtotal();
    if (sum == 0) {
        return kGrossZero;
    }
    // A zero value gives an amount of 0 and leaves no subtotal adjustment recorded. With a sum of
    // 1000 and a 10% discount (value 1000), the amount is -100 and the total is 900.
    const std::int64_t amount = adjustment.amountOn(sum);
    if (-amount >= sum) {
        return kAdjustmentOverSubtotal;
    }
    subtotalAdjustment_ = adjustment;
    hasSubtotalAdjustment_ = adjustment.value != 0;
    total_ = sum + amount;
    phase_ = Phase::Totalized;
    total = total_;
    return kDocumentOk;
}

int FiscalDocument::cancelSubtotalAdjustment(bool surcharge) {
    if (phase_ != Phase::Totalized) {
        return kNotTotalizing;
    }
    // Only the kind that was applied can be cancelled: the surcharge flag must match it.
    if (!hasSubtotalAdjustment_ || subtotalAdjustment_.surcharge != surcharge) {
        return kSubtotalWithoutAdjustment;
    }
    hasSubtotalAdjustment_ = false;
    subtotalAdjustment_ = {};
    total_ = subtotal();
    return kDocumentOk;
}

int FiscalDocument::pay(int method, std::int64_t value, std::int64_t& balance) {
    if (phase_ != Phase::Totalized && phase_ != Phase::Paying) {
        return kNotPaying;
    }
    if (value == 0) {
        return kOperationValueZero;
    }
    // Payments add up per method. With a total of 900, paying 1000 leaves a balance of -100
    // (change), and the coupon moves to Finishing.
    payments_[method] += value;
    balance = total_ - paid();
    phase_ = balance <= 0 ? Phase::Finishing : Phase::Paying;
    return kDocumentOk;
}

int FiscalDocument::reversePayment(int cancelled, int replacement, std::int64_t value) {
    if (phase_ != Phase::Paying && phase_ != Phase::Finishing) {
        return kNotPaying;
    }
    if (cancelled == replacement) {
        return kSameMethod;
    }
    if (value == 0) {
        return kOperationValueZero;
    }
    if (paidWith(cancelled) < value) {
        return kPaymentUnknown;
    }
    // The value only moves between methods, so the paid sum and the balance stay as they were.
    payments_[cancelled] -= value;
    payments_[replacement] += value;
    return kDocumentOk;
}

int FiscalDocument::finish() {
    if (phase_ != Phase::Finishing) {
        return kNotFinishing;
    }
    // Finishing leaves the same empty state as cancelling: kind kNone, with no items or payments.
    cancel();
    return kDocumentOk;
}

void FiscalDocument::cancel() {
    *this = FiscalDocument{};
}

}  // namespace toolkr::sim
