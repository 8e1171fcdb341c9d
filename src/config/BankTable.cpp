/*
 * Finds the bank table file by its exact name or by a name that differs only in case, then sends
 * the file's bytes unchanged to the printer in fixed-size pieces and reads a single answer. Bytes
 * 2 and 3 of that answer form a two-character code: "00" means accepted, and any other code is
 * shown to the user and returned.
 */
#include "config/BankTable.h"

#include "link/CheckResponse.h"
#include "link/Link.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace toolkr {

QString findBankTableFile(const QString& name, const QString& folder) {
    const QFileInfo given(QDir(folder), name);
    // An existing file or an empty name needs no search; when the name is absolute, QFileInfo
    // ignores the folder.
    if (given.exists() || name.isEmpty()) {
        return given.filePath();
    }
    const QDir dir = given.dir();
    // Only the file's own directory is listed, so a case difference in a folder part of the name
    // is not matched.
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(given.fileName(), Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return given.filePath();
}

BankTableOutcome UploadBankTable(Link& link, const QString& path) {
    QFile file(path);
    QByteArray table;
    if (file.open(QIODevice::ReadOnly)) {
        table = file.readAll();
    }
    // This is also reached when the file cannot be opened, because table then stays empty.
    if (table.isEmpty()) {
        // An empty file would send nothing and wait for an answer that never comes.
        link.messages().error(QStringLiteral("Arquivo de Cheques Inexistente"),
                              QStringLiteral("Erro"));
        return {};
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(table.constData());
    // A 1200-byte table goes out as three frames of 500, 500 and 200 bytes, with no answer read
    // between them.
    for (qsizetype sent = 0; sent < table.size(); sent += kBankTablePiece) {
        const qsizetype piece = std::min<qsizetype>(kBankTablePiece, table.size() - sent);
        link.SendFrame(bytes + sent, static_cast<std::size_t>(piece));
    }
    const int count = link.ReadResponse(WaitDefault);
    // A zero or negative count goes to CheckResponse with 0, so the user sees the communication
    // error before NoAnswer is returned.
    if (count <= 0) {
        CheckResponse(link.messages(), 0, link.response().data());
        return {BankTableResult::NoAnswer, {}};
    }
    const auto& answer = link.response();
    const QString code = QString(QLatin1Char(static_cast<char>(answer[2]))) +
                         QLatin1Char(static_cast<char>(answer[3]));
    if (code == QLatin1String("00")) {
        return {BankTableResult::Accepted, {}};
    }
    link.messages().error(
        QStringLiteral("Erro ao carregar tabela de bancos!\r\nCódigo de Erro (Modo 2): ") + code,
        QStringLiteral("Erro"));
    return {BankTableResult::Refused, code};
}

}  // namespace toolkr
