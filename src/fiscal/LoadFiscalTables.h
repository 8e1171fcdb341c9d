#pragma once

namespace toolkr {

class FiscalTables;
class Link;

// Reads the printer's tax rates, payment methods, non-fiscal totalizer and management report
// names and decimals into `tables`, for the document windows to list. Does nothing while the
// tables are loaded or no printer is connected. When the tax rates do not come, the lists
// keep only the fixed tax entries, the tables stay stale and "Erro ao ler programação da IF!"
// is shown. None of the reads goes into a macro being recorded. True when the tables are
// loaded afterwards.
bool LoadFiscalTables(Link& link, FiscalTables& tables);

}  // namespace toolkr
