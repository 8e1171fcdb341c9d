#pragma once

// Recording the taxpayer into a printer in technical intervention mode ("Gravar"), widget-free.

#include <QString>

#include <string>

namespace toolkr {

class Link;
class Messages;

// What "Gravar" sends, as the form holds it (texts in Windows-1252 bytes).
struct TaxpayerRecording {
    std::string cnpj;  // 18 characters as shown
    std::string ie;
    std::string im;
    std::string password;  // 8 characters
    std::string gtCode;
    std::string state;  // the transport state, empty without "Modo Transporte"
    char quantityDecimals = '3';
    char valueDecimals = '2';
    bool truncation = false;
    std::string currencySymbol = " R";  // the hidden "Descric. Moeda" field
    bool daylightSaving = false;        // the main window's box
    int model = 0;
    bool identified = false;  // detection identified the printer: the state is sent
};

// The checks before anything is sent, in the window's order: the CNPJ ("CNPJ inválido!"),
// blank IE or IM (a question each; both blank refused) and the password's eight characters
// ("Campo Senha Inválido"). The name of the field to go back to, or empty when all passed.
std::string recordingRefusal(Messages& messages, const TaxpayerRecording& recording,
                             bool relaxedCnpj);

// The recording itself: the clock (one hour back in daylight saving while the printer's flag
// is off), the user, the configuration cleared, the decimals, the calculation mode (KR-11 USB
// and KR-35 L) and the currency symbol when it differs. True, after "Usuário gravado!...",
// when the printer recorded the user and cleared its configuration.
bool RecordTaxpayer(Link& link, const TaxpayerRecording& recording);

}  // namespace toolkr
