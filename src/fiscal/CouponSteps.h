#pragma once

#include "link/LinkTurn.h"

// The steps of a coupon as the document windows and toolkr-cli run them: each checks that a
// printer is there, asks the printer what document is open where the step depends on it,
// sends its commands and reports through the link's messages. No widgets: the windows map
// their controls to these values.

#include "fiscal/Adjustment.h"
#include "fiscal/OpeningCommands.h"
#include "fiscal/PaymentCommands.h"
#include "session/FiscalTables.h"

#include <QString>

#include <optional>
#include <string>

namespace toolkr {

class Link;
class Messages;

// NotSent: stopped before the step's command (no printer, no document, bad input); Refused:
// the printer refused or did not answer, or the step does not exist for the open document;
// Accepted: the printer took it.
enum class StepResult { NotSent, Refused, Accepted };

// The link's turn for a step when a printer is connected, no recorded command sequence is
// being played on the link and no other operation holds it; otherwise shows why.
std::optional<LinkTurn> printerReady(Link& link);

// The code of a window list's entry at `index` (nothing selected: the first entry); a list
// left empty because the printer's tables were not read is refused with a message.
std::optional<std::string> chosenCode(Messages& messages, const CodedList& list, int index);

struct ConsumerFields {
    QString cpfCnpj;
    QString name;
    QString address;
};

// The first text of a step that cannot go into a frame, with the reason naming the field and
// the character; empty when all can. The steps refuse such a text before anything is sent;
// the command line refuses it as wrong usage.
QString textProblem(const ConsumerFields& consumer);
struct SaleRequest;
QString textProblem(const SaleRequest& sale);
QString paymentTextProblem(const QString& text);
QString closingMessageProblem(const QString& message);

// Opens a coupon; `consumer` empty sends no consumer data. On acceptance `coo` holds the
// coupon's number ("" when the answer did not carry it).
StepResult openCouponStep(Link& link, CmdKR11::OpeningMode mode,
                          const std::optional<ConsumerFields>& consumer, std::string& coo);

struct SaleRequest {
    std::string taxCode;    // two digits
    std::string quantity;   // 7 digits
    std::string unitPrice;  // 8 digits
    Adjustment adjustment;
    bool oneLineDescription = true;
    QString code;
    QString unit;
    QString description;
    // Settings for this item, sent before it in this order.
    bool inmetroLegend = false;
    char calculation = 0;           // 'A' rounding or 'T' truncation; 0 the printer's default
    char nextQuantityDecimals = 0;  // '2'..'5'; 0 the printer's default
};

// The settings the request asks for (the calculation only on the KR-11 and KR-2400), then the
// sale. A refused setting stops the sale.
StepResult sellItemStep(Link& link, const SaleRequest& sale);

StepResult adjustSoldItemStep(Link& link, const std::string& item, const Adjustment& adjustment);

enum class CancelTarget {
    Item,
    ItemPart,
    ItemAdjustment,
    SubtotalSurcharge,
    SubtotalDiscount,
    Document
};

// Needs an open document (register 046). A partial cancellation inside a non-fiscal coupon
// does not exist: "Operação inexistente!" and Refused, nothing sent.
StepResult cancelStep(Link& link, CancelTarget target, const std::string& item,
                      const std::string& quantity);

// Needs an open document (register 056). On acceptance `subtotal` holds 12 digits.
StepResult totalizeStep(Link& link, const Adjustment& adjustment, std::string& subtotal);

// Needs an open document. On acceptance `balance` holds what is left to pay.
StepResult payStep(Link& link, const std::string& method, const std::string& value,
                   const QString& text, CmdKR11::Balance& balance);

StepResult reversePaymentStep(Link& link, const std::string& cancelled,
                              const std::string& replacement, const std::string& value,
                              const QString& text);

// Needs an open document: a fiscal or passenger-ticket coupon closes with the coupon closing
// (and its additional coupon), any other document with the general one.
StepResult closeStep(Link& link, bool additionalCoupon, int bitmap, const QString& message);

}  // namespace toolkr
