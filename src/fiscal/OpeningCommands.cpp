/*
 * Builds and sends the coupon-opening frame. OpenCoupon first checks each consumer field against
 * its length limit, then sends the frame, then takes the COO out of the accepted answer. A field
 * that is too long stops the call before anything is sent.
 */
#include "fiscal/OpeningCommands.h"

#include "fiscal/DocumentCommandCodes.h"
#include "fiscal/FiscalExchange.h"
#include "platform/Messages.h"

namespace CmdKR11 {

using namespace toolkr;

namespace {

using Code::kOpenFiscalCoupon;
using Code::kOpenNonFiscalCoupon;
// In the answer, the COO takes bytes 9 to 14.
constexpr std::size_t kCooOffset = 9;
constexpr std::size_t kCooLength = 6;

// Returns true when the text fits. Otherwise it reports the field, the byte length and the limit:
// a 31-byte name against 30 gives "Nome com 31 caracteres: o máximo é 30.".
bool fits(Messages& messages, const std::string& text, std::size_t limit, const char* field) {
    if (text.size() <= limit) {
        return true;
    }
    messages.error(QStringLiteral("%1 com %2 caracteres: o máximo é %3.")
                       .arg(QString::fromUtf8(field))
                       .arg(text.size())
                       .arg(limit));
    return false;
}

}  // namespace

Frame OpenCouponFrame(OpeningMode mode, const ConsumerData& consumer) {
    return Frame::fs('F',
                     mode == OpeningMode::FiscalCoupon ? kOpenFiscalCoupon : kOpenNonFiscalCoupon)
        .endedText(consumer.cpfCnpj)
        .endedText(consumer.name)
        .endedText(consumer.address);
}

bool OpenCoupon(Link& link, OpeningMode mode, const ConsumerData& consumer, std::string& coo) {
    Messages& messages = link.messages();
    // The checks stop at the first field that is too long, so only one message is shown.
    if (!fits(messages, consumer.cpfCnpj, kCpfCnpjLength, "CPF/CNPJ") ||
        !fits(messages, consumer.name, kConsumerNameLength, "Nome") ||
        !fits(messages, consumer.address, kConsumerAddressLength, "Endereço")) {
        return false;
    }
    const int count = sendAccepted(link, OpenCouponFrame(mode, consumer));
    if (count == 0) {
        return false;
    }
    // count, the size of the accepted answer, lets answerDigits give "" when the answer does not
    // reach the COO.
    coo = answerDigits(link, count, kCooOffset, kCooLength);
    return true;
}

}  // namespace CmdKR11
