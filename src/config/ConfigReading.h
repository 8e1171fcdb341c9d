#pragma once

// The printer's configuration read into a configuration file's record: the four tables,
// "Configurações 1" and 2 and the header, as "Ler Todos Impr." and "Salvar Dados" would
// give them. `config save` writes it; `config diff` compares it.

#include "config/ConfigRecord.h"

#include <QString>

namespace toolkr {

class Link;

// False, with the reason in `problem`, when the printer did not answer a reading. The ECF
// number is "001" as "Salvar Dados" writes it; the model family is the printer's.
bool ReadConfigRecord(Link& link, ConfigRecord& record, QString& problem);

}  // namespace toolkr
