/*
 * Connects logo files to the printer. uploadOf turns a chosen ".bmp" or ".bin" into frame bytes,
 * and bitmap number 0 means the header logo while any other means a promotional bitmap. The send,
 * read and convert operations do their file and message work outside the link turn. They take the
 * turn with turnOrTell only around the printer exchange itself.
 */
#include "config/logo/LogoOperations.h"

#include "config/logo/LogoBitmap.h"
#include "config/logo/LogoTransfer.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

namespace {

// The upload of a file: converted from a picture, or a checked ".bin" as it is; nothing after
// the message that says why not.
std::optional<LogoBytes> uploadOf(Messages& messages, const QString& path, int bitmapNumber) {
    const bool promotional = bitmapNumber != 0;
    switch (logoFileKind(path)) {
        case LogoFileKind::Picture: {
            const std::optional<QByteArray> file = readLogoFile(messages, path);
            if (!file) {
                return std::nullopt;
            }
            BitmapConversion converted = ConvertBitmap(*file, promotional, bitmapNumber, false);
            if (converted.code != BitmapOk) {
                ShowBitmapError(messages, converted.code, converted.height, converted.width,
                                promotional);
                return std::nullopt;
            }
            return std::move(converted.frame);
        }
        case LogoFileKind::Upload: {
            // A ".bin" is refused for a promotional bitmap before the file is read, since
            // isLogoUpload accepts only header-logo frames.
            if (promotional) {
                messages.error(QStringLiteral("Arquivo não é de logotipo!"));
                return std::nullopt;
            }
            const std::optional<QByteArray> file = readLogoFile(messages, path);
            if (!file) {
                return std::nullopt;
            }
            if (!isLogoUpload(*file)) {
                messages.error(QStringLiteral("Arquivo não é de logotipo!"));
                return std::nullopt;
            }
            // A checked upload goes as it is, byte for byte.
            return LogoBytes(file->begin(), file->end());
        }
        case LogoFileKind::Other:
            break;
    }
    // Any other file ending gets the not-a-BMP message.
    messages.error(bitmapErrorText(BitmapNotBmp, 0, 0, promotional));
    return std::nullopt;
}

}  // namespace

bool requireMit(Session& session) {
    // The turn is held only for the MIT query and is released on return.
    const std::optional<LinkTurn> turn = session.printer.link.turnOrTell();
    if (!turn) {
        return false;
    }
    if (!CmdKR11::InMitMode(session.printer.link)) {
        session.messages.error(QStringLiteral("Coloque a impressora em MIT!"));
        return false;
    }
    return true;
}

SendOutcome SendLogoFile(Session& session, const QString& path, int bitmapNumber) {
    if (!requirePrinter(session)) {
        return SendOutcome::NotSent;
    }
    // The file is read and converted before the turn is taken, so a bad file never occupies the
    // link.
    const std::optional<LogoBytes> upload = uploadOf(session.messages, path, bitmapNumber);
    if (!upload) {
        return SendOutcome::NotSent;
    }
    const std::optional<LinkTurn> turn = session.printer.link.turnOrTell();
    if (!turn) {
        return SendOutcome::NotSent;
    }
    // Once started an upload always finishes: a printer holding half a frame helps nobody.
    if (!CmdKR11::SendRawData(session.printer.link, *upload)) {
        // Refused only when SendRawData answers false; every file problem above gives NotSent.
        return SendOutcome::Refused;
    }
    session.messages.notice(QStringLiteral("Logotipo enviado!"));
    return SendOutcome::Accepted;
}

bool ReadLogoToFile(Session& session, const QString& path) {
    if (!requirePrinter(session)) {
        return false;
    }
    std::optional<CmdKR11::StoredLogo> logo;
    {
        // The turn lives only in this block, so the link is free again before the file is written
        // and the messages show.
        const std::optional<LinkTurn> turn = session.printer.link.turnOrTell();
        if (!turn) {
            return false;
        }
        logo = CmdKR11::ReadLogo(session.printer.link);
    }
    if (!logo) {
        return false;
    }
    const QString problem = WriteBitmapFile(path, logo->rows.data(), logo->width, logo->height);
    if (!problem.isEmpty()) {
        session.messages.error(QStringLiteral("Erro ao criar arquivo!\r\n") + problem);
        return false;
    }
    session.messages.notice(QStringLiteral("Logotipo recebido!"));
    return true;
}

int CheckChosenLogo(Messages& messages, const QString& path) {
    switch (logoFileKind(path)) {
        case LogoFileKind::Picture:
            // The picture is checked as a header logo, never as a promotional one.
            return CheckBitmapFile(messages, path, false);
        case LogoFileKind::Upload:
            return CheckLogoFile(messages, path);
        case LogoFileKind::Other:
            break;
    }
    messages.error(bitmapErrorText(BitmapNotBmp, 0, 0, false));
    return BitmapNotBmp;
}

bool SendLogoStep(Session& session, const QString& path,
                  const std::function<void(std::size_t piece, std::size_t pieces)>& sent) {
    // The check shows its own message; after it, uploadOf reads the file again to build the frame.
    if (CheckChosenLogo(session.messages, path) != 0) {
        return false;
    }
    const std::optional<LogoBytes> upload = uploadOf(session.messages, path, 0);
    if (!upload) {
        return false;
    }
    const std::optional<LinkTurn> turn = session.printer.link.turnOrTell();
    if (!turn) {
        return false;
    }
    // Returns true whatever SendRawData answers; `sent` is passed to it with the piece number and
    // the count of pieces.
    CmdKR11::SendRawData(session.printer.link, *upload, sent);
    return true;
}

bool ConvertLogoFile(Messages& messages, const QString& input, const QString& output) {
    // Only a picture can be converted; a ".bin" is refused here with the not-a-BMP message.
    if (logoFileKind(input) != LogoFileKind::Picture) {
        messages.error(bitmapErrorText(BitmapNotBmp, 0, 0, false));
        return false;
    }
    const std::optional<LogoBytes> upload = uploadOf(messages, input, 0);
    if (!upload) {
        return false;
    }
    // The header-logo frame is written as raw bytes through the atomic writer, whose empty answer
    // means success.
    const QString problem =
        saveFileAtomically(output, QByteArray(reinterpret_cast<const char*>(upload->data()),
                                              static_cast<qsizetype>(upload->size())));
    if (!problem.isEmpty()) {
        messages.error(QStringLiteral("Erro ao criar arquivo!\r\n") + problem);
        return false;
    }
    return true;
}

}  // namespace toolkr
