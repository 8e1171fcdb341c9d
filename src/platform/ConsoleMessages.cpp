#include "platform/Messages.h"

#include <cstdio>

namespace toolkr {

namespace {
void print(const QString& title, const QString& text) {
    // Line breaks of the boxes ("\r\n") become plain new lines on the terminal.
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray line = (title + QStringLiteral(": ") + body).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}
}  // namespace

void ConsoleMessages::error(const QString& text, const QString& title) {
    print(title, text);
}

void ConsoleMessages::notice(const QString& text, const QString& title) {
    print(title, text);
}

bool ConsoleMessages::ask(const QString& text, const QString& title) {
    print(title, text + (answerYes_ ? QStringLiteral(" [sim]") : QStringLiteral(" [não]")));
    return answerYes_;
}

// The command line takes files as arguments: no dialog has anyone to answer it.
std::optional<QString> ConsoleMessages::openFile(const FileDialogRequest&) {
    return std::nullopt;
}

std::optional<QString> ConsoleMessages::saveFile(const FileDialogRequest&) {
    return std::nullopt;
}

}  // namespace toolkr
