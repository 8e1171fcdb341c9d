#include "cli/DataFileSteps.h"

#include "cli/CliCommand.h"
#include "link/Link.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QFile>

namespace toolkr {

bool identifiedPrinterReady(CliContext& cli) {
    Link& link = cli.session.printer.link;
    if (link.isOpen() && link.printer().connected() && link.printer().snapshot().identified) {
        return true;
    }
    return ConnectPrinter(cli, true);
}

std::optional<UsrContents> importDataFile(CliContext& cli, const QString& path, DataFile kind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cli.session.messages.error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                       .arg(path, file.errorString()));
        return std::nullopt;
    }
    const qint64 size = file.size();
    if (size != kUsrFileSize && size != kOldUsrFileSize && size != kOldestUsrFileSize) {
        cli.session.messages.error(QStringLiteral("O formato do arquivo não é válido!\r\n"
                                                  "Tamanho: esperado 1932, 992 ou 987 bytes, "
                                                  "encontrados %1.")
                                       .arg(size));
        return std::nullopt;
    }
    const UsrReadResult read = decodeUsrFile(file.readAll(), kind);
    if (!read.contents) {
        cli.session.messages.error(read.error.message + QStringLiteral("\r\n") + read.error.detail);
        return std::nullopt;
    }
    return read.contents;
}

}  // namespace toolkr
