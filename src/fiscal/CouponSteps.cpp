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

StepResult sent(bool accepted) {
    return accepted ? StepResult::Accepted : StepResult::Refused;
}

// The kind of the open document, or nothing after `noDocument` was shown.
std::optional<char> openDocument(Link& link, const QString& noDocument,
                                 bool forCancellation = false) {
    const char kind = OpenDocumentKind(link, forCancellation);
    if (kind == kNoDocument) {
        link.messages().error(noDocument);
        return std::nullopt;
    }
    return kind;
}

}  // namespace

std::optional<LinkTurn> printerReady(Link& link) {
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
    const std::optional<QString> code = codeAt(list, index);
    if (!code) {
        messages.error(QStringLiteral("Lista vazia: a programação da impressora não foi lida."));
        return std::nullopt;
    }
    return code->toStdString();
}

StepResult openCouponStep(Link& link, CmdKR11::OpeningMode mode,
                          const std::optional<ConsumerFields>& consumer, std::string& coo) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    CmdKR11::ConsumerData data;
    if (consumer) {
        const auto cpfCnpj = printerText(link.messages(), consumer->cpfCnpj);
        const auto name = cpfCnpj ? printerText(link.messages(), consumer->name) : std::nullopt;
        const auto address = name ? printerText(link.messages(), consumer->address) : std::nullopt;
        if (!address) {
            return StepResult::NotSent;
        }
        data = {*cpfCnpj, *name, *address};
    }
    return sent(CmdKR11::OpenCoupon(link, mode, data, coo));
}

StepResult sellItemStep(Link& link, const SaleRequest& sale) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    CmdKR11::SaleItem item{sale.taxCode,
                           sale.quantity,
                           sale.unitPrice,
                           sale.adjustment,
                           sale.oneLineDescription,
                           {},
                           {},
                           {}};
    const auto code = printerText(link.messages(), sale.code);
    const auto unit = code ? printerText(link.messages(), sale.unit) : std::nullopt;
    const auto description = unit ? printerText(link.messages(), sale.description) : std::nullopt;
    if (!description) {
        return StepResult::NotSent;
    }
    item.code = *code;
    item.unit = *unit;
    item.description = *description;

    if (sale.inmetroLegend && !CmdKR11::SetInmetroLegend(link)) {
        return StepResult::Refused;
    }
    const int model = link.printer().model();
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
    return sent(CmdKR11::Totalize(link, adjustment, *kind == kNonFiscalDocument, subtotal));
}

StepResult payStep(Link& link, const std::string& method, const std::string& value,
                   const QString& text, CmdKR11::Balance& balance) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    const std::optional<char> kind =
        openDocument(link, QStringLiteral("Não existe pagamento a efetuar!"));
    if (!kind) {
        return StepResult::NotSent;
    }
    const auto bytes = printerText(link.messages(), text);
    if (!bytes) {
        return StepResult::NotSent;
    }
    return sent(CmdKR11::Pay(link, method, value, *bytes, *kind == kNonFiscalDocument, balance));
}

StepResult reversePaymentStep(Link& link, const std::string& cancelled,
                              const std::string& replacement, const std::string& value,
                              const QString& text) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    const auto bytes = printerText(link.messages(), text);
    if (!bytes) {
        return StepResult::NotSent;
    }
    return sent(CmdKR11::ReversePayment(link, cancelled, replacement, value, *bytes));
}

StepResult closeStep(Link& link, bool additionalCoupon, int bitmap, const QString& message) {
    const std::optional<LinkTurn> turn = printerReady(link);
    if (!turn) {
        return StepResult::NotSent;
    }
    const std::optional<char> kind =
        openDocument(link, QStringLiteral("Não existe documento a finalizar!"));
    if (!kind) {
        return StepResult::NotSent;
    }
    const auto bytes = printerText(link.messages(), message);
    if (!bytes) {
        return StepResult::NotSent;
    }
    if (*kind == '1' || *kind == '5') {
        return sent(CmdKR11::CloseCoupon(link, additionalCoupon, bitmap, *bytes));
    }
    return sent(CmdKR11::CloseDocument(link, bitmap, *bytes));
}

}  // namespace toolkr
