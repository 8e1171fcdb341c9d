/*
 * Implements the messages with Qt's modal boxes and file dialogs, each shown through
 * runOnWindowThread, so a calling worker blocks until the user answers while the lambda writes the
 * answer into a local captured by reference. Dialogs take the active window as parent. A cancelled
 * file dialog gives an empty path, returned as nullopt.
 */
#include "platform/QtMessages.h"

#include "platform/WindowThread.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace toolkr {

namespace {

QWidget* dialogParent() {
    // Null when no window of the application is active; the box then has no parent.
    return QApplication::activeWindow();
}

QString withSuffix(const QString& path, const QString& suffix) {
    // Example: "out" with suffix "b2k" becomes "out.b2k", while "out.txt" stays as it is because
    // it already has a suffix.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) {
        return path;
    }
    return path + QLatin1Char('.') + suffix;
}

}  // namespace

void QtMessages::error(const QString& text, const QString& title) {
    // Capturing by reference works because the call returns only after the box has closed.
    runOnWindowThread([&] { QMessageBox::critical(dialogParent(), title, text); });
}

void QtMessages::notice(const QString& text, const QString& title) {
    runOnWindowThread([&] { QMessageBox::information(dialogParent(), title, text); });
}

bool QtMessages::ask(const QString& text, const QString& title) {
    bool yes = false;
    runOnWindowThread([&] {
        yes = QMessageBox::question(dialogParent(), title, text,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
    return yes;
}

std::optional<QString> QtMessages::openFile(const FileDialogRequest& request) {
    QString path;
    runOnWindowThread([&] {
        path = QFileDialog::getOpenFileName(dialogParent(), request.title,
                                            request.folder + QLatin1Char('/') + request.fileName,
                                            request.filter);
    });
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QString> QtMessages::saveFile(const FileDialogRequest& request) {
    QString path;
    runOnWindowThread([&] {
        path = QFileDialog::getSaveFileName(dialogParent(), request.title,
                                            request.folder + QLatin1Char('/') + request.fileName,
                                            request.filter);
    });
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return withSuffix(path, request.defaultSuffix);
}

void QtMessages::beep() {
    // Queued, not waited for, so the caller never blocks on the beep.
    postToWindowThread([] { QApplication::beep(); });
}

}  // namespace toolkr
