#pragma once

#include "platform/Messages.h"

namespace toolkr {

// Standard Qt boxes and dialogs on the window thread; a worker that calls them waits for the
// user's answer, as a modal box would make it.
class QtMessages final : public Messages {
  public:
    void error(const QString& text, const QString& title) override;
    void notice(const QString& text, const QString& title) override;
    bool ask(const QString& text, const QString& title) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    void beep() override;
};

}  // namespace toolkr
