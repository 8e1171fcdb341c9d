#pragma once

// The status reading as --json shows it, each named bit under a stable English key.

#include "detection/StatusReading.h"

#include <QJsonObject>

namespace toolkr {

// {"nibbles": "A0000000000000", "bits": {"mit": true, ...}, "lastFiscalRecord": ISO 8601 or
// the printer's text, "cnpj", "ie", "im"}. `cabinet` false leaves out the cabinet bit, as the
// status window hides that lamp.
QJsonObject statusJson(const StatusReading& reading, bool cabinet);

}  // namespace toolkr
