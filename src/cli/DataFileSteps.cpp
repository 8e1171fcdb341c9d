/*
 * Helpers for the taxpayer and MFD registration commands. One makes sure an open link with an
 * identified printer exists, reusing it when it is already there. Two load a data file into
 * UsrContents: one through readUsrFile, the other by parsing the whole file as a UTF-8 text form.
 * takeFromPrinter then forces printer-known fields over the loaded ones. Every failure is reported
 * through the session messages before an empty result is returned, so callers only have to stop.
 */
#include "cli/DataFileSteps.h"

#include "cli/CliCommand.h"
#include "link/Link.h"
#include "platform/Messages.h"
#include "service/TaxpayerForm.h"
#include "session/Session.h"

#include <QFile>

namespace toolkr {

bool identifiedPrinterReady(CliContext& cli) {
    Link& link = cli.session.printer.link;
    // All three conditions must hold to skip reconnecting: an open link with a printer that is not
    // marked connected, or not yet identified, goes through ConnectPrinter again.
    if (link.isOpen() && link.printer().connected() && link.printer().snapshot().identified) {
        return true;
    }
    // Identification is requested, and ConnectPrinter posts its own error message before returning
    // false.
    return ConnectPrinter(cli, true);
}

std::optional<UsrContents> importDataFile(CliContext& cli, const QString& path, DataFile kind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cli.session.messages.error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                       .arg(path, file.errorString()));
        return std::nullopt;
    }
    QString problem;
    // On failure the reader leaves its explanation in problem, which is reported as is.
    std::optional<UsrContents> contents = readUsrFile(file, kind, problem);
    if (!contents) {
        cli.session.messages.error(problem);
    }
    return contents;
}

std::optional<UsrContents> readDataForm(CliContext& cli, const QString& path, DataFile kind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cli.session.messages.error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                       .arg(path, file.errorString()));
        return std::nullopt;
    }
    QString problem;
    std::optional<UsrContents> contents =
        parseTaxpayerForm(QString::fromUtf8(file.readAll()), kind, problem);
    if (!contents) {
        cli.session.messages.error(problem);
    }
    return contents;
}

void takeFromPrinter(CliContext& cli, UsrContents& contents, const char* key,
                     const QString& printerValue) {
    const QString typed = contents.field(key);
    // A notice is shown only for a real conflict: a non-empty typed value that is neither the
    // field's initial value nor the printer's. For example, typed "123" with the printer reporting
    // "456" is told, while an untouched default is overwritten silently.
    if (!typed.isEmpty() && typed != initialFieldValue(key) && typed != printerValue) {
        cli.session.messages.notice(QStringLiteral("%1: a impressora informa \"%2\"; o valor "
                                                   "\"%3\" dos dados foi ignorado.")
                                        .arg(QString::fromLatin1(key), printerValue, typed));
    }
    // The printer's value is stored whether or not a notice was shown.
    contents.fields[key] = printerValue;
}

}  // namespace toolkr
