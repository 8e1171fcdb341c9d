#pragma once

// The steps of the non-fiscal documents as their windows and toolkr-cli run them: an amount
// in a non-fiscal totalizer, the cash withdrawal and supply, the card receipt and the
// management report. Like the coupon steps each checks that a printer is there and holds the
// link's turn, refuses a text that cannot go into a frame before anything is sent, and
// reports through the link's messages.

#include "fiscal/CouponSteps.h"
#include "fiscal/NonFiscalCommands.h"
#include "link/CmdKR11.h"

#include <QString>

#include <optional>
#include <string>

namespace toolkr {

StepResult nonFiscalItemStep(Link& link, const std::string& totalizer, const std::string& value,
                             const Adjustment& adjustment);

// `text` is the free text with its lines ended by CR LF; the printer takes its first 619 bytes.
StepResult cashMovementStep(Link& link, CmdKR11::CashMovement movement, const std::string& value,
                            const QString& text);
QString freeTextProblem(const QString& text);

struct CardReceiptRequest {
    std::string method;        // two digits, a linked payment method
    std::string installments;  // two digits
    std::string coo;           // six digits, the fiscal coupon's
    std::string value;         // 12 digits
    std::optional<ConsumerFields> consumer;
};

// On acceptance `ccdCoo` holds the card receipt's COO.
StepResult emitCardReceiptStep(Link& link, const CardReceiptRequest& request, std::string& ccdCoo);

// Prints a free text in the open card receipt or management report, then waits for the print
// to end. An empty text sends nothing (NotSent, no message). `bitmap` is '0' for none or
// '1'..'5'.
StepResult cardReceiptTextStep(Link& link, const QString& text, char bitmap,
                               const CmdKR11::PrintEndPolling& polling = {});
StepResult closeCardReceiptStep(Link& link);
StepResult cardReceiptCopyStep(Link& link, const std::optional<ConsumerFields>& consumer);
StepResult reprintCardReceiptStep(Link& link);

// The reversal of the card receipt `ccdCoo`; on acceptance `reversalCoo` holds the reversal's
// COO, and once its print has ended it is closed. Refused when the close is refused or the
// print never ends.
StepResult reverseCardReceiptStep(Link& link, const std::string& ccdCoo,
                                  const std::optional<ConsumerFields>& consumer,
                                  std::string& reversalCoo,
                                  const CmdKR11::PrintEndPolling& polling = {});

// The management report `code` (two digits); on acceptance `coo` holds its COO.
StepResult openManagementReportStep(Link& link, const std::string& code, std::string& coo);
StepResult managementReportTextStep(Link& link, const QString& text, char bitmap,
                                    const CmdKR11::PrintEndPolling& polling = {});
StepResult closeManagementReportStep(Link& link);

// The bitmap digit of the windows' "Bitmap Promocional": '0' when unchecked, the digit when
// it is 1..5, else '1'.
char promotionalBitmap(bool checked, const QString& digit);

}  // namespace toolkr
