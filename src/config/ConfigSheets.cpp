/*
 * Moves the configuration record's tax, payment, report and totalizer tables between a record and
 * the four grids of ConfigSheets. Row k of each grid is entry k - 1 of the record's array, since
 * the grids count from 1. putSheets reads each row's kFlagColumn and kValueColumn cells into the
 * record. fillSheets writes them back through the sheet's cell formatters and expects grids
 * already cleared, because a blank payment name leaves its cell as it was.
 */
#include "config/ConfigSheets.h"

namespace toolkr {

namespace {

// Type and flag cells carry their letter at index 4, so a cell shorter than five characters gives
// the fallback, which both callers pass as 'N'.
char fifthCharacter(const QString& cell, char otherwise) {
    return cell.size() >= 5 ? static_cast<char>(cell[4].toLatin1()) : otherwise;
}

// Takes the cell by value because it rewrites spaces as '0' before slicing. Characters 0-1 and 3-4
// are joined, skipping the separator at index 2: " 7,00%" becomes "07,00%" and gives "0700", and
// "//,//%" gives "////". A cell under five characters counts as an empty slot.
std::string rateOf(QString cell) {
    cell.replace(QLatin1Char(' '), QLatin1Char('0'));
    if (cell.size() < 5) {
        return "////";
    }
    return (cell.left(2) + cell.mid(3, 2)).toStdString();
}

}  // namespace

void putSheets(const ConfigSheets& sheets, ConfigRecord& record) {
    for (int k = 1; k <= kConfigTaxRates; ++k) {
        ConfigTaxRate& tax = record.taxRates[static_cast<std::size_t>(k - 1)];
        tax.type = fifthCharacter(sheets.taxRates.cell(k, kFlagColumn), 'N');
        tax.rate = rateOf(sheets.taxRates.cell(k, kValueColumn));
    }
    for (int k = 1; k <= kConfigNames; ++k) {
        const auto entry = static_cast<std::size_t>(k - 1);
        ConfigPaymentMethod& method = record.paymentMethods[entry];
        method.flag = fifthCharacter(sheets.paymentMethods.cell(k, kFlagColumn), 'N');
        method.name = sheets.paymentMethods.cell(k, kValueColumn);
        record.reportNames[entry] = sheets.reportNames.cell(k, kValueColumn);
        record.totalizerNames[entry] = sheets.totalizerNames.cell(k, kValueColumn);
    }
}

void fillSheets(const ConfigRecord& record, ConfigSheets& sheets) {
    for (int k = 1; k <= kConfigTaxRates; ++k) {
        const ConfigTaxRate& tax = record.taxRates[static_cast<std::size_t>(k - 1)];
        sheets.taxRates.cell(k, kFlagColumn) = typeCell(tax.type == 'S');
        sheets.taxRates.cell(k, kValueColumn) = rateCell(tax.rate);
    }
    bool linkedSeen = false;
    for (int k = 1; k <= kConfigNames; ++k) {
        const auto entry = static_cast<std::size_t>(k - 1);
        const ConfigPaymentMethod& method = record.paymentMethods[entry];
        sheets.paymentMethods.cell(k, kFlagColumn) = flagCell(method.flag == 'V');
        // Only the lowest-numbered 'V' entry sets firstLinked, as two digits (entry 3 gives "03");
        // later 'V' entries only set their own flag cell.
        if (method.flag == 'V' && !linkedSeen) {
            linkedSeen = true;
            sheets.paymentMethods.firstLinked = twoDigits(k);
        }
        if (!isBlankName(method.name)) {
            sheets.paymentMethods.cell(k, kValueColumn) = method.name;
        }
        sheets.reportNames.cell(k, kValueColumn) = record.reportNames[entry];
        sheets.totalizerNames.cell(k, kValueColumn) = record.totalizerNames[entry];
    }
}

}  // namespace toolkr
