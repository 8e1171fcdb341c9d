// The MFD registration from the command line: its data file as a text form, and registering
// the new MFD in the printer with the maker's password.

#include "cli/CliCommand.h"
#include "cli/DataFileSteps.h"
#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/AtomicFile.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "service/InterventionOperations.h"
#include "service/MfdRegistration.h"
#include "service/PrinterClockOperations.h"
#include "service/TaxpayerCommands.h"
#include "service/TaxpayerForm.h"
#include "service/TaxpayerNumbers.h"
#include "service/UsrFile.h"
#include "session/Session.h"
#include "session/SupportContacts.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace toolkr {

namespace {

const char* const kUsage =
    "uso: mfd-registration show ARQUIVO | save ARQUIVO --from DADOS |\n"
    "     register ARQUIVO | register --password SENHA\n";
// Put in place of both serial numbers when the MFD serial cannot be read.
const QString kTwentyZeros = QStringLiteral("00000000000000000000");

struct MfdArguments {
    QString step;
    QString file;
    QString from;
    QString password;
};

// The first word is the step; --from and --password each take the next word and may appear once;
// any other word starting with "--" is rejected and plain words are collected as files.
std::optional<MfdArguments> parse(const QStringList& args) {
    if (args.isEmpty()) {
        return std::nullopt;
    }
    MfdArguments parsed;
    parsed.step = args[0];
    QStringList plain;
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString* target = args[i] == QLatin1String("--from")       ? &parsed.from
                          : args[i] == QLatin1String("--password") ? &parsed.password
                                                                   : nullptr;
        if (target != nullptr) {
            // A flag at the end with no value, or a flag given twice, makes the arguments invalid.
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
    // value(0) yields an empty string when no file was given, which registerMfd takes as the sign
    // to use --password.
    parsed.file = plain.value(0);
    const QString& s = parsed.step;
    // Accepted forms: show FILE alone; save FILE with --from; register with either one FILE or
    // --password, never both, and never --from.
    const bool ok = (s == QLatin1String("show") && plain.size() == 1 && parsed.from.isEmpty() &&
                     parsed.password.isEmpty()) ||
                    (s == QLatin1String("save") && plain.size() == 1 && !parsed.from.isEmpty() &&
                     parsed.password.isEmpty()) ||
                    (s == QLatin1String("register") && parsed.from.isEmpty() &&
                     ((plain.size() == 1 && parsed.password.isEmpty()) ||
                      (plain.isEmpty() && !parsed.password.isEmpty())));
    return ok ? std::optional(parsed) : std::nullopt;
}

bool check(const QStringList& args, QTextStream& err) {
    if (!parse(args)) {
        err << kUsage;
        return false;
    }
    return true;
}

// Imports the data file, prints it as a form and copies each field into the JSON data under its
// own key.
int show(CliContext& cli, const MfdArguments& a) {
    const std::optional<UsrContents> contents =
        importDataFile(cli, a.file, DataFile::MfdRegistration);
    if (!contents) {
        return ExitRefused;
    }
    cli.out << taxpayerFormText(*contents, DataFile::MfdRegistration);
    for (const auto& [key, value] : contents->fields) {
        cli.data.insert(QString::fromStdString(key), value);
    }
    return ExitOk;
}

int save(CliContext& cli, const MfdArguments& a) {
    // The form is read before connecting, so a bad form fails without touching the port.
    std::optional<UsrContents> contents = readDataForm(cli, a.from, DataFile::MfdRegistration);
    if (!contents) {
        return ExitRefused;
    }
    if (!identifiedPrinterReady(cli)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    const PrinterInfo info = link.printer().snapshot();
    // When the MFD serial cannot be read, both NSMFD and NSImpr get twenty zeros, even though the
    // printer's own serial is known.
    const std::optional<std::string> mfd = CmdKR11::ReadMfdSerial(link);
    contents->model = info.model;
    takeFromPrinter(cli, *contents, "NSMFD",
                    mfd ? QString::fromLatin1(mfd->c_str()) : kTwentyZeros);
    takeFromPrinter(
        cli, *contents, "NSImpr",
        mfd ? QString::fromLatin1(info.serialNumber.c_str()).left(21).trimmed() : kTwentyZeros);
    // CNPJ comes from register 090 (first 18 characters) and IE from register 091 (first 20), both
    // trimmed; a shorter answer is kept whole.
    takeFromPrinter(
        cli, *contents, "CNPJ",
        QString::fromLatin1(CmdKR11::ReadRegister(link, "090").substr(0, 18)).trimmed());
    takeFromPrinter(
        cli, *contents, "IE",
        QString::fromLatin1(CmdKR11::ReadRegister(link, "091").substr(0, 20)).trimmed());
    // All these printer values are written into the form through takeFromPrinter, after it is read
    // and before it is validated.
    takeFromPrinter(cli, *contents, "VersaoSB", QString::fromLatin1(info.firmwareText.c_str()));

    Messages& messages = cli.session.messages;
    // The cnpj0 option relaxes both CNPJ checks, while the technician's CPF is always checked
    // normally.
    const NumberCheck relaxed =
        cli.session.options.cnpj0 ? NumberCheck::Relaxed : NumberCheck::Normal;
    if (!cnpjValid(contents->field("CNPJ").toStdString(), relaxed)) {
        messages.error(QStringLiteral("CNPJ do usuário inválido!"), QStringLiteral("AVISO"));
        return ExitRefused;
    }
    // The technician's CPF is checked only when NumAtestadoAut is "KORVEN".
    if (contents->field("NumAtestadoAut") == QLatin1String("KORVEN") &&
        !cpfValid(contents->field("CPFTecnico").toStdString(), NumberCheck::Normal)) {
        messages.error(QStringLiteral("CPF do Técnico inválido!"), QStringLiteral("AVISO"));
        return ExitRefused;
    }
    if (!cnpjValid(contents->field("CNPJAut").toStdString(), relaxed)) {
        messages.error(QStringLiteral("CNPJ da Autorizada inválido!"), QStringLiteral("AVISO"));
        return ExitRefused;
    }
    // The session's tool version wins; the build's TOOLKR_VERSION is used only when it is empty.
    contents->version = usrVersionBytes(
        cli.session.toolVersion.empty() ? std::string(TOOLKR_VERSION) : cli.session.toolVersion);
    QString problem;
    const std::optional<QByteArray> bytes =
        encodeUsrFile(*contents, problem, DataFile::MfdRegistration);
    if (!bytes) {
        messages.error(problem);
        return ExitRefused;
    }
    // Declining to replace an existing file exits refused before anything is written.
    if (QFileInfo::exists(a.file) &&
        !messages.ask(QStringLiteral("O arquivo %1 já existe. Substituir?").arg(a.file),
                      QStringLiteral("Aviso"))) {
        return ExitRefused;
    }
    // saveFileAtomically returns an empty string on success and a failure text otherwise.
    if (const QString failure = saveFileAtomically(a.file, *bytes); !failure.isEmpty()) {
        messages.error(QStringLiteral("Erro ao criar arquivo!\r\n") + failure);
        return ExitRefused;
    }
    cli.out << "Arquivo gravado: " << a.file << '\n'
            << "Envie o arquivo ao suporte KORVEN de MFD (" << kMfdSupportEmail
            << ") para receber a senha.\n";
    cli.data.insert(QStringLiteral("file"), a.file);
    return ExitOk;
}

// The password comes from the file's Senha field when a file is given, otherwise from --password;
// it is checked before the port is opened, then come the MIT test, the confirmation, the clock
// adjustment and the registration.
int registerMfd(CliContext& cli, const MfdArguments& a) {
    QString password = a.password;
    if (!a.file.isEmpty()) {
        const std::optional<UsrContents> contents =
            importDataFile(cli, a.file, DataFile::MfdRegistration);
        if (!contents) {
            return ExitRefused;
        }
        password = contents->field("Senha");
    }
    Messages& messages = cli.session.messages;
    // The length counts characters, so exactly eight are required; an empty Senha field fails here
    // too.
    if (password.size() != 8) {
        messages.error(QStringLiteral("Campo Senha Inválido"));
        return ExitRefused;
    }
    if (!identifiedPrinterReady(cli)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    if (!CmdKR11::InMitMode(link)) {
        messages.error(QStringLiteral("Coloque a impressora em MIT!"));
        return ExitRefused;
    }
    if (!messages.ask(mfdRegistrationWarning(), QStringLiteral("Aviso"))) {
        return ExitRefused;
    }
    // Each run is a new showing of the intervention window: the clock is adjusted first.
    const bool daylight = cli.daylightSaving.value_or(
        cli.session.settings.readInt(QStringLiteral("HorarioVerao")).value_or(0) != 0);
    PrinterClock clock;
    // Any result other than Adjusted stops the registration before the password is sent.
    if (AdjustPrinterClock(link, daylight, clock) != ClockAdjustment::Adjusted) {
        return ExitRefused;
    }
    // The password is sent as Latin-1 bytes.
    if (!CmdKR11::RegisterMfd(link, password.toLatin1().toStdString())) {
        return ExitRefused;
    }
    cli.out << "MFD Cadastrada!\n";
    return ExitOk;
}

int mfdRegistration(CliContext& cli, const QStringList& args) {
    // Dereferences the parse result without a test, so it counts on check having accepted the same
    // arguments.
    const MfdArguments a = *parse(args);
    if (a.step == QLatin1String("show")) {
        return show(cli, a);
    }
    if (a.step == QLatin1String("save")) {
        return save(cli, a);
    }
    // parse accepts only show, save and register, so every other step reaching here is register.
    return registerMfd(cli, a);
}

}  // namespace

void addMfdCommands(CliCommands& commands) {
    // `show` opens no port: the steps that talk to the printer connect themselves.
    commands.push_back(
        {QStringLiteral("mfd-registration"),
         QStringLiteral("show ARQUIVO | save ARQUIVO --from DADOS | register ARQUIVO | register "
                        "--password SENHA"),
         QStringLiteral("arquivo de cadastro de MFD (*.cmfd) e cadastro da nova MFD na "
                        "impressora (em MIT; --yes confirma)"),
         false, false, mfdRegistration, check,
         QStringLiteral("toolkr-cli mfd-registration register NS.cmfd --yes --port COM1")});
}

}  // namespace toolkr
