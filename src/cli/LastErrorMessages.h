#pragma once

// Passes every message on and keeps the last error, so that --json can report the printer's
// refusal as data.

#include "platform/ForwardingMessages.h"

#include <QJsonObject>

namespace toolkr {

class LastErrorMessages final : public ForwardingMessages {
  public:
    using ForwardingMessages::ForwardingMessages;

    void error(const QString& text, const QString& title = QStringLiteral("Erro")) override {
        lastError_ = text;
        ForwardingMessages::error(text, title);
    }

    const QString& lastError() const { return lastError_; }
    void forget() { lastError_.clear(); }

  private:
    QString lastError_;
};

// {"code": "089", "message": "..."} from an error box text: the printer's code and message when
// it refused, otherwise no code and the text as it is (a communication error, a missing port).
QJsonObject errorObject(const QString& text);

}  // namespace toolkr
