#pragma once

// The configuration file's tables as the "Editar Dados" grids show them: saving takes the
// cells into a record, importing fills the grids from one.

#include "config/ConfigRecord.h"
#include "config/TableSheet.h"

namespace toolkr {

struct ConfigSheets {
    TableSheet taxRates = newSheet(TableKind::TaxRates);
    TableSheet paymentMethods = newSheet(TableKind::PaymentMethods);
    TableSheet reportNames = newSheet(TableKind::ReportNames);
    TableSheet totalizerNames = newSheet(TableKind::TotalizerNames);
};

// The grids into the record's tables: the type and flag are the cells' fifth characters, a
// rate cell gives its four digits (spaces as '0') or "////", names go as they are.
void putSheets(const ConfigSheets& sheets, ConfigRecord& record);

// The record's tables into grids already cleared: type and flag cells, rate cells
// ("////" gives "//,//%"), the first 'V' sets "1a. FP Vinc", a payment name blank in its
// first ten characters leaves its cell, report and totalizer names as stored.
void fillSheets(const ConfigRecord& record, ConfigSheets& sheets);

}  // namespace toolkr
