/*
 * Uploads a logo as raw bytes in fixed-size pieces and reads the printer's stored logo back.
 * SendRawData cuts the bytes into kUploadPiece frames, pausing after each full one, then reads a
 * single checked answer. ReadLogo first asks register 146 whether a logo exists, then requests
 * register 135 and gathers short reads into one buffer, using logoLength to tell when the answer
 * is complete. logoFromAnswer then parses that buffer: L is four ASCII digits at byte 5, and from
 * byte 9 come the width, height, type and rows.
 */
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

// The answer opens with a lead byte and four status bytes, so L sits at bytes 5..8 and the logo
// data begins at byte 9.
constexpr std::size_t kLengthAt = 5;  // L, four digits, in the first piece
constexpr std::size_t kDataAt = 9;
constexpr std::size_t kLogoHeader = 5;  // width, height (two bytes each), type
constexpr std::size_t kClosingBytes = 2;

QString readError() {
    return QStringLiteral("Erro ao ler Logotipo!");
}

}  // namespace

// Rounds up: 1201 bytes give (1201 + 499) / 500 = 3 pieces, 1000 bytes give 2, and 0 bytes give 0.
std::size_t uploadPieces(std::size_t size) {
    return (size + kUploadPiece - 1) / kUploadPiece;
}

bool SendRawData(Link& link, const LogoBytes& bytes,
                 const std::function<void(std::size_t piece, std::size_t pieces)>& sent) {
    const std::size_t pieces = uploadPieces(bytes.size());
    std::size_t at = 0;
    std::size_t piece = 0;
    // Only full pieces are sent here. With 1000 bytes the loop sends two and leaves a rest of 0
    // bytes for the frame below.
    while (bytes.size() - at >= kUploadPiece) {
        link.SendFrame(bytes.data() + at, kUploadPiece);
        at += kUploadPiece;
        if (sent) {
            sent(++piece, pieces);
        }
        link.clock().sleepMs(kUploadPauseMs);
    }
    link.SendFrame(bytes.data() + at, bytes.size() - at);
    // The rest counts as a piece only when it holds bytes, so the last count passed to `sent`
    // equals uploadPieces.
    if (sent && at < bytes.size()) {
        sent(++piece, pieces);
    }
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
    // An empty register, or one starting with '0', means there is no logo. That is reported as a
    // notice, not an error.
    if (present->empty() || (*present)[0] == '0') {
        link.messages().notice(QStringLiteral("Impressora não possui logotipo."));
        return std::nullopt;
    }
    const Frame frame = Frame::fs('R', 200).raw("135");
    if (!link.loadRequest(frame)) {
        return std::nullopt;
    }
    link.SendFrame(link.request().data(), frame.size());

    // The whole answer: lead, four status bytes, L, then L + 2 bytes (at most 7500 kept).
    LogoBytes answer;
    // The buffer is capped at kDataAt + kLogoBufferSize = 7509 bytes; `room` drops anything past
    // the cap.
    answer.reserve(kDataAt + kLogoBufferSize);
    std::optional<std::size_t> length;
    std::array<std::uint8_t, kDeliverySize> piece{};
    int emptyReads = 0;
    while (true) {
        const int count = link.ReadResponse(piece, WaitShort);
        if (count > 0) {
            const std::size_t room = kDataAt + kLogoBufferSize - answer.size();
            answer.insert(answer.end(), piece.begin(),
                          piece.begin() + std::min(room, static_cast<std::size_t>(count)));
            // L is parsed once, as soon as the first 9 bytes are in. Without four digits the loop
            // stops, and logoFromAnswer then rejects the answer.
            if (!length && answer.size() >= kDataAt) {
                length = logoLength(answer);
                if (!length) {
                    break;  // no length: no logo
                }
            }
            // The answer is complete when L data bytes plus the two closing bytes follow byte 9:
            // for L = 7205 that is 9 + 7207 = 7216 bytes. A full buffer also ends the loop.
            if (length && (answer.size() - kDataAt >= *length + kClosingBytes ||
                           answer.size() == kDataAt + kLogoBufferSize)) {
                break;
            }
            continue;
        }
        if (link.lineFailed()) {
            link.messages().error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
            return std::nullopt;
        }
        // Arriving data never resets emptyReads, so the limit of 200 counts empty reads over the
        // whole answer.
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
    std::optional<StoredLogo> logo = logoFromAnswer(answer);
    if (!logo) {
        link.messages().error(readError());
    }
    return logo;
}

std::optional<std::size_t> logoLength(std::span<const std::uint8_t> answer) {
    if (answer.size() < kDataAt) {
        return std::nullopt;
    }
    std::size_t length = 0;
    for (std::size_t i = kLengthAt; i < kDataAt; ++i) {
        if (answer[i] < '0' || answer[i] > '9') {
            return std::nullopt;
        }
        length = length * 10 + (answer[i] - '0');
    }
    return length;
}

std::optional<StoredLogo> logoFromAnswer(std::span<const std::uint8_t> answer) {
    const std::optional<std::size_t> length = logoLength(answer);
    if (!length || *length < kLogoHeader) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> stored =
        answer.subspan(kDataAt, std::min(answer.size() - kDataAt, kLogoBufferSize));
    if (stored.size() < *length) {
        return std::nullopt;
    }
    StoredLogo logo;
    // Width and height are big-endian two-byte values.
    logo.width = stored[0] << 8 | stored[1];
    logo.height = stored[2] << 8 | stored[3];
    logo.type = stored[4];
    const bool widthOk = logo.width >= 8 && logo.width <= kTopLogoWidth && logo.width % 8 == 0;
    const bool heightOk = logo.height >= 1 && logo.height <= kSideLogoHeight;
    if (!widthOk || !heightOk) {
        return std::nullopt;
    }
    // Example: width 576 and height 100 give 72 * 100 = 7200 row bytes, so L must be at least 5 +
    // 7200 = 7205. Any bytes past the rows are ignored.
    const auto rowBytes = static_cast<std::size_t>(logo.width / 8 * logo.height);
    if (*length < kLogoHeader + rowBytes) {
        return std::nullopt;
    }
    logo.rows.assign(stored.begin() + kLogoHeader,
                     stored.begin() + static_cast<std::ptrdiff_t>(kLogoHeader + rowBytes));
    return logo;
}

}  // namespace CmdKR11
