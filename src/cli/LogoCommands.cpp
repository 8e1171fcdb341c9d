// `logo check|convert|send|read`: the logo buttons of "Editar Dados" for scripts. `check` and
// `convert` work on files alone and open no port.

#include "cli/CliCommand.h"
#include "config/logo/LogoBitmap.h"
#include "config/logo/LogoOperations.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

namespace {

const QString kBitmapFlag = QStringLiteral("--bitmap");

struct LogoArguments {
    QString action;
    QStringList files;
    int bitmap = 0;  // 0: the header logo
};

// The first word that is not --bitmap becomes the action and every later plain word a file;
// --bitmap may appear anywhere, so "send --bitmap 3 a.bmp" gives action send, bitmap 3, files
// [a.bmp].
std::optional<LogoArguments> parse(const QStringList& args, QString& why) {
    LogoArguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == kBitmapFlag) {
            bool ok = false;
            // A missing value, a non-number or anything outside 1 to 5 is rejected, so bitmap 0
            // only ever means the flag was absent; a repeated --bitmap keeps the later value.
            parsed.bitmap = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || parsed.bitmap < 1 || parsed.bitmap > 5) {
                why = QStringLiteral("--bitmap espera um número de 1 a 5");
                return std::nullopt;
            }
            ++i;
        } else if (parsed.action.isEmpty()) {
            parsed.action = args[i];
        } else {
            parsed.files << args[i];
        }
    }
    const QStringList oneFile = {QStringLiteral("check"), QStringLiteral("send"),
                                 QStringLiteral("read")};
    // check, send and read need exactly one file and convert exactly two; an empty or unknown
    // action fails here.
    const bool shape = (oneFile.contains(parsed.action) && parsed.files.size() == 1) ||
                       (parsed.action == QLatin1String("convert") && parsed.files.size() == 2);
    if (!shape) {
        why = QStringLiteral(
            "uso: logo check ARQUIVO [--bitmap N] | logo convert ARQUIVO.bmp SAÍDA.bin | "
            "logo send ARQUIVO.bmp|ARQUIVO.bin [--bitmap N] | logo read SAÍDA.bmp");
        return std::nullopt;
    }
    if (parsed.bitmap != 0 &&
        (parsed.action == QLatin1String("convert") || parsed.action == QLatin1String("read"))) {
        why = QStringLiteral("--bitmap só com check e send");
        return std::nullopt;
    }
    // Only check and send get this far with a bitmap number, and a .bin upload file is already in
    // the printer's form, so a number for it is refused.
    if (parsed.bitmap != 0 && logoFileKind(parsed.files[0]) == LogoFileKind::Upload) {
        why = QStringLiteral("--bitmap não se aplica a um arquivo .bin");
        return std::nullopt;
    }
    return parsed;
}

bool check(const QStringList& args, QTextStream& err) {
    QString why;
    if (!parse(args, why)) {
        err << why << '\n';
        return false;
    }
    return true;
}

int checkFile(CliContext& cli, const LogoArguments& args) {
    Messages& messages = cli.session.messages;
    const QString& path = args.files[0];
    // An upload file is only validated by CheckLogoFile; a picture is converted for real so its
    // size and type can be reported; any other file kind gets the not-BMP error.
    if (logoFileKind(path) == LogoFileKind::Upload) {
        if (CheckLogoFile(messages, path) != 0) {
            return ExitRefused;
        }
        cli.out << "Arquivo de logotipo válido\n";
        cli.data.insert(QStringLiteral("kind"), QStringLiteral("upload"));
        return ExitOk;
    }
    if (logoFileKind(path) != LogoFileKind::Picture) {
        messages.error(bitmapErrorText(BitmapNotBmp, 0, 0, args.bitmap != 0));
        return ExitRefused;
    }
    const std::optional<QByteArray> file = readLogoFile(messages, path);
    if (!file) {
        return ExitRefused;
    }
    // The last argument is true only on this checking path; the bitmap flag and number come from
    // --bitmap.
    const BitmapConversion checked = ConvertBitmap(*file, args.bitmap != 0, args.bitmap, true);
    if (checked.code != BitmapOk) {
        ShowBitmapError(messages, checked.code, checked.height, checked.width, args.bitmap != 0);
        return ExitRefused;
    }
    // A width equal to kTopLogoWidth is reported as TOPO, and every other accepted width as
    // LATERAL.
    const bool top = checked.width == kTopLogoWidth;
    cli.out << checked.width << " x " << checked.height << (top ? " TOPO" : " LATERAL") << '\n';
    cli.data.insert(QStringLiteral("width"), checked.width);
    cli.data.insert(QStringLiteral("height"), checked.height);
    cli.data.insert(QStringLiteral("type"),
                    top ? QStringLiteral("TOPO") : QStringLiteral("LATERAL"));
    return ExitOk;
}

int run(CliContext& cli, const QStringList& raw) {
    QString why;
    // Dereferences the parse result without a test, so it counts on check having accepted the same
    // arguments; why is not used.
    const LogoArguments args = *parse(raw, why);
    if (args.action == QLatin1String("check")) {
        return checkFile(cli, args);
    }
    if (args.action == QLatin1String("convert")) {
        return ConvertLogoFile(cli.session.messages, args.files[0], args.files[1]) ? ExitOk
                                                                                   : ExitRefused;
    }
    // check and convert have already returned, so only send and read open the port.
    if (!ConnectPrinter(cli, true)) {
        return ExitRefused;
    }
    if (args.action == QLatin1String("send")) {
        // Sending needs MIT mode, checked before any upload; reading back does not.
        if (!requireMit(cli.session)) {
            return ExitRefused;
        }
        // Only an Accepted outcome counts as success; every other outcome exits refused.
        return SendLogoFile(cli.session, args.files[0], args.bitmap) == SendOutcome::Accepted
                   ? ExitOk
                   : ExitRefused;
    }
    return ReadLogoToFile(cli.session, args.files[0]) ? ExitOk : ExitRefused;
}

}  // namespace

void addLogoCommands(CliCommands& commands) {
    // The help text is the short summary with the shared logoHelpText appended after a line break.
    commands.push_back(
        {QStringLiteral("logo"), QStringLiteral("check|convert|send|read ARQUIVO... [--bitmap N]"),
         QStringLiteral("logotipo: confere, converte, envia (\"Enviar Logotipo\", "
                        "\"Enviar BMP\" com --bitmap) e lê de volta.\n") +
             logoHelpText(),
         false, false, run, check, QStringLiteral("toolkr-cli logo send logo.bmp --port COM1")});
}

}  // namespace toolkr
