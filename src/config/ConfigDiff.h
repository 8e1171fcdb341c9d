#pragma once

// Two configurations compared as importing them would show them: one line per field that
// differs. Version, model family, reserved bytes and ECF number are not compared.

#include "config/ConfigRecord.h"

#include <QStringList>

namespace toolkr {

// `Formas de Pagamento FP07: impressora "PIX" | arquivo "CHEQUE"`; empty when they agree.
QStringList diffConfigRecords(const ConfigRecord& printer, const ConfigRecord& file, int model);

}  // namespace toolkr
