/*
 * Wraps each non-fiscal document command in a step. Texts are converted to printer bytes before
 * the printer's turn is taken, so a bad text sends nothing. The step then sends the command and
 * maps the outcome to StepResult. NotSent means nothing went out, Refused means the printer said
 * no, and Accepted means it took the command. The helpers consumerBytes, printTextStep and
 * simpleStep hold the common order, which the individual steps reuse.
 */
#include "fiscal/DocumentSteps.h"

#include "fiscal/CardReceiptCommands.h"
#include "fiscal/PrinterText.h"
#include "link/Link.h"
#include "link/ManagementReportCommands.h"
#include "platform/Messages.h"

namespace toolkr {

namespace {

StepResult sent(bool accepted) {
    return accepted ? StepResult::Accepted : StepResult::Refused;
}

// This one label goes both to printerText in the steps and to encodeFieldText in freeTextProblem,
// so a window's check and the steps apply the same rules.
const QString kFreeTextField = QStringLiteral("Texto");

// The consumer texts as bytes (all empty when none are given); nothing after a message when
// one cannot go into a frame.
std::optional<CmdKR11::ConsumerData> consumerBytes(Messages& messages,
                                                   const std::optional<ConsumerFields>& consumer) {
    // Having no consumer is not a failure: the frame gets empty texts. Only nullopt stops the
    // step.
    if (!consumer) {
        return CmdKR11::ConsumerData{};
    }
    const auto cpf = printerText(messages, consumer->cpfCnpj, QStringLiteral("CPF/CNPJ"));
    // Each field is converted only when the one before it succeeded, so the conversion stops at
    // the first field that fails.
    const auto name =
        cpf ? printerText(messages, consumer->name, QStringLiteral("Nome")) : std::nullopt;
    const auto address =
        name ? printerText(messages, consumer->address, QStringLiteral("Endereço")) : std::nullopt;
    if (!address) {
        return std::nullopt;
    }
    // A converted address implies that the CPF/CNPJ and name were converted too.
    return CmdKR11::ConsumerData{*cpf, *name, *address};
}

// Sends a text block (FS 'F' 213 or 231) and waits for its print to end.
template <typename Print>
StepResult printTextStep(Link& link, const QString& text, const CmdKR11::PrintEndPolling& polling,
                         Print print) {
    // An empty text returns here, before any conversion, message or turn.
    if (text.isEmpty()) {
        return StepResult::NotSent;
    }
    const auto bytes = printerText(link.messages(), text, kFreeTextField, LineBreaks::Allowed);
    if (!bytes) {
        return StepResult::NotSent;
    }
    // The turn stays alive until the step returns, so it covers both the send and the wait for the
    // print to end.
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    if (!print(*bytes)) {
        return StepResult::Refused;
    }
    // The step counts as Accepted once the printer took the text, whatever WaitPrintEnd returns.
    CmdKR11::WaitPrintEnd(link, polling);
    return StepResult::Accepted;
}

// Runs `send` only when the printer is ready and holds the turn. The lambdas capture by reference,
// so outputs such as ccdCoo are written straight into the caller's strings.
template <typename Send>
StepResult simpleStep(Link& link, Send send) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    return sent(send());
}

}  // namespace

StepResult nonFiscalItemStep(Link& link, const std::string& totalizer, const std::string& value,
                             const Adjustment& adjustment) {
    return simpleStep(
        link, [&] { return CmdKR11::RegisterNonFiscal(link, totalizer, value, adjustment); });
}

QString freeTextProblem(const QString& text) {
    return encodeFieldText(text, kFreeTextField, LineBreaks::Allowed).problem;
}

StepResult cashMovementStep(Link& link, CmdKR11::CashMovement movement, const std::string& value,
                            const QString& text) {
    // The text is converted before the turn is taken; unlike in printTextStep, an empty text is
    // still sent.
    const auto bytes = printerText(link.messages(), text, kFreeTextField, LineBreaks::Allowed);
    if (!bytes) {
        return StepResult::NotSent;
    }
    return simpleStep(link, [&] { return CmdKR11::MoveCash(link, movement, value, *bytes); });
}

StepResult emitCardReceiptStep(Link& link, const CardReceiptRequest& request, std::string& ccdCoo) {
    // A consumer text that cannot be converted stops the step before the printer is asked.
    const auto consumer = consumerBytes(link.messages(), request.consumer);
    if (!consumer) {
        return StepResult::NotSent;
    }
    const CmdKR11::CardReceipt receipt{request.method, request.installments, request.coo,
                                       request.value, *consumer};
    return simpleStep(link, [&] { return CmdKR11::EmitCardReceipt(link, receipt, ccdCoo); });
}

StepResult cardReceiptTextStep(Link& link, const QString& text, char bitmap,
                               const CmdKR11::PrintEndPolling& polling) {
    return printTextStep(link, text, polling, [&](const std::string& bytes) {
        return CmdKR11::PrintCardReceiptText(link, bytes, bitmap);
    });
}

StepResult closeCardReceiptStep(Link& link) {
    return simpleStep(link, [&] { return CmdKR11::CloseCardReceipt(link); });
}

StepResult cardReceiptCopyStep(Link& link, const std::optional<ConsumerFields>& consumer) {
    const auto bytes = consumerBytes(link.messages(), consumer);
    if (!bytes) {
        return StepResult::NotSent;
    }
    return simpleStep(link, [&] { return CmdKR11::PrintCardReceiptCopy(link, *bytes); });
}

StepResult reprintCardReceiptStep(Link& link) {
    return simpleStep(link, [&] { return CmdKR11::ReprintCardReceipt(link); });
}

StepResult reverseCardReceiptStep(Link& link, const std::string& ccdCoo,
                                  const std::optional<ConsumerFields>& consumer,
                                  std::string& reversalCoo,
                                  const CmdKR11::PrintEndPolling& polling) {
    const auto bytes = consumerBytes(link.messages(), consumer);
    if (!bytes) {
        return StepResult::NotSent;
    }
    // The reversal runs three stages under one turn: reverse, wait for the print to end, then
    // close. Whichever stage fails makes the step Refused.
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    if (!CmdKR11::ReverseCardReceipt(link, ccdCoo, *bytes, reversalCoo)) {
        return StepResult::Refused;
    }
    // The reversal prints by itself; it is closed once its print has ended.
    if (!CmdKR11::WaitPrintEnd(link, polling)) {
        // When the print does not end, no close is sent.
        return StepResult::Refused;
    }
    return sent(CmdKR11::CloseCardReceipt(link));
}

StepResult openManagementReportStep(Link& link, const std::string& code, std::string& coo) {
    return simpleStep(link, [&] { return CmdKR11::OpenManagementReport(link, code, &coo); });
}

StepResult managementReportTextStep(Link& link, const QString& text, char bitmap,
                                    const CmdKR11::PrintEndPolling& polling) {
    return printTextStep(link, text, polling, [&](const std::string& bytes) {
        return CmdKR11::PrintManagementText(link, bytes, bitmap);
    });
}

StepResult closeManagementReportStep(Link& link) {
    return simpleStep(link, [&] { return CmdKR11::CloseManagementReport(link); });
}

char promotionalBitmap(bool checked, const QString& digit) {
    if (!checked) {
        return CmdKR11::kNoBitmap;
    }
    const int value = digit.trimmed().toInt();
    // For example, "3" gives '3', while " 7", an empty text or letters give '1', because toInt
    // then yields 7 or 0.
    return value >= 1 && value <= 5 ? static_cast<char>('0' + value) : '1';
}

}  // namespace toolkr
