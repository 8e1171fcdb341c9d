#include "config/tabs/TabParts.h"

#include "config/OptionOperations.h"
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

bool readOptionTab(Session& session, QPushButton* button, const std::function<bool(Link&)>& read,
                   bool beep) {
    if (!requirePrinter(session)) {
        return false;
    }
    const std::optional<LinkTurn> turn = session.printer.link.turnOrTell();
    if (!turn) {
        return false;
    }
    if (button != nullptr) {
        button->setEnabled(false);
    }
    const bool done = read(session.printer.link);
    if (button != nullptr) {
        button->setEnabled(true);
    }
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
