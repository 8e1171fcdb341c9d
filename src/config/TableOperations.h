#pragma once

// Programming and reading single table entries, as the "Editar Dados" window and toolkr-cli
// do it. Widget-free: values in, messages through the session's Messages.

#include "config/TableSheet.h"

#include <QString>

namespace toolkr {

class Link;
class Session;

enum class SendOutcome {
    NotSent,   // no printer or bad input: the message was shown, nothing went out
    Refused,   // the printer refused: its message was shown
    Accepted,  // the printer accepted (or there was nothing to program)
};

// "Não existe impressora!" when no printer is connected.
bool requirePrinter(Session& session);

// Each send checks the printer and the input first; anything that goes out marks the fiscal
// window's code tables stale first, so its next document window reloads them.

// `rate` as typed ("18,00%", "18,00", "1800"); a rate starting with '/' programs nothing.
SendOutcome SendTaxRate(Session& session, const QString& number, const QString& rate, bool iss);
// Without the "-FP" switch the printer is first brought back to linking from method 02 on.
SendOutcome SendPaymentMethod(Session& session, const QString& number, const QString& name);
SendOutcome SendFirstLinkedPaymentMethod(Session& session, const QString& number);
SendOutcome SendReportName(Session& session, const QString& number, const QString& name);
SendOutcome SendTotalizerName(Session& session, const QString& number, const QString& name);

// Reads the sheet's table from the printer and fills the sheet: false when the printer did
// not answer. A tax sheet is then left with no rates; the name sheets get the empty names.
bool ReadTableSheet(Link& link, TableSheet& sheet);

}  // namespace toolkr
