/*
 * Builds and sends the payment and payment-reversal frames. Pay refuses a text that is too long
 * before sending anything. It then reads the remaining balance from the accepted answer: a sign at
 * byte 9 and twelve digits after it.
 */
#include "fiscal/PaymentCommands.h"

#include "fiscal/FiscalExchange.h"
#include "fiscal/PrinterText.h"
#include "fiscal/TotalizeCommands.h"
#include "platform/Messages.h"

namespace CmdKR11 {

using namespace toolkr;

Frame PayFrame(std::string_view method, std::string_view value, std::string_view text,
               bool nonFiscal) {
    // 225 is the payment inside a non-fiscal coupon and 209 the payment inside a fiscal coupon.
    return Frame::fs('F', nonFiscal ? 225 : 209)
        .digits(method, 2)
        .digits(value, kDocumentAmountDigits)
        .endedText(text);
}

bool Pay(Link& link, std::string_view method, std::string_view value, std::string_view text,
         bool nonFiscal, Balance& balance) {
    // Unlike the reversal text, the payment text is refused rather than cut; the limit counts the
    // string's bytes.
    if (text.size() > kPaymentTextLength) {
        link.messages().error(QStringLiteral("Texto adicional com %1 caracteres: o máximo é %2.")
                                  .arg(text.size())
                                  .arg(kPaymentTextLength));
        return false;
    }
    const int count = sendAccepted(link, PayFrame(method, value, text, nonFiscal));
    if (count == 0) {
        return false;
    }
    // An answer of 9 bytes or fewer has no sign byte. Any byte other than '-' counts as '+', so a
    // short answer gives '+'.
    const std::uint8_t sign = count > 9 ? link.response()[9] : 0;
    balance.sign = sign == '-' ? '-' : '+';
    // The digits start at byte 10, right after the sign.
    balance.digits = answerDigits(link, count, 10, kDocumentAmountDigits);
    return true;
}

Frame ReversePaymentFrame(std::string_view cancelled, std::string_view replacement,
                          std::string_view value, std::string_view text) {
    return Frame::fs('F', 228)
        .digits(cancelled, 2)
        .digits(replacement, 2)
        .digits(value, kDocumentAmountDigits)
        .endedText(text.substr(0, kDocumentTextLimit));
}

bool ReversePayment(Link& link, std::string_view cancelled, std::string_view replacement,
                    std::string_view value, std::string_view text) {
    return sendAccepted(link, ReversePaymentFrame(cancelled, replacement, value, text)) != 0;
}

}  // namespace CmdKR11
