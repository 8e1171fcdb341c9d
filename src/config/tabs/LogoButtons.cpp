/*
 * Implements the logo buttons' handlers. Each one checks the printer and asks for a file through
 * the session's dialogs, and only after that hands the link work to `busy`. `waiting(true)` is
 * raised just before busy.start(). It is lowered by the work's completion callback, or at once
 * when busy.start() returns false. The help handler only shows a notice built from logoHelpText()
 * and logoHelpTitle().
 */
#include "config/tabs/LogoButtons.h"

#include "config/OptionOperations.h"
#include "config/logo/LogoBitmap.h"
#include "config/logo/LogoOperations.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "session/Session.h"
#include "ui/BusyWork.h"

namespace toolkr {

void sendLogoFromWindow(Session& session, BusyWork& busy, int bitmapNumber,
                        const std::function<void(bool)>& waiting) {
    if (!requirePrinter(session) || !requireMit(session)) {
        return;
    }
    const std::optional<QString> path = session.messages.openFile(
        {QStringLiteral("Logotipo"), QStringLiteral("Arquivo de logotipo (*.bmp)"),
         QStringLiteral("bmp"), session.workFolder(WorkFolder::Configuration), QString()});
    if (!path) {
        return;
    }
    // Number 0 is checked as the main logo; any other bitmap number is checked as a promotional
    // picture.
    const bool promotional = bitmapNumber != 0;
    // Starts nonzero so that an Other file, which only reports an error, returns below. A check
    // that passes sets it to 0.
    int checked = 1;
    switch (logoFileKind(*path)) {
        case LogoFileKind::Picture:
            checked = CheckBitmapFile(session.messages, *path, promotional);
            break;
        case LogoFileKind::Upload:
            checked = CheckLogoFile(session.messages, *path);
            break;
        case LogoFileKind::Other:
            session.messages.error(bitmapErrorText(BitmapNotBmp, 0, 0, promotional));
            break;
    }
    if (checked != 0) {
        return;
    }
    waiting(true);
    // Copied into the worker lambda by value, since `path` is a local of this call; the completion
    // lambda likewise copies `waiting`, which is only a reference parameter.
    const QString file = *path;
    if (!busy.start(
            QStringLiteral("Enviando logotipo"),
            [&session, file, bitmapNumber](LinkTurn&) {
                SendLogoFile(session, file, bitmapNumber);
            },
            [waiting] { waiting(false); })) {
        waiting(false);
    }
}

void readLogoFromWindow(Session& session, BusyWork& busy,
                        const std::function<void(bool)>& waiting) {
    if (!requirePrinter(session)) {
        return;
    }
    const std::optional<QString> path = session.messages.saveFile(
        {QStringLiteral("Salvar Logotipo"), QStringLiteral("Arquivo de configuração (*.bmp)"),
         QStringLiteral("bmp"), session.workFolder(WorkFolder::Configuration), QString()});
    if (!path) {
        return;
    }
    waiting(true);
    // Same as the send handler: the file name and `waiting` are copied into the lambdas because
    // the locals end with this call.
    const QString file = *path;
    if (!busy.start(
            QStringLiteral("Lendo logotipo"),
            [&session, file](LinkTurn&) { ReadLogoToFile(session, file); },
            [waiting] { waiting(false); })) {
        waiting(false);
    }
}

void showLogoHelp(Session& session) {
    session.messages.notice(logoHelpText(), logoHelpTitle());
}

}  // namespace toolkr
