/*
 * Checks a taxpayer recording against the window's rules, then sends it to the printer in a fixed
 * order. recordingRefusal runs first: it asks its questions through Messages and names the field
 * to return to. RecordTaxpayer then works on the Link alone, pausing between commands on the
 * link's clock. Only the user recording and the configuration clear decide its result; the option
 * commands after them are sent without looking at their answers.
 */
#include "service/TaxpayerRecording.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "service/InterventionCommands.h"
#include "service/PrinterClockOperations.h"
#include "service/TaxpayerCommands.h"
#include "service/TaxpayerNumbers.h"
#include "service/UsrFile.h"

namespace toolkr {

namespace {

// Pauses between RecordTaxpayer's commands, in milliseconds, slept on the link's clock.
constexpr int kAfterRecordingMs = 500;
constexpr int kBeforeDecimalsMs = 500;
constexpr int kAfterOptionMs = 250;

// An empty text counts as blank too, since find_first_not_of then finds nothing.
bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// The options commands this recording sends. The printer options have their own; these
// copies keep the taxpayer recording free of the configuration windows' layer.
bool programDecimals(Link& link, char quantity, char value) {
    // Two bytes, the quantity's decimal count then the value's, sent as the characters the form
    // holds, such as '3' and '2'.
    return CmdKR11::ExchangeChecked(link, Frame::fs('M', 204)
                                              .byte(static_cast<std::uint8_t>(quantity))
                                              .byte(static_cast<std::uint8_t>(value)));
}

bool setCalculationMode(Link& link, bool truncation) {
    return CmdKR11::ExchangeChecked(link, Frame::fs('C', 223).byte(truncation ? '1' : '0'));
}

bool programCurrencySymbol(Link& link, const std::string& symbol) {
    return CmdKR11::ExchangeChecked(link, Frame::fs('M', 205).text(symbol, 2));
}

}  // namespace

std::string recordingRefusal(Messages& messages, const TaxpayerRecording& recording,
                             bool relaxedCnpj) {
    if (!cnpjValid(recording.cnpj, relaxedCnpj ? NumberCheck::Relaxed : NumberCheck::Normal)) {
        messages.error(QStringLiteral("CNPJ inválido!"), QStringLiteral("AVISO"));
        return "CNPJ";
    }
    const bool noIe = blank(recording.ie);
    const bool noIm = blank(recording.im);
    // Both blank is refused outright; one blank only asks, so a recording may go on with IE or IM
    // alone.
    if (noIe && noIm) {
        messages.error(QStringLiteral("Não é permitido IE e IM em branco!!"));
        return "IE";
    }
    if (noIe && !messages.ask(QStringLiteral("Campo IE em branco!\r\nContinua a gravação?"),
                              QStringLiteral("Aviso"))) {
        return "IE";
    }
    if (noIm && !messages.ask(QStringLiteral("Campo IM em branco!\r\nContinua a gravação?"),
                              QStringLiteral("Aviso"))) {
        return "IM";
    }
    // Counts bytes: the texts are Windows-1252, one byte per character.
    if (recording.password.size() != 8) {
        messages.error(QStringLiteral("Campo Senha Inválido"));
        return "Senha";
    }
    return {};
}

bool RecordTaxpayer(Link& link, const TaxpayerRecording& recording) {
    link.PurgePort();
    const bool oneHourBack =
        clockGoesOneHourBack(recording.daylightSaving, CmdKR11::ReadRegister(link, "108"));
    CmdKR11::SetPrinterClock(link, oneHourBack, false);

    const std::string data = recordingData(recording.cnpj, recording.ie, recording.im,
                                           recording.password, recording.gtCode, recording.state);
    // A refused user recording returns before the configuration is cleared, so a failed attempt
    // leaves the printer's settings as they were.
    if (!CmdKR11::RecordUser(link, data, recording.identified)) {
        return false;
    }
    link.clock().sleepMs(kAfterRecordingMs);
    if (!CmdKR11::ClearConfiguration(link, "ZZZZZZ")) {
        return false;
    }
    link.clock().sleepMs(kBeforeDecimalsMs);
    // From here on the answers are ignored: the user is recorded and the configuration cleared, so
    // the result is already true.
    programDecimals(link, recording.quantityDecimals, recording.valueDecimals);
    link.clock().sleepMs(kAfterOptionMs);
    if (recording.model == ModelKR11Usb || recording.model == ModelKR35L) {
        setCalculationMode(link, recording.truncation);
        link.clock().sleepMs(kAfterOptionMs);
    }
    // Only the register's first two characters are compared with the symbol; a shorter answer
    // differs, and then the symbol is sent.
    if (CmdKR11::ReadRegister(link, "095").substr(0, 2) != recording.currencySymbol) {
        programCurrencySymbol(link, recording.currencySymbol);
    }
    link.messages().notice(
        QStringLiteral("Usuário gravado!\r\nTodas as configurações da impressora (alíquotas, "
                       "FP,\r\nclichê, etc.) foram zeradas!"));
    return true;
}

}  // namespace toolkr
