#include "platform/AtomicFile.h"

#include <QDir>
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString problem = fileWriteProblem(path, file.errorString());
        file.cancelWriting();
        return problem;
    }
    return {};
}

}  // namespace toolkr
