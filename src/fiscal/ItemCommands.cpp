/*
 * Builds the printer frames for selling an item, for the settings that apply to the next item, and
 * for a discount or surcharge on an item already sold. Each command has a Frame function that
 * needs no link and a send function that passes that frame to sendAccepted, returning true only
 * when the result is nonzero. SellItem is the only one that checks its input before anything is
 * sent.
 */
#include "fiscal/ItemCommands.h"

#include "fiscal/DocumentCommandCodes.h"
#include "fiscal/FiscalExchange.h"
#include "platform/Messages.h"

namespace CmdKR11 {

using namespace toolkr;

using namespace Code;

Frame SellItemFrame(const SaleItem& item) {
    Frame frame = Frame::fs('F', kSellItem);
    frame.digits(item.taxCode, 2).digits(item.quantity, 7).digits(item.unitPrice, 8);
    appendAdjustment(frame, item.adjustment, kItemAmountDigits);
    // With the one-line flag, a 20-character description goes out as its first 13 characters;
    // without it the whole text goes, and its length is checked only by SellItem.
    const std::string_view description =
        item.oneLineDescription
            ? std::string_view(item.description).substr(0, kOneLineDescriptionLength)
            : std::string_view(item.description);
    // The two-digit field, "13" or "00", comes before the code and unit and matches the
    // description form chosen above.
    frame.raw(item.oneLineDescription ? "13" : "00")
        .text(item.code, 14)
        .text(item.unit, 3)
        .endedText(description);
    return frame;
}

bool SellItem(Link& link, const SaleItem& item) {
    // Only a full description has a limit: one of 240 characters is refused before any frame is
    // built, while a one-line description is never refused because the frame cuts it.
    if (!item.oneLineDescription && item.description.size() > kFullDescriptionLength) {
        link.messages().error(QStringLiteral("Descrição com %1 caracteres: o máximo é %2.")
                                  .arg(item.description.size())
                                  .arg(kFullDescriptionLength));
        return false;
    }
    return sendAccepted(link, SellItemFrame(item)) != 0;
}

Frame InmetroLegendFrame() {
    return Frame::fs('C', kInmetroLegend).byte('1');
}

bool SetInmetroLegend(Link& link) {
    return sendAccepted(link, InmetroLegendFrame()) != 0;
}

Frame ItemCalculationFrame(char mode) {
    return Frame::fs('C', kItemCalculation).byte(static_cast<std::uint8_t>(mode));
}

bool SetItemCalculation(Link& link, char mode) {
    return sendAccepted(link, ItemCalculationFrame(mode)) != 0;
}

Frame ItemQuantityDecimalsFrame(char digit) {
    // The digit is wrapped in a one-character string so it goes through digits() like the other
    // numeric fields; its range is not checked here.
    return Frame::fs('C', kItemQuantityDecimals).digits(std::string(1, digit), 1);
}

bool SetItemQuantityDecimals(Link& link, char digit) {
    return sendAccepted(link, ItemQuantityDecimalsFrame(digit)) != 0;
}

Frame AdjustSoldItemFrame(std::string_view item, const Adjustment& adjustment) {
    Frame frame = Frame::fs('F', kAdjustSoldItem);
    frame.digits(item, 3);
    appendAdjustment(frame, adjustment, kItemAmountDigits);
    return frame;
}

bool AdjustSoldItem(Link& link, std::string_view item, const Adjustment& adjustment) {
    return sendAccepted(link, AdjustSoldItemFrame(item, adjustment)) != 0;
}

}  // namespace CmdKR11
