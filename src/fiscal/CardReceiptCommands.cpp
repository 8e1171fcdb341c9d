/*
 * Builds and sends the card receipt (CCD) commands. Each command has a frame builder that needs no
 * link, and a sender that passes the frame to sendAccepted and treats a count of zero as refusal.
 * Emission, copy and reversal all end with the same consumer texts. ConsumerFits checks those
 * texts against their field lengths before anything is built or sent. Emission and reversal then
 * read the new document's COO from the answer through sendForCoo.
 */
#include "fiscal/CardReceiptCommands.h"

#include "fiscal/DocumentCommandCodes.h"
#include "fiscal/FiscalExchange.h"
#include "link/ManagementReportCommands.h"
#include "platform/Messages.h"

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr std::size_t kCooOffset = 9;
constexpr std::size_t kCooLength = 6;

// Always appends CPF/CNPJ, then name, then address, each ended, and returns the frame so a builder
// can end its chain with it.
Frame& appendConsumer(Frame& frame, const ConsumerData& consumer) {
    return frame.endedText(consumer.cpfCnpj).endedText(consumer.name).endedText(consumer.address);
}

// Counts the std::string's bytes, not characters. A 20-byte name against a limit of 15 shows "Nome
// com 20 caracteres: o máximo é 15." and returns false.
bool fits(Messages& messages, const std::string& text, std::size_t limit, const QString& field) {
    if (text.size() <= limit) {
        return true;
    }
    messages.error(QStringLiteral("%1 com %2 caracteres: o máximo é %3.")
                       .arg(field)
                       .arg(text.size())
                       .arg(limit));
    return false;
}

// Sends a frame that opens a document and takes its COO from the answer.
bool sendForCoo(Link& link, const Frame& frame, std::string& coo) {
    const int count = sendAccepted(link, frame);
    // On refusal `coo` is left as it was, so callers must not read it after false.
    if (count == 0) {
        return false;
    }
    coo = answerDigits(link, count, kCooOffset, kCooLength);
    return true;
}

}  // namespace

// The && chain stops at the first overlong field, so only one message is shown and the later
// fields go unchecked.
bool ConsumerFits(Messages& messages, const ConsumerData& consumer) {
    return fits(messages, consumer.cpfCnpj, kCpfCnpjLength, QStringLiteral("CPF/CNPJ")) &&
           fits(messages, consumer.name, kConsumerNameLength, QStringLiteral("Nome")) &&
           fits(messages, consumer.address, kConsumerAddressLength, QStringLiteral("Endereço"));
}

Frame EmitCardReceiptFrame(const CardReceipt& receipt) {
    Frame frame = Frame::fs('F', Code::kCardReceipt);
    frame.digits(receipt.method, 2)
        .digits(receipt.installments, 2)
        .digits(receipt.coo, 6)
        .digits(receipt.value, kCardReceiptAmountDigits);
    return appendConsumer(frame, receipt.consumer);
}

bool EmitCardReceipt(Link& link, const CardReceipt& receipt, std::string& ccdCoo) {
    // Checking first means an overlong text sends nothing and leaves ccdCoo unchanged.
    return ConsumerFits(link.messages(), receipt.consumer) &&
           sendForCoo(link, EmitCardReceiptFrame(receipt), ccdCoo);
}

std::vector<Frame> CardReceiptTextFrames(std::string_view text, char bitmap) {
    return PrefixedTextFrames(Code::kCardReceiptText, text, bitmap);
}

bool PrintCardReceiptText(Link& link, std::string_view text, char bitmap) {
    // All pieces are built before the first is sent, so a refusal midway leaves the earlier pieces
    // already sent.
    for (const Frame& frame : CardReceiptTextFrames(text, bitmap)) {
        if (sendAccepted(link, frame) == 0) {
            return false;
        }
    }
    return true;
}

Frame CloseCardReceiptFrame() {
    return Frame::fs('F', Code::kCloseCardReceipt);
}

bool CloseCardReceipt(Link& link) {
    return sendAccepted(link, CloseCardReceiptFrame()) != 0;
}

Frame CardReceiptCopyFrame(const ConsumerData& consumer) {
    Frame frame = Frame::fs('F', Code::kCardReceiptCopy);
    return appendConsumer(frame, consumer);
}

bool PrintCardReceiptCopy(Link& link, const ConsumerData& consumer) {
    return ConsumerFits(link.messages(), consumer) &&
           sendAccepted(link, CardReceiptCopyFrame(consumer)) != 0;
}

Frame ReprintCardReceiptFrame() {
    return Frame::fs('F', Code::kReprintCardReceipt);
}

bool ReprintCardReceipt(Link& link) {
    return sendAccepted(link, ReprintCardReceiptFrame()) != 0;
}

Frame ReverseCardReceiptFrame(std::string_view ccdCoo, const ConsumerData& consumer) {
    Frame frame = Frame::fs('F', Code::kCardReceiptFollowUp);
    frame.digits(ccdCoo, 6);
    return appendConsumer(frame, consumer);
}

bool ReverseCardReceipt(Link& link, std::string_view ccdCoo, const ConsumerData& consumer,
                        std::string& reversalCoo) {
    return ConsumerFits(link.messages(), consumer) &&
           sendForCoo(link, ReverseCardReceiptFrame(ccdCoo, consumer), reversalCoo);
}

}  // namespace CmdKR11
