#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace toolkr {

// One entry of a document window's list: the text shown and the printer code it selects.
struct CodedEntry {
    QString text;
    QString code;  // two digits

    bool operator==(const CodedEntry&) const = default;
};
using CodedList = std::vector<CodedEntry>;

// The tax entries every printer has, whatever its programmed rates: substitution, exemption
// and non-incidence, ICMS codes 17..22 and ISS codes 23..28.
CodedList fixedIcmsEntries();
CodedList fixedIssEntries();

// The code of the entry at `index` of a window list; a list with nothing selected (-1) sends
// the first entry's code. Nothing when the list is empty.
std::optional<QString> codeAt(const CodedList& list, int index);

// The printer's code tables as the document windows list them, loaded from the printer
// before a document window opens and reloaded after anything changed them.
struct FiscalTableLists {
    CodedList icms = fixedIcmsEntries();  // fixed "F1".."N2" (17..22), then the ICMS rates
    CodedList iss = fixedIssEntries();    // fixed "FS1".."NS2" (23..28), then the ISS rates
    CodedList nonLinkedPayments;
    CodedList linkedPayments;                 // the methods that allow a card receipt
    CodedList totalizers;                     // non-fiscal totalizers 3..20
    CodedList reports;                        // management reports
    QString decimals = QStringLiteral("32");  // register 139: quantity, then unit price

    // The decimals as numbers; a character that is no digit counts as 0.
    int quantityDecimals() const { return decimalAt(0); }
    int priceDecimals() const { return decimalAt(1); }

    bool operator==(const FiscalTableLists&) const = default;

  private:
    int decimalAt(qsizetype i) const {
        return i < decimals.size() && decimals[i].isDigit() ? decimals[i].digitValue() : 0;
    }
};

class FiscalTables {
  public:
    bool loaded() const { return loaded_; }
    // Programming and a new detection make the tables stale; the next document window reloads.
    void markStale() { loaded_ = false; }
    void setLoaded(FiscalTableLists lists) { setLists(std::move(lists), true); }
    // A loading that stopped half-way keeps what it had put in the lists, not loaded.
    void setLists(FiscalTableLists lists, bool loaded) {
        std::lock_guard lock(mutex_);
        lists_ = std::move(lists);
        loaded_ = loaded;
    }
    FiscalTableLists lists() const {
        std::lock_guard lock(mutex_);
        return lists_;
    }

  private:
    mutable std::mutex mutex_;
    FiscalTableLists lists_;
    std::atomic<bool> loaded_{false};
};

}  // namespace toolkr
