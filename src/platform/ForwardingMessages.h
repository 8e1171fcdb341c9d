/*
 * Passes every box, dialog and beep unchanged to the wrapped Messages held by reference, so a
 * subclass overrides only the calls it changes and can still reach the wrapped object through
 * shown().
 */
#pragma once

#include "platform/Messages.h"

namespace toolkr {

// Passes every box on to other messages; a decorator overrides what it adds to.
class ForwardingMessages : public Messages {
  public:
    explicit ForwardingMessages(Messages& shown) : shown_(shown) {}

    void error(const QString& text, const QString& title = QStringLiteral("Erro")) override {
        shown_.error(text, title);
    }
    void notice(const QString& text, const QString& title = QStringLiteral("Aviso")) override {
        shown_.notice(text, title);
    }
    bool ask(const QString& text, const QString& title) override { return shown_.ask(text, title); }
    std::optional<QString> openFile(const FileDialogRequest& request) override {
        return shown_.openFile(request);
    }
    std::optional<QString> saveFile(const FileDialogRequest& request) override {
        return shown_.saveFile(request);
    }
    void beep() override { shown_.beep(); }

    Messages& shown() { return shown_; }

  private:
    // A reference, not an owner: the wrapped messages must outlive this object.
    Messages& shown_;
};

}  // namespace toolkr
