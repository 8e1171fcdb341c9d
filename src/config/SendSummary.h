#pragma once

// What a configuration run did, in words: the window's summary and the command line's lines
// say it the same way.

#include "config/SendConfiguration.h"

#include <QStringList>

namespace toolkr {

// "enviado", "recusado", "ignorado", "não enviado".
QString outcomeText(ItemOutcome outcome);
// "ok", "recusado", "interrompido", "não enviado".
QString endText(SendEnd end);

// One line per item, "FP07: enviado", "RG02: recusado (038 - ...)"; a run of neighbours with
// one outcome and one reason shares a line ("FP08 a FP20: ignorado (em branco)"). Without
// `withSent` the items that went in are left out.
QStringList itemLines(const std::vector<SendItem>& items, bool withSent);

// The whole summary of "Enviar Dados": how the run ended and where, the counts, a model
// family notice, the items, and the steps that were never reached.
QString sendSummaryText(const SendReport& report);

}  // namespace toolkr
