/*
 * Connects the configuration window's save and import buttons to two handlers that move data
 * between the window and a configuration file. Saving collects the four grid sheets and the three
 * option tabs into a ConfigRecord, stamps the model family and the ECF number, encodes the record
 * and writes it atomically. Importing decodes the whole file first and only then clears and fills
 * the window. Both handlers open their dialog in the configuration work folder.
 */
#include "config/ConfigFileActions.h"

#include "config/ConfigSheets.h"
#include "config/ConfigValues.h"
#include "config/TfmPrgLote.h"
#include "config/tabs/ClicheTab.h"
#include "config/tabs/Config1Tab.h"
#include "config/tabs/Config2Tab.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace toolkr {

namespace {

FileDialogRequest dialog(Session& session) {
    const QString folder = session.workFolder(WorkFolder::Configuration);
    QDir().mkpath(folder);  // a folder removed since start-up comes back
    return {QStringLiteral("Configurações"),
            QStringLiteral("Arquivo de configuração (*.c2k)"),
            QStringLiteral("c2k"),
            folder,
            {}};
}

// The model is read fresh on every call, so save and import use the printer model current at that
// moment.
int model(Session& session) {
    return session.printer.link.printer().model();
}

}  // namespace

void SaveConfigFile(TfmPrgLote& window, Session& session) {
    const std::optional<QString> path = session.messages.saveFile(dialog(session));
    if (!path) {
        return;
    }
    ConfigSheets sheets{window.sheet(TableKind::TaxRates), window.sheet(TableKind::PaymentMethods),
                        window.sheet(TableKind::ReportNames),
                        window.sheet(TableKind::TotalizerNames)};
    // encodeConfigRecord reuses the record's source bytes only when they are a full record;
    // otherwise it writes over the blank layout.
    ConfigRecord record;
    putSheets(sheets, record);
    putTabValues(
        {window.config1Tab().values(), window.config2Tab().values(), window.clicheTab().values()},
        model(session), record);
    record.modelFamily = modelFamilyText(model(session));
    // An unknown model gives an empty family, which putRaw would refuse because it is not ten
    // characters; ten spaces let the save go on.
    if (record.modelFamily.empty()) {
        record.modelFamily = std::string(10, ' ');
    }
    // Every save writes ECF number "001", whatever number an imported file carried.
    record.ecfNumber = "001";
    QString problem;
    const std::optional<QByteArray> bytes = encodeConfigRecord(record, problem);
    if (!bytes) {
        session.messages.error(fileWriteProblem(*path, problem), QStringLiteral("Erro"));
        return;
    }
    // saveFileAtomically returns an empty string on success and, on failure, the message to show.
    if (const QString failure = saveFileAtomically(*path, *bytes); !failure.isEmpty()) {
        session.messages.error(failure, QStringLiteral("Erro"));
    }
}

void ImportConfigFile(TfmPrgLote& window, Session& session) {
    const std::optional<QString> path = session.messages.openFile(dialog(session));
    if (!path) {
        return;
    }
    QFile file(*path);
    // Any failure to open the file is reported as a missing file, whatever its cause.
    if (!file.open(QIODevice::ReadOnly)) {
        session.messages.error(QStringLiteral("Arquivo de Configuração Inexistente"),
                               QStringLiteral("Erro"));
        return;
    }
    const ConfigReadResult read = decodeConfigRecord(file.readAll());
    if (!read.record) {
        session.messages.error(read.problem, QStringLiteral("Erro"));
        return;
    }
    // The sheets are taken after clearScreens, so fillSheets writes into grids that are already
    // cleared.
    window.clearScreens();
    ConfigSheets sheets{window.sheet(TableKind::TaxRates), window.sheet(TableKind::PaymentMethods),
                        window.sheet(TableKind::ReportNames),
                        window.sheet(TableKind::TotalizerNames)};
    fillSheets(*read.record, sheets);
    // ConfigSheets holds its own TableSheet values, so the window sees the filled rows only once
    // each sheet is passed back with setSheet.
    for (const TableSheet* sheet :
         {&sheets.taxRates, &sheets.paymentMethods, &sheets.reportNames, &sheets.totalizerNames}) {
        window.setSheet(*sheet);
    }
    // The tabs' current values seed the struct, so any field that fillTabValues leaves alone keeps
    // what the tab already showed.
    ConfigTabValues values{window.config1Tab().values(), window.config2Tab().values(),
                           window.clicheTab().values()};
    fillTabValues(*read.record, model(session), values);
    window.config1Tab().setValues(values.config1);
    window.config2Tab().setValues(values.config2);
    window.clicheTab().setValues(values.header);
}

void installConfigFileActions(TfmPrgLote& window, Session& session) {
    // The handlers hold references to window and session, so both of these must outlive the
    // window's buttons.
    window.setSaveHandler([&window, &session] { SaveConfigFile(window, session); });
    window.setImportHandler([&window, &session] { ImportConfigFile(window, session); });
    if (auto* save = window.findChild<QPushButton*>(QStringLiteral("btSalvar"))) {
        save->setToolTip(QStringLiteral("Salva as configurações, tabelas e o clichê"));
    }
    if (auto* import = window.findChild<QPushButton*>(QStringLiteral("btImportar"))) {
        import->setToolTip(QStringLiteral("Importa as configurações, tabelas e o clichê"));
    }
}

}  // namespace toolkr
