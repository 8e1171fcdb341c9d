#pragma once

// Reading and sending the option tabs, as the "Editar Dados" window and toolkr-cli do it.
// Widget-free: values in and out, messages through the session's Messages. Every send checks
// the printer and the texts first and holds the link's turn; the reads run under the
// caller's turn and leave the values untouched where the printer did not answer.

#include "config/OptionValues.h"
#include "config/TableOperations.h"

#include <QString>

namespace toolkr {

class Link;
class Session;

// "Erro ao ler programação da IF!", shown when a read found a silent printer.
QString optionReadProblem();

// Each read fills `values` and returns false at the first register that did not come (the
// values read until then are kept, the others stay as they were).
bool ReadConfig1(Link& link, int model, Config1Values& values);
bool ReadConfig2(Link& link, int model, Config2Values& values);
bool ReadHeaderValues(Link& link, int model, HeaderValues& values);
bool ReadOperatorValues(Link& link, OperatorValues& values);

// "Configurações 1".
SendOutcome SendApplicationName(Session& session, const QString& name);
SendOutcome SendCurrencyNames(Session& session, const std::array<QString, 4>& names);
SendOutcome SendStoreId(Session& session, const QString& id);
// The three above in turn, whatever each answers.
SendOutcome SendConfig1(Session& session, const Config1Values& values);
SendOutcome SendCalculationMode(Session& session, bool truncation);

// "Configurações 2". The printing options stop after a refused ISSQN discount.
SendOutcome SendPrintingOptions(Session& session, const Config2Values& values);
SendOutcome SendDocumentSettings(Session& session, const Config2Values& values);
// Reads register 108 first and sends only a change.
SendOutcome SendDaylightSaving(Session& session, bool on);
// The decimals as coerced into `values`; when accepted and no currency symbol is programmed
// yet, " R" is sent and `values.symbolMissing` cleared.
SendOutcome SendDecimals(Session& session, Config2Values& values);
SendOutcome SendCurrencySymbol(Session& session, const QString& symbol);

// "Editor de Clichê": "Clichê inválido!" for an empty company name or address.
SendOutcome SendHeader(Session& session, const HeaderValues& values);

// "Operador/Code Page".
SendOutcome SendOperator(Session& session, const QString& name);
SendOutcome SendEmulation(Session& session, char emulation, char codePage);

}  // namespace toolkr
