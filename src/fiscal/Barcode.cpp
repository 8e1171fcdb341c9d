/*
 * Validates barcode data against the chosen symbology, clamps width and height, computes GTIN
 * check digits, and builds and sends the FS 'F' 231 barcode frame.
 */
#include "fiscal/Barcode.h"

#include "link/CmdKR11.h"
#include "link/FieldText.h"
#include "link/Link.h"
#include "link/PrinterState.h"
#include "platform/Messages.h"

#include <algorithm>

namespace toolkr {

namespace {

constexpr std::uint8_t kSyn = 22, kDc2 = 18, kDc3 = 19;

// Only ASCII digits and letters pass; accented letters and other characters fail in every
// symbology.
bool fitsMask(const BarcodeSymbology& symbology, QChar c) {
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (symbology.digitsOnly) {
        return digit;
    }
    return digit || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

}  // namespace

// The checks run in order, so EAN-13 data of 11 digits gets the length message before its
// characters are looked at. With no exact length, empty data reaches the last check and is "String
// inválida!".
QString barcodeDataProblem(const BarcodeSymbology& symbology, const QString& data) {
    if (symbology.exactLength > 0 && data.size() != symbology.exactLength) {
        return QStringLiteral("Tamanho deve ser de %1 caracteres!").arg(symbology.exactLength);
    }
    if (symbology.evenLength && data.size() % 2 != 0) {
        return QStringLiteral("Tamanho deve ser par!");
    }
    if (data.isEmpty() || data.size() > symbology.maxLength ||
        !std::all_of(data.begin(), data.end(),
                     [&symbology](QChar c) { return fitsMask(symbology, c); })) {
        return QStringLiteral("String inválida!");
    }
    return {};
}

int clampBarcodeWidth(int width) {
    return std::clamp(width, kBarcodeMinWidth, kBarcodeMaxWidth);
}

// Firmware is compared as a number, 10400 being 01.04.00.
bool verticalBarcodeAvailable(int model, int firmwareVersion) {
    return !((model == ModelKR11 || model == ModelKR2400) && firmwareVersion < 10400);
}

int clampBarcodeHeight(int height, bool vertical) {
    return std::clamp(height, kBarcodeMinHeight,
                      vertical ? kBarcodeMaxVerticalHeight : kBarcodeMaxHeight);
}

// For "12345": 5·3 + 4·1 + 3·3 + 2·1 + 1·3 = 33, giving (10 − 3) % 10 = 7. A sum that is a
// multiple of 10 gives 0 through the outer modulo.
int gtinCheckDigit(const QString& digits) {
    // Weights 3 and 1 alternate from the rightmost data digit.
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += it->digitValue() * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

}  // namespace toolkr

namespace CmdKR11 {

using namespace toolkr;

Frame BarcodeFrame(const BarcodeRequest& request, std::string_view sideText) {
    // at() throws when the symbology index is out of range rather than reading past the table.
    const BarcodeSymbology& symbology =
        kBarcodeSymbologies.at(static_cast<std::size_t>(request.symbology));
    Frame frame = Frame::fs('F', 231);
    frame.byte(kEsc).byte(request.vertical ? 'a' : 'b');
    frame.raw(symbology.code);
    frame.number(static_cast<std::uint64_t>(clampBarcodeWidth(request.width)), 1);
    frame.number(static_cast<std::uint64_t>(clampBarcodeHeight(request.height, request.vertical)),
                 3);
    frame.byte(request.text ? '1' : '0');
    // The data goes as Latin-1; barcodeDataProblem is what keeps it to ASCII letters and digits.
    frame.raw(request.data.toLatin1().toStdString());
    frame.byte(0);
    if (request.vertical) {
        frame.byte(kSyn).byte(kDc2).raw(sideText).byte(kSyn).byte(kDc3);
    }
    frame.byte('\n').byte(0xFF);
    return frame;
}

// The side text is encoded in every case but only checked when vertical; a horizontal barcode goes
// out with no side text, whatever the field holds.
bool PrintBarcode(Link& link, const BarcodeRequest& request) {
    const FieldText side =
        encodeFieldText(request.sideText, QStringLiteral("Texto vertical"), LineBreaks::Allowed);
    if (request.vertical && !side.ok()) {
        link.messages().error(side.problem);
        return false;
    }
    const Frame frame = BarcodeFrame(request, request.vertical ? side.bytes : std::string());
    if (!frame.ok()) {
        link.messages().error(QString::fromStdString(frame.error()));
        return false;
    }
    return ExchangeChecked(link, frame, WaitDefault);
}

}  // namespace CmdKR11
