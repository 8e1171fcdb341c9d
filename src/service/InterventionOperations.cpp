/*
 * Holds the intervention window's helpers, free of widgets. They build the clearing mask and the
 * status line. After the ECF-number or clearing command succeeds, they read registers back into
 * the link's shared printer state through PrinterInfo updates. A refused command returns false
 * before any register is read.
 */
#include "service/InterventionOperations.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "platform/Messages.h"
#include "service/InterventionCommands.h"

#include <algorithm>
#include <cctype>

namespace toolkr {

namespace {

// Register 107 carries the ECF number in its first three characters; register 083 carries the
// firmware in six digits.
constexpr std::size_t kEcfNumberLength = 3;
constexpr std::size_t kFirmwareDigits = 6;
// The linked payment method restored after a clearing when the user does not choose one.
const char* const kFirstLinkedAfterClearing = "02";

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Register 083 read into the printer state: "010300" is "01.03.00" and 10300. An answer
// that is not six digits leaves the state as it was.
void readFirmware(Link& link) {
    // substr keeps a shorter answer whole, so the size test turns it away, e.g. "0103" leaves the
    // state unchanged.
    const std::string digits = CmdKR11::ReadRegister(link, "083").substr(0, kFirmwareDigits);
    if (digits.size() != kFirmwareDigits || !allDigits(digits)) {
        return;
    }
    link.printer().update([&digits](PrinterInfo& info) {
        info.firmwareText =
            digits.substr(0, 2) + '.' + digits.substr(2, 2) + '.' + digits.substr(4, 2);
        // stoi cannot throw here because all six characters are digits: "010300" gives 10300.
        info.firmwareVersion = std::stoi(digits);
    });
}

void readEcfNumber(Link& link) {
    // Unlike the firmware, the number is stored unchecked and marked known, even when the answer
    // is shorter than three characters or empty.
    const std::string number = CmdKR11::ReadRegister(link, "107").substr(0, kEcfNumberLength);
    link.printer().update([&number](PrinterInfo& info) {
        info.ecfNumber = number;
        info.ecfNumberKnown = true;
    });
}

// FS 'M' 206 (first linked payment method). The printer-table commands have their own; this
// copy keeps the intervention free of the configuration windows' layer.
bool setFirstLinkedMethod(Link& link, const char* number) {
    return CmdKR11::ExchangeChecked(link, Frame::fs('M', 206).digits(number, 2));
}

}  // namespace

QString mfdRegistrationWarning() {
    return QStringLiteral(
        "Esse procedimento é exclusivo para cadastro de\r\nnova MFD nos casos de DANO ou "
        "ESGOTAMENTO da MFD anterior.\r\nPara instalação de nova MFD no caso de NOVO USUÁRIO "
        "utilizar o procedimento\r\nGravar Usuário na tela principal.\r\n\n\n  Deseja continuar?");
}

bool interventionPrinterPresent(Link& link) {
    if (link.printer().connected()) {
        return true;
    }
    link.messages().error(QStringLiteral("Não existe impressora!"));
    return false;
}

std::string clearMask(const ClearParts& parts) {
    if (parts.all) {
        return "ZZZZZZ";
    }
    std::string mask;
    // The list order fixes each flag's position in the mask. For example, taxRates and reports off
    // with the rest on gives "ZZXZZX".
    for (const bool clear : {parts.ecfNumber, parts.header, parts.taxRates, parts.paymentMethods,
                             parts.totalizers, parts.reports}) {
        mask += clear ? 'Z' : 'X';
    }
    return mask;
}

QString ecfStatusLine(const PrinterInfo& printer) {
    // Each field is converted as Latin-1; an empty field leaves its label followed by nothing.
    return QStringLiteral(" Núm. Série: ") + QString::fromLatin1(printer.serialNumber.c_str()) +
           QStringLiteral("       SB: V.") + QString::fromLatin1(printer.firmwareText.c_str()) +
           QStringLiteral("       Núm. ECF: ") + QString::fromLatin1(printer.ecfNumber.c_str());
}

bool SendEcfNumber(Link& link, const std::string& number) {
    if (!CmdKR11::SetEcfNumber(link, number)) {
        return false;
    }
    // Both reads run only after the printer accepted the number, and their results do not change
    // the return value.
    readFirmware(link);
    readEcfNumber(link);
    return true;
}

bool ClearPrinterConfiguration(Link& link, const std::string& mask, bool userChoosesLinkedMethods) {
    if (!CmdKR11::ClearConfiguration(link, mask)) {
        return false;
    }
    if (!userChoosesLinkedMethods) {
        // The result of the linked-method command is not looked at, so a refusal here still counts
        // the clearing as done.
        setFirstLinkedMethod(link, kFirstLinkedAfterClearing);
    }
    readEcfNumber(link);
    return true;
}

}  // namespace toolkr
