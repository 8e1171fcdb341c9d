#pragma once

#include "platform/ForwardingMessages.h"

#include <atomic>

namespace toolkr {

// The link's messages: every box goes through to the program's messages, except that a
// printer which stopped answering is reported once per operation. An operation runs its
// exchanges under one turn of the link; after the first "ERRO DE COMUNICAÇÃO!" of that turn
// the later exchanges that time out too say nothing more, so a silent printer costs the
// user one box, not one per command of a sequence.
class OperationMessages final : public ForwardingMessages {
  public:
    using ForwardingMessages::ForwardingMessages;

    // A new operation starts: its first communication error is shown again.
    void beginOperation() { silenceTold_ = false; }
    // Whether a communication error was already shown in this operation.
    bool silenceTold() const { return silenceTold_; }
    // Set by the link while a turn is held: outside any turn every box is shown.
    void setInOperation(bool inOperation) { inOperation_ = inOperation; }

    void error(const QString& text, const QString& title = QStringLiteral("Erro")) override;

  private:
    std::atomic<bool> silenceTold_{false};
    std::atomic<bool> inOperation_{false};
};

}  // namespace toolkr
