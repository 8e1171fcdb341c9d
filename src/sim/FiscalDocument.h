#pragma once

#include "sim/PrinterErrors.h"

// The coupon the simulated printer has open: a fiscal coupon (CF) or a non-fiscal coupon
// (CNF) with its items, discounts and surcharges, totalization and payments. Amounts are in
// cents; every operation answers the printer's error code (0 when accepted), never throws.
// Which document is open and the COO counter are the printer's, shared with its other
// documents (SimState::openDocument, SimState::nextCoo).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace toolkr::sim {

// A discount (negative) or surcharge (positive), by value in cents or by percentage in
// hundredths of a percent ("1250" is 12,50%).
struct DocumentAdjustment {
    bool surcharge = false;
    bool percentage = false;
    std::int64_t value = 0;

    // The signed amount in cents on `base` cents; a percentage is truncated.
    std::int64_t amountOn(std::int64_t base) const;
};

struct DocumentItem {
    std::string taxCode;
    std::int64_t quantity = 0;  // in `quantityDecimals`
    int quantityDecimals = 3;
    std::int64_t unitPrice = 0;  // in `priceDecimals`
    int priceDecimals = 2;
    bool rounded = false;  // rounding instead of truncation of the item's total
    std::string code;
    std::string unit;
    std::string description;

    std::int64_t gross = 0;       // cents
    std::int64_t adjustment = 0;  // signed cents
    bool hasAdjustment = false;
    bool cancelled = false;

    // quantity × unit price in cents, rounded or truncated.
    std::int64_t computeGross() const;
};

class FiscalDocument {
  public:
    enum class Phase { Selling, Totalized, Paying, Finishing };

    static constexpr char kNone = '0';
    static constexpr char kFiscal = '1';
    static constexpr char kNonFiscal = '2';
    static constexpr char kTicket = '5';  // passenger-ticket coupon
    static constexpr int kMaxItems = 999;

    // What the next item is sold with, set by the commands before it.
    struct NextItem {
        bool legend = false;       // INMETRO legend
        char calculation = 0;      // 'A' rounding, 'T' truncation, 0 the printer's default
        int quantityDecimals = 0;  // 2..5, 0 the printer's default
    };
    NextItem next;

    FiscalDocument() = default;

    char kind() const { return kind_; }
    Phase phase() const { return phase_; }
    const std::vector<DocumentItem>& items() const { return items_; }
    std::int64_t total() const { return total_; }
    std::int64_t paid() const;
    std::int64_t paidWith(int method) const;
    const std::map<int, std::int64_t>& payments() const { return payments_; }

    // A new coupon of `kind`; refused while one is open.
    int open(char kind);
    int sell(DocumentItem item, const DocumentAdjustment& adjustment);
    // An amount of `value` cents in the non-fiscal totalizer `totalizer` (named `name`) of a
    // non-fiscal coupon; it joins the coupon's items, so totalization and payment see it.
    int registerAmount(int totalizer, std::string name, std::int64_t value,
                       const DocumentAdjustment& adjustment);
    int adjustItem(int number, const DocumentAdjustment& adjustment);
    int cancelItem(int number);
    int cancelItemPart(int number, std::int64_t quantity);
    int cancelItemAdjustment(int number);
    // Closes the subtotal: `total` receives the amount to pay.
    int totalize(const DocumentAdjustment& adjustment, std::int64_t& total);
    int cancelSubtotalAdjustment(bool surcharge);
    // `balance` receives what is left to pay (negative: change).
    int pay(int method, std::int64_t value, std::int64_t& balance);
    int reversePayment(int cancelled, int replacement, std::int64_t value);
    int finish();
    void cancel();

  private:
    explicit FiscalDocument(char kind) : kind_(kind) {}

    // The item `number` (1-based) that can still change, or an error.
    int changeableItem(int number, DocumentItem*& item);
    std::int64_t subtotal() const;

    char kind_ = kNone;
    Phase phase_ = Phase::Selling;
    std::vector<DocumentItem> items_;
    DocumentAdjustment subtotalAdjustment_;
    bool hasSubtotalAdjustment_ = false;
    std::int64_t total_ = 0;
    std::map<int, std::int64_t> payments_;
};

}  // namespace toolkr::sim
