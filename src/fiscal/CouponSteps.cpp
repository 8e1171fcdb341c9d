/*
 * Runs each coupon step in one order. First it converts the user's texts to printer bytes,
 * refusing before the printer is touched. It then takes the link's turn through printerReady and
 * keeps it in a local until the step returns. Where the step depends on it, it asks which document
 * is open. Last it sends the CmdKR11 command and maps the outcome to StepResult through sent,
 * reporting each failure on the link's messages.
 */
#include "fiscal/CouponSteps.h"

#include "fiscal/CancelCommands.h"
#include "fiscal/ClosingCommands.h"
#include "fiscal/ItemCommands.h"
#include "fiscal/OpenDocumentKind.h"
#include "fiscal/PrinterText.h"
#include "fiscal/TotalizeCommands.h"
#include "link/Link.h"
#include "platform/Messages.h"

namespace toolkr {

namespace {

// Maps a sender's bool, so any false, whether refusal or no answer, becomes Refused.
StepResult sent(bool accepted) {
    return accepted ? StepResult::Accepted : StepResult::Refused;
}

// The kind of the open document, or nothing after `noDocument` was shown.
std::optional<char> openDocument(Link& link, const QString& noDocument,
                                 bool forCancellation = false) {
    // forCancellation is passed through to OpenDocumentKind; only cancelStep sets it.
    const char kind = OpenDocumentKind(link, forCancellation);
    if (kind == kNoDocument) {
        link.messages().error(noDocument);
        return std::nullopt;
    }
    return kind;
}

std::optional<CmdKR11::ConsumerData> consumerData(const ConsumerFields& consumer,
                                                  QString& problem) {
    // All three are encoded with the default line-break handling; the first failure, in CPF/CNPJ,
    // name, address order, is the one reported.
    const FieldText fields[] = {encodeFieldText(consumer.cpfCnpj, QStringLiteral("CPF/CNPJ")),
                                encodeFieldText(consumer.name, QStringLiteral("Nome")),
                                encodeFieldText(consumer.address, QStringLiteral("Endereço"))};
    for (const FieldText& field : fields) {
        if (!field.ok()) {
            problem = field.problem;
            return std::nullopt;
        }
    }
    return CmdKR11::ConsumerData{fields[0].bytes, fields[1].bytes, fields[2].bytes};
}

// The sale's texts into `item`; false with the reason when one cannot be sent.
bool saleTexts(const SaleRequest& sale, CmdKR11::SaleItem& item, QString& problem) {
    const FieldText fields[] = {encodeFieldText(sale.code, QStringLiteral("Código")),
                                encodeFieldText(sale.unit, QStringLiteral("Unidade")),
                                encodeFieldText(sale.description, QStringLiteral("Descrição"))};
    for (const FieldText& field : fields) {
        if (!field.ok()) {
            problem = field.problem;
            return false;
        }
    }
    item.code = fields[0].bytes;
    item.unit = fields[1].bytes;
    item.description = fields[2].bytes;
    return true;
}

// Shared by the problem checks and the steps, so both name the field alike.
const QString kPaymentTextField = QStringLiteral("Texto");
const QString kMessageField = QStringLiteral("Mensagem");

}  // namespace

QString textProblem(const ConsumerFields& consumer) {
    QString problem;
    // Runs the step's own conversion and drops the data, so any text that passes here is also
    // accepted by the step.
    consumerData(consumer, problem);
    return problem;
}

QString textProblem(const SaleRequest& sale) {
    CmdKR11::SaleItem item;
    QString problem;
    saleTexts(sale, item, problem);
    return problem;
}

QString paymentTextProblem(const QString& text) {
    // Line breaks are allowed here, as in payStep and reversePaymentStep.
    return encodeFieldText(text, kPaymentTextField, LineBreaks::Allowed).problem;
}

QString closingMessageProblem(const QString& message) {
    // The same conversion that closeStep uses.
    return encodeFieldText(message, kMessageField, LineBreaks::Allowed).problem;
}

std::optional<LinkTurn> printerReady(Link& link) {
    // Checked in order: connection, then a playing macro, then the turn; the first failure shows
    // its message and returns nothing.
    if (!link.printer().connected()) {
        link.messages().error(QStringLiteral("Não existe impressora!"));
        return std::nullopt;
    }
    // The player owns the link while it sends a recorded sequence.
    if (link.MacroState() == MacroPlaying) {
        link.messages().error(QStringLiteral("Envio de seqüência de comandos em andamento!"));
        return std::nullopt;
    }
    return link.turnOrTell();
}

std::optional<std::string> chosenCode(Messages& messages, const CodedList& list, int index) {
    // codeAt returning nothing is taken as an empty list, and the message blames the unread
    // printer tables.
    const std::optional<QString> code = codeAt(list, index);
    if (!code) {
        messages.error(QStringLiteral("Lista vazia: a programação da impressora não foi lida."));
        return std::nullopt;
    }
    return code->toStdString();
}

StepResult openCouponStep(Link& link, CmdKR11::OpeningMode mode,
                          const std::optional<ConsumerFields>& consumer, std::string& coo) {
    // Without consumer fields the default ConsumerData is sent.
    CmdKR11::ConsumerData data;
    // Texts are converted before the printer check, so a bad text returns NotSent without taking
    // the link's turn.
    if (consumer) {
        QString problem;
        const std::optional<CmdKR11::ConsumerData> given = consumerData(*consumer, problem);
        if (!given) {
            link.messages().error(problem);
            return StepResult::NotSent;
        }
        data = *given;
    }
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    return sent(CmdKR11::OpenCoupon(link, mode, data, coo));
}

StepResult sellItemStep(Link& link, const SaleRequest& sale) {
    CmdKR11::SaleItem item{sale.taxCode,
                           sale.quantity,
                           sale.unitPrice,
                           sale.adjustment,
                           sale.oneLineDescription,
                           {},
                           {},
                           {}};
    // The item's code, unit and description come from here; a text that cannot be encoded stops
    // the step before the printer check.
    if (QString problem; !saleTexts(sale, item, problem)) {
        link.messages().error(problem);
        return StepResult::NotSent;
    }
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }

    // The settings go before the sale in this order: legend, calculation, decimals. The first
    // refused one returns Refused and the sale is not sent.
    if (sale.inmetroLegend && !CmdKR11::SetInmetroLegend(link)) {
        return StepResult::Refused;
    }
    const int model = link.printer().model();
    // On models other than KR-11 and KR-2400 a requested calculation is skipped without a message,
    // and the sale still goes.
    if (sale.calculation != 0 && (model == ModelKR11 || model == ModelKR2400) &&
        !CmdKR11::SetItemCalculation(link, sale.calculation)) {
        return StepResult::Refused;
    }
    if (sale.nextQuantityDecimals != 0 &&
        !CmdKR11::SetItemQuantityDecimals(link, sale.nextQuantityDecimals)) {
        return StepResult::Refused;
    }
    return sent(CmdKR11::SellItem(link, item));
}

StepResult adjustSoldItemStep(Link& link, const std::string& item, const Adjustment& adjustment) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    return sent(CmdKR11::AdjustSoldItem(link, item, adjustment));
}

StepResult cancelStep(Link& link, CancelTarget target, const std::string& item,
                      const std::string& quantity) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    // Passes forCancellation true; with no document the step stops as NotSent after the message.
    const std::optional<char> kind =
        openDocument(link, QStringLiteral("Não existe documento a cancelar!"), true);
    if (!kind) {
        return StepResult::NotSent;
    }
    const bool nonFiscal = *kind == kNonFiscalDocument;
    switch (target) {
        case CancelTarget::Item:
            return sent(CmdKR11::CancelItem(link, item, nonFiscal));
        case CancelTarget::ItemPart:
            // Checked here rather than left to the printer, so the step reports Refused with
            // nothing sent.
            if (nonFiscal) {
                link.messages().error(QStringLiteral("Operação inexistente!"));
                return StepResult::Refused;
            }
            return sent(CmdKR11::CancelItemPart(link, item, quantity));
        case CancelTarget::ItemAdjustment:
            return sent(CmdKR11::CancelItemAdjustment(link, item, nonFiscal));
        case CancelTarget::SubtotalSurcharge:
        case CancelTarget::SubtotalDiscount:
            return sent(CmdKR11::CancelSubtotalAdjustment(
                link, target == CancelTarget::SubtotalSurcharge, nonFiscal));
        case CancelTarget::Document:
            // Document falls out of the switch to the closing call, which also serves any value
            // outside the listed targets.
            break;
    }
    return sent(CmdKR11::CancelDocument(link, nonFiscal));
}

StepResult totalizeStep(Link& link, const Adjustment& adjustment, std::string& subtotal) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    const std::optional<char> kind =
        openDocument(link, QStringLiteral("Não existe documento a totalizar!"));
    if (!kind) {
        return StepResult::NotSent;
    }
    // Only the non-fiscal kind is distinguished; every other kind is treated as fiscal.
    return sent(CmdKR11::Totalize(link, adjustment, *kind == kNonFiscalDocument, subtotal));
}

StepResult payStep(Link& link, const std::string& method, const std::string& value,
                   const QString& text, CmdKR11::Balance& balance) {
    // The text is converted before the printer check, so a bad text never takes the link's turn.
    const auto bytes = printerText(link.messages(), text, kPaymentTextField, LineBreaks::Allowed);
    if (!bytes) {
        return StepResult::NotSent;
    }
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    const std::optional<char> kind =
        openDocument(link, QStringLiteral("Não existe pagamento a efetuar!"));
    if (!kind) {
        return StepResult::NotSent;
    }
    return sent(CmdKR11::Pay(link, method, value, *bytes, *kind == kNonFiscalDocument, balance));
}

StepResult reversePaymentStep(Link& link, const std::string& cancelled,
                              const std::string& replacement, const std::string& value,
                              const QString& text) {
    const auto bytes = printerText(link.messages(), text, kPaymentTextField, LineBreaks::Allowed);
    if (!bytes) {
        return StepResult::NotSent;
    }
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    // Unlike payStep, this step does not ask for an open document before sending.
    return sent(CmdKR11::ReversePayment(link, cancelled, replacement, value, *bytes));
}

StepResult closeStep(Link& link, bool additionalCoupon, int bitmap, const QString& message) {
    const auto bytes = printerText(link.messages(), message, kMessageField, LineBreaks::Allowed);
    if (!bytes) {
        return StepResult::NotSent;
    }
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    const std::optional<char> kind =
        openDocument(link, QStringLiteral("Não existe documento a finalizar!"));
    if (!kind) {
        return StepResult::NotSent;
    }
    // Kinds '1' and '5' close with the coupon closing and use additionalCoupon; every other kind
    // ignores that flag and uses CloseDocument.
    if (*kind == '1' || *kind == '5') {
        return sent(CmdKR11::CloseCoupon(link, additionalCoupon, bitmap, *bytes));
    }
    return sent(CmdKR11::CloseDocument(link, bitmap, *bytes));
}

}  // namespace toolkr
