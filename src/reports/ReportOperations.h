#pragma once

// The X reading and the Z reduction as the reports window, the command line and the tests
// run them.

#include <QDateTime>
#include <QString>

#include <string>
#include <string_view>

namespace toolkr {

class Link;
class Messages;
class LinkTurn;

// How a printed report went.
struct ReportResult {
    bool accepted = false;    // the printer took the command (otherwise its message was shown)
    bool printEnded = false;  // and then reported the end of printing
    bool ok() const { return accepted && printEnded; }
};

// True when a printer is connected; otherwise shows "Não existe impressora!".
bool PrinterPresent(Link& link);

// "Confirma a operação?..." with the title "REDUÇÃO Z": true unless the user says No.
bool ConfirmZReduction(Messages& messages);

// The moment of a Z reduction as the printer takes it: "ddmmyyhhmmss".
std::string ZReductionStamp(const QDateTime& moment);

// FS 'F' 235 '0'; when accepted, waits for the end of printing and pauses one second.
ReportResult RunXReading(LinkTurn& turn);

// FS 'F' 234 with the moment's stamp; when accepted, waits for the end of printing and
// pauses one second.
ReportResult RunZReduction(LinkTurn& turn, const QDateTime& moment);
// The same with the stamp made beforehand ("ddmmyyhhmmss", 12 digits; anything else is
// refused with a message and nothing is sent).
ReportResult RunZReduction(LinkTurn& turn, std::string_view stamp);

}  // namespace toolkr
