#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

namespace toolkr {

// One entry of a document window's list: the text shown and the printer code it selects.
struct CodedEntry {
    QString text;
    QString code;  // two digits
};

// The printer's code tables as the document windows list them, loaded from the printer
// before a document window opens and reloaded after anything changed them.
struct FiscalTableLists {
    std::vector<CodedEntry> icms;           // fixed "F1".."N2" (17..22), then the ICMS rates
    std::vector<CodedEntry> iss;            // fixed "FS1".."NS2" (23..28), then the ISS rates
    std::vector<CodedEntry> nonLinkedPayments;
    std::vector<CodedEntry> linkedPayments;
    std::vector<CodedEntry> totalizers;     // non-fiscal totalizers 3..20
    std::vector<CodedEntry> reports;        // management reports
    QString decimals = QStringLiteral("32");  // register 139: quantity, then unit price
};

class FiscalTables {
public:
    bool loaded() const { return loaded_; }
    // Programming and a new detection make the tables stale; the next document window reloads.
    void markStale() { loaded_ = false; }
    void setLoaded(FiscalTableLists lists) {
        std::lock_guard lock(mutex_);
        lists_ = std::move(lists);
        loaded_ = true;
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
