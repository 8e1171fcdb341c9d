/*
 * Turns the printer's tables into the lists shown in the windows, each entry being a display text
 * with a two-digit code. The code is the entry's 1-based position in the printer, so it survives
 * sorting. Names are ordered with a stable byte comparison and then filtered. Rates are kept only
 * when they start with a digit, and names only when listableName accepts them.
 */
#include "fiscal/FiscalTableBuilder.h"

#include "platform/Cp1252.h"

#include <algorithm>

namespace toolkr {

namespace {

struct Named {
    std::string name;  // as the printer holds it: the sort key
    int position;      // 1-based
};

QString twoDigits(int number) {
    // For example, 7 gives "07".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Plain character comparison of the printer's bytes; equal names keep their position order.
void sortByName(std::vector<Named>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Named& a, const Named& b) { return a.name < b.name; });
}

void appendListable(CodedList& list, const std::vector<Named>& entries) {
    for (const Named& entry : entries) {
        if (listableName(entry.name)) {
            // The name is converted from Cp1252 and trimmed only for display; sorting used the raw
            // bytes.
            list.push_back({fromCp1252(entry.name).trimmed(), twoDigits(entry.position)});
        }
    }
}

// The rate text: two digits, a comma, two digits and "%"; "////" gives "//,//%".
std::string rateText(const std::string& rate) {
    // For example, "0700" gives "07,00%", and "7" is padded to "7///" and gives "7/,//%".
    // Characters past the fourth are dropped.
    std::string digits = rate;
    digits.resize(4, '/');
    return digits.substr(0, 2) + ',' + digits.substr(2, 2) + '%';
}

}  // namespace

bool listableName(const std::string& name) {
    // A name shorter than five characters is checked over what it has. An empty name counts as
    // blank, so name[0] is never read for it.
    const std::string head = name.substr(0, 5);
    const bool blank = std::all_of(head.begin(), head.end(), [](char c) { return c == ' '; });
    return !blank && !name.empty() && static_cast<unsigned char>(name[0]) >= 32;
}

TaxLists buildTaxLists(const CmdKR11::TaxRates& rates) {
    std::vector<Named> icms;
    std::vector<Named> iss;
    for (std::size_t i = 0; i < rates.size(); ++i) {
        (rates[i].iss ? iss : icms).push_back({rateText(rates[i].rate), static_cast<int>(i + 1)});
    }
    TaxLists lists{fixedIcmsEntries(), fixedIssEntries()};
    for (auto [entries, list] : {std::pair{&icms, &lists.icms}, std::pair{&iss, &lists.iss}}) {
        sortByName(*entries);
        for (const Named& entry : *entries) {
            // rateText always yields six characters, so name[0] exists. An unprogrammed "////"
            // becomes "//,//%", which starts with '/' and is left out.
            if (entry.name[0] >= '0' && entry.name[0] <= '9') {
                list->push_back({QString::fromLatin1(entry.name), twoDigits(entry.position)});
            }
        }
    }
    return lists;
}

PaymentLists buildPaymentLists(const CmdKR11::PaymentMethods& methods) {
    std::vector<Named> nonLinked;
    std::vector<Named> linked;
    for (std::size_t i = 0; i < methods.names.size(); ++i) {
        const int index = static_cast<int>(i);
        (methods.linked(index) ? linked : nonLinked).push_back({methods.names[i], index + 1});
    }
    // Method 01 (cash) heads the non-linked list.
    const bool cashFirst = !nonLinked.empty() && nonLinked.front().position == 1;
    std::stable_sort(nonLinked.begin() + (cashFirst ? 1 : 0), nonLinked.end(),
                     [](const Named& a, const Named& b) { return a.name < b.name; });
    sortByName(linked);
    PaymentLists lists;
    appendListable(lists.nonLinked, nonLinked);
    appendListable(lists.linked, linked);
    return lists;
}

CodedList buildTotalizerList(const CmdKR11::TableNames& names) {
    std::vector<Named> entries;
    // Starting at index 2 skips positions 01 and 02, so the codes begin at "03".
    for (std::size_t i = 2; i < names.size(); ++i) {
        entries.push_back({names[i], static_cast<int>(i + 1)});
    }
    sortByName(entries);
    CodedList list;
    appendListable(list, entries);
    return list;
}

CodedList buildReportList(const CmdKR11::TableNames& names) {
    std::vector<Named> others;
    for (std::size_t i = 1; i < names.size(); ++i) {
        others.push_back({names[i], static_cast<int>(i + 1)});
    }
    sortByName(others);
    // Report 01 is placed first without sorting. listableName still applies to it, so an unlisted
    // 01 lets 02 onward lead.
    std::vector<Named> entries{{names[0], 1}};
    entries.insert(entries.end(), others.begin(), others.end());
    CodedList list;
    appendListable(list, entries);
    return list;
}

}  // namespace toolkr
