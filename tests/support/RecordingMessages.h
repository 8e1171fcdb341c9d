#pragma once

#include "platform/Messages.h"
#include "support/QtPrinters.h"

#include <QStringList>

#include <deque>
#include <mutex>
#include <vector>

namespace toolkr::testing {

// Records every box the code under test shows and answers its questions from a script.
class RecordingMessages final : public Messages {
  public:
    struct Shown {
        enum Kind { Error, Notice, Question } kind;
        QString title;
        QString text;
    };

    void error(const QString& text, const QString& title) override;
    void notice(const QString& text, const QString& title) override;
    bool ask(const QString& text, const QString& title) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    void beep() override;

    // Answers for the next questions, in order; when none is left the answer is `No`.
    void answer(bool yes);
    // Paths for the next file dialogs, in order; when none is left the dialog is cancelled.
    void choose(const QString& path);

    std::vector<Shown> shown() const;
    QStringList errors() const;
    QStringList notices() const;
    std::vector<FileDialogRequest> dialogs() const;
    int beeps() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Shown> shown_;
    std::deque<bool> answers_;
    std::deque<QString> paths_;
    std::vector<FileDialogRequest> dialogs_;
    int beeps_ = 0;
};

}  // namespace toolkr::testing
