/*
 * Carries the options and the header between the record and the option tabs. putTabValues copies
 * the tabs into a record for saving, and fillTabValues copies a record back into the tabs for
 * importing. Both take the printer model, which decides how the cut type is written and read. The
 * address holds CR LF in the record and LF in the tabs.
 */
#include "config/ConfigValues.h"

namespace toolkr {

namespace {

// Drops every trailing character at or below space, so a trailing CR LF or other control character
// goes along with the spaces; leading and inner ones stay.
QString trimmedEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] <= QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

}  // namespace

void putTabValues(const ConfigTabValues& values, int model, ConfigRecord& record) {
    record.applicationName = values.config1.applicationName;
    record.currencySingular = values.config1.currencyNames[0];
    record.currencyPlural = values.config1.currencyNames[1];
    record.fractionSingular = values.config1.currencyNames[2];
    record.fractionPlural = values.config1.currencyNames[3];
    record.storeId = values.config1.storeId;

    const Config2Values& c2 = values.config2;
    record.issqnDiscount = c2.issqnDiscount;
    record.oneLineDescription = c2.oneLineDescription;
    record.quantityZeros = c2.quantityZeros;
    record.valueZero = c2.valueZero;
    record.earlyHeader = c2.earlyHeader;
    record.linesBetweenDocuments = c2.separation;
    record.guillotine = c2.guillotine;
    record.guillotineLines = c2.cutLines;
    // Models 1 to 3 always store '0', whatever the partial cut box says; any other model stores
    // '2' for a partial cut and '1' otherwise.
    record.cutType = model >= 1 && model <= 3 ? '0' : (c2.partialCut ? '2' : '1');

    record.companyName = values.header.company;
    record.tradeName = values.header.trade;
    QString address = values.header.address;
    // Turning CR LF into LF first keeps a line break that is already CR LF from becoming CR CR LF
    // in the next step: "a\r\nb\nc" ends as "a\r\nb\r\nc".
    address.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    address.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    record.address = address;
}

void fillTabValues(const ConfigRecord& record, int model, ConfigTabValues& values) {
    values.config1.applicationName = trimmedEnd(record.applicationName);
    values.config1.currencyNames = {
        trimmedEnd(record.currencySingular), trimmedEnd(record.currencyPlural),
        trimmedEnd(record.fractionSingular), trimmedEnd(record.fractionPlural)};
    values.config1.storeId = record.storeId;

    Config2Values& c2 = values.config2;
    c2.issqnDiscount = record.issqnDiscount;
    c2.oneLineDescription = record.oneLineDescription;
    c2.quantityZeros = record.quantityZeros;
    c2.valueZero = record.valueZero;
    c2.earlyHeader = record.earlyHeader;
    c2.separation = record.linesBetweenDocuments;
    c2.guillotine = record.guillotine;
    c2.cutLines = record.guillotineLines;
    // For models below 4 the partial cut box keeps its cleared value.
    if (model >= 4) {
        c2.partialCut = record.cutType == '2';
    }

    values.header.company = trimmedEnd(record.companyName);
    values.header.trade = trimmedEnd(record.tradeName);
    // Trimming before converting removes a trailing CR LF, so the tab gets no empty last line.
    QString address = trimmedEnd(record.address);
    address.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    values.header.address = address;
}

}  // namespace toolkr
