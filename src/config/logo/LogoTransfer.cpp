#include "config/logo/LogoTransfer.h"

#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <algorithm>

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr std::size_t kLengthAt = 5;  // L, four digits, in the first piece
constexpr std::size_t kDataAt = 9;
constexpr std::size_t kLogoHeader = 5;  // width, height (two bytes each), type
constexpr std::size_t kClosingBytes = 2;

QString readError() {
    return QStringLiteral("Erro ao ler Logotipo!");
}

}  // namespace

bool SendRawData(Link& link, const LogoBytes& bytes) {
    std::size_t at = 0;
    while (bytes.size() - at >= kUploadPiece) {
        link.SendFrame(bytes.data() + at, kUploadPiece);
        at += kUploadPiece;
        link.clock().sleepMs(kUploadPauseMs);
    }
    link.SendFrame(bytes.data() + at, bytes.size() - at);
    const int count = link.ReadResponse(WaitDefault);
    return CheckResponse(link.messages(), count, link.response().data());
}

std::optional<StoredLogo> ReadLogo(Link& link) {
    QString problem;
    const auto present = ReadRegisterChecked(link, "146", problem);
    if (!present) {
        link.messages().error(problem);
        return std::nullopt;
    }
    if (present->empty() || (*present)[0] == '0') {
        link.messages().notice(QStringLiteral("Impressora não possui logotipo."));
        return std::nullopt;
    }
    const Frame frame = Frame::fs('R', 200).raw("135");
    if (!link.loadRequest(frame)) {
        return std::nullopt;
    }
    link.SendFrame(link.request().data(), frame.size());

    // The answer's head (lead, four status bytes, L) gathered before L is read.
    LogoBytes head;
    LogoBytes stored;
    stored.reserve(kLogoBufferSize);
    std::optional<std::size_t> length;
    std::array<std::uint8_t, kDeliverySize> piece{};
    int emptyReads = 0;
    while (true) {
        const int count = link.ReadResponse(piece, WaitShort);
        if (count > 0) {
            const auto* begin = piece.data();
            const auto* end = begin + count;
            if (!length) {
                head.insert(head.end(), begin, end);
                if (head.size() < kDataAt) {
                    continue;
                }
                const auto digits = head.begin() + kLengthAt;
                if (!std::all_of(digits, digits + 4,
                                 [](std::uint8_t c) { return c >= '0' && c <= '9'; })) {
                    link.messages().error(readError());
                    return std::nullopt;
                }
                length =
                    static_cast<std::size_t>((digits[0] - '0') * 1000 + (digits[1] - '0') * 100 +
                                             (digits[2] - '0') * 10 + (digits[3] - '0'));
                begin = head.data() + kDataAt;
                end = head.data() + head.size();
            }
            const std::size_t room = kLogoBufferSize - stored.size();
            stored.insert(stored.end(), begin,
                          begin + std::min(room, static_cast<std::size_t>(end - begin)));
            if (stored.size() >= *length + kClosingBytes || stored.size() >= kLogoBufferSize) {
                break;
            }
            continue;
        }
        if (link.lineFailed()) {
            link.messages().error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
            return std::nullopt;
        }
        if (++emptyReads > kLogoEmptyReads) {
            link.messages().error(QStringLiteral("Erro ao ler Logotipo (TIMEOUT)"));
            return std::nullopt;
        }
        link.clock().sleepMs(kLogoReadPauseMs);
        if (link.hasModemLines() && link.ReadCts() == 0) {
            link.messages().error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
            return std::nullopt;
        }
    }

    // The logo's own header, then its rows: anything that does not add up is no logo.
    if (*length < kLogoHeader || stored.size() < *length) {
        link.messages().error(readError());
        return std::nullopt;
    }
    StoredLogo logo;
    logo.width = stored[0] << 8 | stored[1];
    logo.height = stored[2] << 8 | stored[3];
    logo.type = stored[4];
    const bool widthOk = logo.width >= 8 && logo.width <= kTopLogoWidth && logo.width % 8 == 0;
    const bool heightOk = logo.height >= 1 && logo.height <= kSideLogoHeight;
    const auto rowBytes = static_cast<std::size_t>(logo.width / 8 * logo.height);
    if (!widthOk || !heightOk || *length < kLogoHeader + rowBytes) {
        link.messages().error(readError());
        return std::nullopt;
    }
    logo.rows.assign(stored.begin() + kLogoHeader,
                     stored.begin() + static_cast<std::ptrdiff_t>(kLogoHeader + rowBytes));
    return logo;
}

}  // namespace CmdKR11
