// The taxpayer recording from the command line: the numbers' checks, the data file as a text
// form, and recording the user into the printer.

#include "service/TaxpayerCommands.h"
#include "cli/CliCommand.h"
#include "cli/DataFileSteps.h"
#include "link/CmdKR11.h"
#include "link/Link.h"
#include "link/Models.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "service/TaxpayerChecks.h"
#include "service/TaxpayerForm.h"
#include "service/TaxpayerNumbers.h"
#include "service/TaxpayerRecording.h"
#include "service/UsrFile.h"
#include "session/Session.h"
#include "session/SupportContacts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <optional>

namespace toolkr {

namespace {

// Printed by check whenever parse refuses, whatever the reason.
const char* const kUsage =
    "uso: taxpayer show [ARQUIVO] | check ARQUIVO | save ARQUIVO --from DADOS [--model MODELO] |\n"
    "     record ARQUIVO [--transport UF] | cnpj NÚMERO | cpf NÚMERO\n";

// `file` holds the one plain word. That is the data file for show, check, save and record, and the
// number itself for cnpj and cpf.
struct TaxpayerArguments {
    QString step;
    QString file;
    QString from;       // --from
    QString transport;  // --transport
};

// Reads the step, then the rest in order. --from and --transport each take the next argument, any
// other word starting with "--" refuses, and the remaining words are plain. "save NS.usr --from
// dados.txt" gives step save, file NS.usr and from dados.txt.
std::optional<TaxpayerArguments> parse(const QStringList& args) {
    if (args.isEmpty()) {
        return std::nullopt;
    }
    TaxpayerArguments parsed;
    parsed.step = args[0];
    QStringList plain;
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString* target = nullptr;
        if (args[i] == QLatin1String("--from")) {
            target = &parsed.from;
        } else if (args[i] == QLatin1String("--transport")) {
            target = &parsed.transport;
        }
        if (target != nullptr) {
            // A value-taking option at the end, or one given a second time, refuses the whole
            // command.
            if (i + 1 >= args.size() || !target->isEmpty()) {
                return std::nullopt;
            }
            *target = args[++i];
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            plain << args[i];
        }
    }
    const QString& s = parsed.step;
    // --from is allowed only with save, and --transport only with record.
    const bool flagsFit = (s == QLatin1String("save") || parsed.from.isEmpty()) &&
                          (s == QLatin1String("record") || parsed.transport.isEmpty());
    if (!flagsFit) {
        return std::nullopt;
    }
    // show takes zero or one word; check, record, cnpj and cpf take exactly one; save takes one
    // plus --from. Any other step refuses.
    if (s == QLatin1String("show")) {
        if (plain.size() > 1) {
            return std::nullopt;
        }
    } else if (s == QLatin1String("check") || s == QLatin1String("record") ||
               s == QLatin1String("cnpj") || s == QLatin1String("cpf")) {
        if (plain.size() != 1) {
            return std::nullopt;
        }
    } else if (s == QLatin1String("save")) {
        if (plain.size() != 1 || parsed.from.isEmpty()) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // Empty when show has no word, which show reads as asking the printer.
    parsed.file = plain.value(0);
    return parsed;
}

// Only parses; nothing here talks to the printer.
bool check(const QStringList& args, QTextStream& err) {
    if (!parse(args)) {
        err << kUsage;
        return false;
    }
    return true;
}

bool relaxed(const CliContext& cli) {
    // The session's cnpj0 option picks the relaxed checks for CNPJ, CPF and the data file.
    return cli.session.options.cnpj0;
}

// --- cnpj, cpf

int cnpj(CliContext& cli, const TaxpayerArguments& a) {
    // For cnpj the plain word holds the number, not a file.
    const std::string number = a.file.toStdString();
    const bool valid = cnpjValid(number, relaxed(cli) ? NumberCheck::Relaxed : NumberCheck::Normal);
    cli.out << (valid ? "CNPJ correto!" : "CNPJ inválido!") << '\n';
    cli.data.insert(QStringLiteral("valid"), valid);
    if (valid) {
        // The GT code is printed and stored only for a valid CNPJ.
        const QString code = QString::fromStdString(gtCode(number));
        cli.out << "Codific. GT: " << code << '\n';
        cli.data.insert(QStringLiteral("gtCode"), code);
    }
    // An invalid number exits refused, not as a usage error.
    return valid ? ExitOk : ExitRefused;
}

int cpf(CliContext& cli, const TaxpayerArguments& a) {
    const bool valid =
        cpfValid(a.file.toStdString(), relaxed(cli) ? NumberCheck::Relaxed : NumberCheck::Normal);
    cli.out << (valid ? "CPF correto!" : "CPF inválido!") << '\n';
    cli.data.insert(QStringLiteral("valid"), valid);
    return valid ? ExitOk : ExitRefused;
}

// --- show

int showPrinter(CliContext& cli) {
    // Without an identified, ready printer nothing is read.
    if (!identifiedPrinterReady(cli)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    const PrinterInfo info = link.printer().snapshot();
    const std::optional<std::string> mfd = CmdKR11::ReadMfdSerial(link);
    const bool mit = CmdKR11::InMitMode(link);
    const bool user = CmdKR11::UserProgrammed(link);
    // Registers 090, 091 and 092 are shown as CNPJ, IE and IM, each read as Latin-1 and trimmed.
    const QString cnpjText = QString::fromLatin1(CmdKR11::ReadRegister(link, "090")).trimmed();
    const QString ie = QString::fromLatin1(CmdKR11::ReadRegister(link, "091")).trimmed();
    const QString im = QString::fromLatin1(CmdKR11::ReadRegister(link, "092")).trimmed();
    // The text shows "----" for a missing MFD serial, while the JSON gets an empty string.
    const QString mfdText = mfd ? QString::fromLatin1(mfd->c_str()) : QStringLiteral("----");
    cli.out << "Modelo: " << usrModelName(info.model) << '\n'
            << "Núm. Série Impr: " << QString::fromLatin1(info.serialNumber.c_str()) << '\n'
            << "Núm. Série MFD: " << mfdText << '\n'
            << "SB: V." << QString::fromLatin1(info.firmwareText.c_str()) << '\n'
            << "MIT: " << (mit ? "sim" : "não") << '\n'
            << "Usuário gravado: " << (user ? "sim" : "não") << '\n'
            << "CNPJ: " << cnpjText << '\n'
            << "IE: " << ie << '\n'
            << "IM: " << im << '\n';
    cli.data.insert(QStringLiteral("model"), usrModelName(info.model));
    // The serial is trimmed in the JSON but printed as read.
    cli.data.insert(QStringLiteral("serial"),
                    QString::fromLatin1(info.serialNumber.c_str()).trimmed());
    cli.data.insert(QStringLiteral("mfdSerial"), mfd ? mfdText : QString());
    cli.data.insert(QStringLiteral("firmware"), QString::fromLatin1(info.firmwareText.c_str()));
    cli.data.insert(QStringLiteral("mit"), mit);
    cli.data.insert(QStringLiteral("userRecorded"), user);
    cli.data.insert(QStringLiteral("cnpj"), cnpjText);
    cli.data.insert(QStringLiteral("ie"), ie);
    cli.data.insert(QStringLiteral("im"), im);
    return ExitOk;
}

int show(CliContext& cli, const TaxpayerArguments& a) {
    if (a.file.isEmpty()) {
        return showPrinter(cli);
    }
    // With a file, the data come from it and the printer is not contacted.
    const std::optional<UsrContents> contents = importDataFile(cli, a.file, DataFile::Taxpayer);
    if (!contents) {
        return ExitRefused;
    }
    cli.out << taxpayerFormText(*contents, FormKind::Taxpayer);
    // Each field of the file is stored under its own key. ModeloImpr is inserted after them, so it
    // replaces any field of that name.
    for (const auto& [key, value] : contents->fields) {
        cli.data.insert(QString::fromStdString(key), value);
    }
    cli.data.insert(QStringLiteral("ModeloImpr"), usrModelName(contents->model));
    return ExitOk;
}

// --- check

int checkFile(CliContext& cli, const TaxpayerArguments& a) {
    const std::optional<UsrContents> contents = importDataFile(cli, a.file, DataFile::Taxpayer);
    if (!contents) {
        return ExitRefused;
    }
    // false here, where save passes whether the data were typed by hand.
    const auto failures = taxpayerDataFailures(*contents, relaxed(cli), false);
    QJsonArray list;
    for (const DataCheckFailure& failure : failures) {
        cli.out << failure.message << " (" << QString::fromStdString(failure.key) << ")\n";
        list.append(failure.message);
    }
    cli.data.insert(QStringLiteral("failures"), list);
    // Success only with no failures; each failure was printed with its field key.
    if (failures.empty()) {
        cli.out << "Dados corretos.\n";
        return ExitOk;
    }
    return ExitRefused;
}

// --- save

// Writes the file, never over an existing one without the question answered Yes.
int writeFile(CliContext& cli, const QString& path, const QByteArray& bytes) {
    // A declined overwrite question refuses before anything is written.
    if (QFileInfo::exists(path) &&
        !cli.session.messages.ask(QStringLiteral("O arquivo %1 já existe. Substituir?").arg(path),
                                  QStringLiteral("Aviso"))) {
        return ExitRefused;
    }
    // An empty problem text means the file was saved.
    if (const QString problem = saveFileAtomically(path, bytes); !problem.isEmpty()) {
        cli.session.messages.error(QStringLiteral("Erro ao criar arquivo!\r\n") + problem);
        return ExitRefused;
    }
    cli.out << "Arquivo gravado: " << path << '\n'
            << "Envie o arquivo ao suporte KORVEN de MFD (" << kMfdSupportEmail
            << ") para receber a senha.\n";
    cli.data.insert(QStringLiteral("file"), path);
    return ExitOk;
}

// Reads the form, fills in the printer data, then checks, sets the version, encodes and writes.
// Any failing stage refuses, and nothing is written.
int save(CliContext& cli, const TaxpayerArguments& a) {
    std::optional<UsrContents> contents = readDataForm(cli, a.from, DataFile::Taxpayer);
    if (!contents) {
        return ExitRefused;
    }
    // The global --model types the printer's data by hand: no printer is asked.
    const bool manual = !cli.model.isEmpty();
    if (manual) {
        const ModelEntry* model = modelByName(cli.model.toStdString());
        // A model name that modelByName does not know stores model number 0.
        contents->model = model != nullptr ? model->number : 0;
        cli.session.messages.notice(
            QStringLiteral("Os dados do ECF foram digitados manualmente.\r\nQualquer erro "
                           "acarretará o recebimento de uma senha incorreta!"));
    } else {
        // Otherwise the printer must be identified and must report its MFD serial, or save refuses
        // and points to --model.
        if (!identifiedPrinterReady(cli)) {
            return ExitRefused;
        }
        Link& link = cli.session.printer.link;
        const std::optional<std::string> mfd = CmdKR11::ReadMfdSerial(link);
        if (!mfd) {
            cli.session.messages.error(
                QStringLiteral("A impressora não informou o número de série da MFD: use --model "
                               "MODELO para digitar os dados do ECF."));
            return ExitRefused;
        }
        const PrinterInfo info = link.printer().snapshot();
        contents->model = info.model;
        // The printer's serial, MFD serial and firmware text go to takeFromPrinter for the fields
        // NSImpr, NSMFD and VersaoSB.
        takeFromPrinter(cli, *contents, "NSImpr",
                        QString::fromLatin1(info.serialNumber.c_str()).trimmed());
        takeFromPrinter(cli, *contents, "NSMFD", QString::fromLatin1(mfd->c_str()));
        takeFromPrinter(cli, *contents, "VersaoSB", QString::fromLatin1(info.firmwareText.c_str()));
    }
    // Every failure is shown with its own title before refusing, not just the first.
    const auto failures = taxpayerDataFailures(*contents, relaxed(cli), manual);
    if (!failures.empty()) {
        for (const DataCheckFailure& failure : failures) {
            cli.session.messages.error(failure.message, failure.title);
        }
        return ExitRefused;
    }
    // The session's tool version when set, otherwise the build's TOOLKR_VERSION.
    contents->version = usrVersionBytes(
        cli.session.toolVersion.empty() ? std::string(TOOLKR_VERSION) : cli.session.toolVersion);
    QString problem;
    // Encoding can fail with a reason in `problem`, which is shown as an error.
    const std::optional<QByteArray> bytes = encodeUsrFile(*contents, problem);
    if (!bytes) {
        cli.session.messages.error(problem);
        return ExitRefused;
    }
    return writeFile(cli, a.file, *bytes);
}

// --- record

int record(CliContext& cli, const TaxpayerArguments& a) {
    // The file is imported first, and the && stops there, so a bad file refuses without the
    // printer being checked.
    std::optional<UsrContents> contents = importDataFile(cli, a.file, DataFile::Taxpayer);
    if (!contents || !identifiedPrinterReady(cli)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    const std::optional<std::string> mfd = CmdKR11::ReadMfdSerial(link);
    if (!mfd) {
        cli.session.messages.error(QStringLiteral(
            "Gravação indisponível: a impressora não informou o número de série da MFD."));
        return ExitRefused;
    }
    const PrinterInfo info = link.printer().snapshot();
    // The file must name this printer: its NSImpr is compared with the trimmed serial, and its
    // NSMFD with the MFD serial as read. A mismatch refuses before any question is asked.
    if (contents->field("NSImpr") != QString::fromLatin1(info.serialNumber.c_str()).trimmed()) {
        cli.session.messages.notice(QStringLiteral(
            "O número de série da impressora não\r\nconfere com o número lido do arquivo!\r\n"));
        return ExitRefused;
    }
    if (contents->field("NSMFD") != QString::fromLatin1(mfd->c_str())) {
        cli.session.messages.notice(QStringLiteral(
            "O número de série da MFD não\r\nconfere com o número lido do arquivo!\r\n"));
        return ExitRefused;
    }
    TaxpayerRecording recording;
    recording.cnpj = contents->field("CNPJ").toStdString();
    recording.ie = contents->field("IE").toLatin1().toStdString();
    recording.im = contents->field("IM").toLatin1().toStdString();
    recording.password = contents->field("Senha").toLatin1().toStdString();
    recording.gtCode = contents->field("CodGT").toStdString();
    // Uppercased, and left empty when --transport is absent, which skips the transport question
    // below.
    recording.state = a.transport.toUpper().toStdString();
    const QString quantity = contents->field("NCasasQtdes");
    const QString value = contents->field("NCasasValores");
    // Only the field's first character is sent; an empty field sends '3' for quantities and '2'
    // for values.
    recording.quantityDecimals = quantity.isEmpty() ? '3' : quantity[0].toLatin1();
    recording.valueDecimals = value.isEmpty() ? '2' : value[0].toLatin1();
    recording.truncation = contents->criterion == Criterion::Truncation;
    // A command-line daylight-saving choice wins. Otherwise the HorarioVerao setting counts when
    // nonzero, and a missing setting means no.
    recording.daylightSaving = cli.daylightSaving.value_or(
        cli.session.settings.readInt(QStringLiteral("HorarioVerao")).value_or(0) != 0);
    recording.model = info.model;
    recording.identified = info.identified;

    Messages& messages = cli.session.messages;
    // The reset question comes before recordingRefusal's checks; declining it refuses.
    if (!messages.ask(QStringLiteral("Gravar o usuário na impressora? Todas as configurações "
                                     "serão zeradas."),
                      QStringLiteral("Aviso"))) {
        return ExitRefused;
    }
    // recordingRefusal reports through `messages`; any non-empty result refuses.
    if (!recordingRefusal(messages, recording, relaxed(cli)).empty()) {
        return ExitRefused;
    }
    // The second question appears only for an identified printer with a transport UF.
    if (recording.identified && !recording.state.empty() &&
        !messages.ask(QStringLiteral("Modo Transporte LIGADO!\r\n\nVerifique se o usuário possui "
                                     "autorização para\r\nutilizar esse modo!\r\n\nConfirma a "
                                     "gravação?"),
                      QStringLiteral("Aviso"))) {
        return ExitRefused;
    }
    if (!RecordTaxpayer(link, recording)) {
        return ExitRefused;
    }
    cli.out << "Usuário gravado!\n";
    // Recording resets the printer's settings, so the cached fiscal tables are marked stale.
    cli.session.printer.fiscalTables.markStale();
    return ExitOk;
}

int taxpayer(CliContext& cli, const QStringList& args) {
    // Relies on check having accepted the same arguments; parse is not tested again here.
    const TaxpayerArguments a = *parse(args);
    if (a.step == QLatin1String("cnpj")) {
        return cnpj(cli, a);
    }
    if (a.step == QLatin1String("cpf")) {
        return cpf(cli, a);
    }
    if (a.step == QLatin1String("show")) {
        return show(cli, a);
    }
    if (a.step == QLatin1String("check")) {
        return checkFile(cli, a);
    }
    if (a.step == QLatin1String("save")) {
        return save(cli, a);
    }
    // parse accepts only six steps, so whatever is left is record.
    return record(cli, a);
}

}  // namespace

void addTaxpayerCommands(CliCommands& commands) {
    // Only some steps talk to the printer: they connect themselves, so that `show ARQUIVO`,
    // `check`, `cnpj`, `cpf` and `save --model` open no port.
    commands.push_back(
        {QStringLiteral("taxpayer"),
         QStringLiteral("show [ARQUIVO] | check ARQUIVO | save ARQUIVO --from DADOS "
                        "[--model MODELO] | record ARQUIVO [--transport UF] | cnpj NÚMERO | "
                        "cpf NÚMERO"),
         QStringLiteral("arquivo de dados do usuário (*.usr) e gravação do usuário na "
                        "impressora (em MIT; --cnpj0, --daylight-saving, --yes)"),
         false, false, taxpayer, check,
         QStringLiteral("toolkr-cli taxpayer save NS.usr --from dados.txt --port COM1")});
}

}  // namespace toolkr
