#pragma once

#include <QString>

#include <optional>

namespace toolkr {

struct FileDialogRequest {
    QString title;
    QString filter;         // Qt form: "Arquivo de comandos (*.b2k)"
    QString defaultSuffix;  // without the dot
    QString folder;
    QString fileName;  // proposed name, if any
};

// Modal boxes, file dialogs and the beep. Windows show Qt boxes, the command line prints to
// stderr and answers from its flags, tests record the texts and script the answers.
// Callable from any thread; the Qt form marshals to the window thread and waits.
class Messages {
  public:
    virtual ~Messages() = default;
    virtual void error(const QString& text, const QString& title = QStringLiteral("Erro")) = 0;
    virtual void notice(const QString& text, const QString& title = QStringLiteral("Aviso")) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& text, const QString& title) = 0;
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
    virtual void beep() = 0;
};

// Prints "Erro: text" and "Aviso: text" to stderr; questions take the configured answer.
class ConsoleMessages final : public Messages {
  public:
    explicit ConsoleMessages(bool answerYes = false) : answerYes_(answerYes) {}
    void error(const QString& text, const QString& title) override;
    void notice(const QString& text, const QString& title) override;
    bool ask(const QString& text, const QString& title) override;
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    void beep() override {}

  private:
    bool answerYes_;
};

}  // namespace toolkr
