/*
 * Builds and splits the three-part header text and sends or reads it as register 132 over the
 * link. headerText and headerParts mirror each other around the 0xFF byte that ends each part.
 * ProgramHeader turns the tags into printer codes and checks their length before sending, and
 * ReadHeader turns the printer's codes back into tags.
 */
#include "config/HeaderCommands.h"

#include "config/HeaderTags.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "platform/Messages.h"

#include <algorithm>

namespace toolkr {

namespace {

constexpr char kPartEnd = '\xFF';
// The header text in the printer's answer starts after its first five bytes.
constexpr std::size_t kAnswerText = 5;

std::string_view withoutTrailingSpaces(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string withoutLineBreaks(std::string_view text) {
    std::string kept(text);
    std::erase_if(kept, [](char c) { return c == '\r' || c == '\n'; });
    return kept;
}

}  // namespace

std::string headerText(const HeaderParts& parts) {
    std::string text(withoutTrailingSpaces(parts.company));
    text += '\n';
    text += kPartEnd;
    const std::string_view trade = withoutTrailingSpaces(parts.trade);
    // A blank trade name leaves two adjacent 0xFF bytes, which headerParts reads back as an empty
    // trade part.
    if (!trade.empty()) {
        text += trade;
        text += '\n';
    }
    text += kPartEnd;
    text += parts.address;
    text += kPartEnd;
    return text;
}

HeaderParts headerParts(std::string_view text) {
    HeaderParts parts;
    std::string* targets[] = {&parts.company, &parts.trade, &parts.address};
    std::size_t at = 0;
    // When a part runs to the end of the text, at becomes size + 1 and any parts still unread stay
    // empty. A text ending in 0xFF leaves at equal to size, so the next part is read as empty.
    for (std::size_t i = 0; i < 3 && at <= text.size(); ++i) {
        const std::size_t end = std::min(text.find(kPartEnd, at), text.size());
        const std::string_view part = text.substr(at, end - at);
        *targets[i] = i < 2 ? withoutLineBreaks(part) : std::string(part);
        at = end + 1;
    }
    return parts;
}

}  // namespace toolkr

namespace CmdKR11 {

using namespace toolkr;

bool ProgramHeader(Link& link, std::string_view text) {
    const std::string codes = headerTagsToCodes(text);
    // The limit applies to the translated codes and not to the tagged text, because tags change
    // length when they become codes.
    if (codes.size() > kHeaderCodesLimit) {
        link.messages().error(
            QStringLiteral("Clichê longo demais: %1 bytes, a impressora aceita até %2.")
                .arg(codes.size())
                .arg(kHeaderCodesLimit));
        return false;
    }
    return ExchangeChecked(link, Frame::fs('M', 202).raw(codes));
}

std::optional<std::string> ReadHeader(Link& link, int model, QString& problem) {
    // A zero count means no answer. A count of five or fewer leaves nothing past the leading
    // bytes, so the header is returned empty.
    const int count = link.exchange(Frame::fs('R', 200).raw("132"), WaitDefault);
    if (count == 0) {
        problem = QStringLiteral("ERRO DE COMUNICAÇÃO!");
        return std::nullopt;
    }
    if (static_cast<std::size_t>(count) <= kAnswerText) {
        return std::string();
    }
    // The count is capped at the buffer size, so the view never reaches past the response data.
    const auto size = std::min(static_cast<std::size_t>(count), link.response().size());
    const std::string_view answer(
        reinterpret_cast<const char*>(link.response().data()) + kAnswerText, size - kAnswerText);
    return headerCodesToTags(answer, model);
}

}  // namespace CmdKR11
