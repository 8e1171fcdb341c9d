#pragma once

// Passes every message on and keeps the last error, so that --json can report the printer's
// refusal as data.

#include "platform/Messages.h"

#include <QJsonObject>

namespace toolkr {

class LastErrorMessages final : public Messages {
  public:
    explicit LastErrorMessages(Messages& shown) : shown_(shown) {}

    void error(const QString& text, const QString& title = QStringLiteral("Erro")) override {
        lastError_ = text;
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

    const QString& lastError() const { return lastError_; }
    void forget() { lastError_.clear(); }

  private:
    Messages& shown_;
    QString lastError_;
};

// {"code": "089", "message": "..."} from an error box text: the printer's code and message when
// it refused, otherwise no code and the text as it is (a communication error, a missing port).
QJsonObject errorObject(const QString& text);

}  // namespace toolkr
