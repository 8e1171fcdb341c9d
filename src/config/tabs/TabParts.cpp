/*
 * Implements the helpers the option tabs share: factories for named controls, the printer's model
 * lookup, and readOptionTab. readOptionTab guards a read with requirePrinter() and disables the
 * given button while it runs. It runs `read` on the enclosing TfmPrgLote window's worker, or else
 * directly on the link when the link grants a turn.
 */
#include "config/tabs/TabParts.h"

#include "config/OptionOperations.h"
#include "config/TfmPrgLote.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

QLineEdit* namedEdit(QWidget* parent, const char* objectName, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* note(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(false);
    return label;
}

int windowModel(Session& session) {
    return session.printer.link.printer().model();
}

bool readOptionTab(Session& session, QWidget* tab, QPushButton* button,
                   const std::function<bool(Link&)>& read, bool beep) {
    if (!requirePrinter(session)) {
        return false;
    }
    // A tab outside a TfmPrgLote window, or a null tab, falls back to reading on the calling
    // thread.
    auto* window = tab != nullptr ? qobject_cast<TfmPrgLote*>(tab->window()) : nullptr;
    if (button != nullptr) {
        button->setEnabled(false);
    }
    bool done = false;
    bool ran = false;
    if (window != nullptr) {
        ran = window->runBusy(QStringLiteral("Lendo opções"),
                              [&done, &read](LinkTurn& turn) { done = read(turn.link()); });
    } else if (const std::optional<LinkTurn> turn = session.printer.link.turnOrTell()) {
        done = read(session.printer.link);
        ran = true;
    }
    if (button != nullptr) {
        button->setEnabled(true);
    }
    if (!ran) {
        return false;  // another operation holds the link: the user was told to wait
    }
    // A read that ran but returned false shows the error and skips the beep.
    if (!done) {
        session.messages.error(optionReadProblem());
        return false;
    }
    if (beep) {
        CmdKR11::Beep(session.printer.link);
    }
    return true;
}

}  // namespace toolkr
