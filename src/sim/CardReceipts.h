#pragma once

// What the printer remembers for its card receipts ("Comprovante de Crédito e Débito"): the
// last fiscal coupon closed with what each payment method paid, and every card receipt
// emitted since, with its installments' copies, reprint and reversal.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace toolkr::sim {

struct CardReceiptRecord {
    int coo = 0;
    int method = 0;
    int installments = 1;
    int copies = 0;  // further installments' copies printed
    bool reprinted = false;
    bool reversed = false;
};

struct CardReceiptLedger {
    int couponCoo = 0;  // the last fiscal coupon closed; 0 when none
    std::map<int, std::int64_t> couponPayments;
    std::set<int> methodsWithReceipt;  // of that coupon
    // The coupon's COO or that of its last card receipt or reversal: a card receipt links only
    // while no other document took a COO since.
    int lastLinkedCoo = 0;
    std::vector<CardReceiptRecord> receipts;

    void couponClosed(int coo, std::map<int, std::int64_t> payments) {
        couponCoo = coo;
        couponPayments = std::move(payments);
        methodsWithReceipt.clear();
        lastLinkedCoo = coo;
    }
};

}  // namespace toolkr::sim
