/*
 * Builds the message for a failed file write and writes whole files through QSaveFile, which
 * leaves any old file in place until commit succeeds. Failures come back as the message text, not
 * as an exception. mayReplaceFile asks the user before an existing path is overwritten.
 */
#include "platform/AtomicFile.h"

#include "platform/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace toolkr {

QString fileWriteProblem(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo\r\n%1\r\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString fileWriteProblem(const QFileDevice& file) {
    return fileWriteProblem(file.fileName(), file.errorString());
}

QString saveFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The first failing step (open, short write or commit) ends the chain. errorString is read
    // before cancelWriting, so the reason of that step is kept.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString problem = fileWriteProblem(path, file.errorString());
        file.cancelWriting();
        return problem;
    }
    return {};
}

bool mayReplaceFile(Messages& messages, const QString& path) {
    // With no file at the path nothing is asked; otherwise the answer of Messages::ask decides.
    if (!QFileInfo::exists(path)) {
        return true;
    }
    return messages.ask(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                            .arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("Aviso"));
}

}  // namespace toolkr
