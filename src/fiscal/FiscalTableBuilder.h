#pragma once

// How the document windows list the printer's tables: pure functions from the tables as read
// to the lists with their codes.

#include "config/TableCommands.h"
#include "session/FiscalTables.h"

namespace toolkr {

struct TaxLists {
    CodedList icms;
    CodedList iss;
};

// The fixed entries, then the programmed rates of each kind in ascending order of their text
// ("07,00%" before "18,00%"), each with its printer position. Empty slots are left out.
TaxLists buildTaxLists(const CmdKR11::TaxRates& rates);

struct PaymentLists {
    CodedList nonLinked;  // method 01 first, the others by name
    CodedList linked;     // by name
};
PaymentLists buildPaymentLists(const CmdKR11::PaymentMethods& methods);

// Non-fiscal totalizers 03..20 by name (01 and 02 are the printer's withdrawal and supply).
CodedList buildTotalizerList(const CmdKR11::TableNames& names);
// Management report 01 first, then 02..20 by name.
CodedList buildReportList(const CmdKR11::TableNames& names);

// Whether a table name makes a list entry: its first five characters are not all spaces and
// its first character is printable.
bool listableName(const std::string& name);

}  // namespace toolkr
