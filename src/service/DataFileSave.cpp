/*
 * Encodes the contents, writes the bytes with an atomic save and, only after both succeed, tells
 * the user which password to ask support for. Either failure stops the flow with an error message
 * and returns false.
 */
#include "service/DataFileSave.h"

#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "session/SupportContacts.h"

namespace toolkr {

bool saveDataFile(Messages& messages, const QString& path, const UsrContents& contents,
                  DataFile kind) {
    QString problem;
    const std::optional<QByteArray> bytes = encodeUsrFile(contents, problem, kind);
    if (!bytes) {
        messages.error(problem);
        return false;
    }
    // The returned text is empty on success; any other text is the reason, appended under the
    // fixed heading.
    if (const QString failure = saveFileAtomically(path, *bytes); !failure.isEmpty()) {
        messages.error(QStringLiteral("Erro ao criar arquivo!\r\n") + failure);
        return false;
    }
    // The password named depends on the kind: an MFD registration file asks for the registration
    // password, every other kind for the recording one.
    const QString password = kind == DataFile::MfdRegistration ? QStringLiteral("de cadastro")
                                                               : QStringLiteral("de gravação");
    messages.notice(QStringLiteral("Arquivo gravado: %1\r\n\r\nEnvie este arquivo ao suporte "
                                   "KORVEN de MFD (%2) para receber a senha %3.")
                        .arg(path, QString::fromLatin1(kMfdSupportEmail), password));
    return true;
}

}  // namespace toolkr
