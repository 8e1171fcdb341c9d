#pragma once

// The configuration file's options and header as the option tabs of "Editar Dados" hold
// them: "Salvar Dados" takes the tabs' values into a record, "Importar Dados" puts a record's
// into the tabs.

#include "config/ConfigRecord.h"
#include "config/OptionValues.h"

namespace toolkr {

struct ConfigTabValues {
    Config1Values config1;
    Config2Values config2;
    HeaderValues header;  // address lines separated by '\n'
};

// The record's options and header from the tabs; the cut type by `model` ('0' for models 1
// to 3, else '2' for "Corte Parcial", '1' for "Corte Total"); the address joined by CR LF.
void putTabValues(const ConfigTabValues& values, int model, ConfigRecord& record);

// Over tabs already cleared: texts without trailing spaces and control characters, the store
// identification and the two-digit fields as stored, the flags from bit 0, the cut for
// models 4 and above. What the file does not hold (daylight saving, decimals, the
// calculation mode) keeps its cleared value.
void fillTabValues(const ConfigRecord& record, int model, ConfigTabValues& values);

}  // namespace toolkr
