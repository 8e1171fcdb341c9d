// `barcode SIMBOLOGIA DADOS [--width 2..5] [--height N] [--no-text] [--vertical
// [--side-text LINHA]...]`: prints one barcode into the management report opened by
// `report open`.

#include "cli/CliCommand.h"
#include "cli/CouponArguments.h"
#include "cli/Subcommands.h"
#include "fiscal/Barcode.h"
#include "link/Link.h"
#include "link/PrinterState.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

namespace {

// Command name, used in the registration and as the prefix of usage messages.
const QString kBarcode = QStringLiteral("barcode");

// Lower-cases the name and drops spaces and hyphens before comparing, so "EAN-13" and "ean 13"
// both match the cliName "ean13" exactly. The returned index is stored as request.symbology and
// later used to index kBarcodeSymbologies again.
std::optional<int> symbologyNamed(QString name) {
    name = name.toLower().remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    for (std::size_t i = 0; i < kBarcodeSymbologies.size(); ++i) {
        if (name == QLatin1String(kBarcodeSymbologies[i].cliName)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Returns `fallback` when the option is absent. Both bounds are inclusive. A value that is not a
// number, or falls outside the bounds, sets `why` to "OPTION aceita de LOW a HIGH" and gives
// nullopt.
std::optional<int> numberIn(const CouponArguments& args, const QString& option, int low, int high,
                            int fallback, QString& why) {
    if (!args.has(option)) {
        return fallback;
    }
    bool ok = false;
    const int value = args.value(option).toInt(&ok);
    if (!ok || value < low || value > high) {
        why = QStringLiteral("%1 aceita de %2 a %3").arg(option).arg(low).arg(high);
        return std::nullopt;
    }
    return value;
}

// The request as the words give it; usage problems in `why`.
std::optional<BarcodeRequest> parse(const QStringList& words, QString& why) {
    // --side-text may repeat, and all its values are kept; --no-text and --vertical are flags
    // without values.
    const auto args = parseCouponArguments(
        words,
        {QStringLiteral("--width"), QStringLiteral("--height"), QStringLiteral("--side-text")},
        {QStringLiteral("--no-text"), QStringLiteral("--vertical")}, why);
    if (!args) {
        return std::nullopt;
    }
    // Exactly two positional words are required: the symbology name and the data.
    if (args->words.size() != 2) {
        why = QStringLiteral("informe a simbologia e os dados");
        return std::nullopt;
    }
    BarcodeRequest request;
    const std::optional<int> symbology = symbologyNamed(args->words[0]);
    if (!symbology) {
        // The message for an unknown name lists every accepted cliName, in table order.
        QStringList names;
        for (const BarcodeSymbology& s : kBarcodeSymbologies) {
            names << QLatin1String(s.cliName);
        }
        why = QStringLiteral("simbologia desconhecida: %1 (%2)")
                  .arg(args->words[0], names.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    request.symbology = *symbology;
    request.data = args->words[1];
    request.vertical = args->has(QStringLiteral("--vertical"));
    request.text = !args->has(QStringLiteral("--no-text"));
    // Rejected before the request is built further, since sideText only has meaning on a vertical
    // code.
    if (args->has(QStringLiteral("--side-text")) && !request.vertical) {
        why = QStringLiteral("--side-text só vale com --vertical");
        return std::nullopt;
    }
    // Repeated values are joined with CR LF, so `--side-text A --side-text B` gives "A\r\nB".
    // Without the option the list is empty and the text is empty.
    request.sideText =
        args->values.value(QStringLiteral("--side-text")).join(QStringLiteral("\r\n"));
    // The request's own defaults are the fallbacks. The height ceiling depends on --vertical, so
    // --vertical must be read before this point.
    const auto width = numberIn(*args, QStringLiteral("--width"), kBarcodeMinWidth,
                                kBarcodeMaxWidth, request.width, why);
    const auto height = numberIn(*args, QStringLiteral("--height"), kBarcodeMinHeight,
                                 request.vertical ? kBarcodeMaxVerticalHeight : kBarcodeMaxHeight,
                                 request.height, why);
    // Both numbers are parsed before this test. When both are invalid, `why` holds the height
    // message, because it was written last.
    if (!width || !height) {
        return std::nullopt;
    }
    request.width = *width;
    request.height = *height;
    return request;
}

// EAN-13, EAN-8 and UPC-A data may come with their check digit: verified, then dropped, as
// the printer adds its own. Empty when the data may go on.
QString checkDigitProblem(BarcodeRequest& request) {
    // Only symbologies with printerCheckDigit, and data exactly one character longer than
    // exactLength, are handled here. Data of any other length passes through unchanged to the data
    // check in `run`.
    const BarcodeSymbology& symbology =
        kBarcodeSymbologies[static_cast<std::size_t>(request.symbology)];
    if (!symbology.printerCheckDigit || request.data.size() != symbology.exactLength + 1) {
        return {};
    }
    const QString data = request.data.left(symbology.exactLength);
    // The digit is only compared when the leading exactLength characters are valid data. Otherwise
    // the data stays whole, and the check in `run` reports the problem.
    if (barcodeDataProblem(symbology, data).isEmpty()) {
        const int expected = gtinCheckDigit(data);
        if (request.data.back().digitValue() != expected) {
            return QStringLiteral("Dígito verificador inválido (esperado %1)").arg(expected);
        }
        // The trimmed data is what PrintBarcode sends and what `run` records under "data", not the
        // digits as typed.
        request.data = data;
    }
    return {};
}

// Order: parse, check digit, data validity, vertical support, then the link turn and the print.
// Every refusal before the turn sends nothing to the printer.
int run(CliContext& cli, const QStringList& words) {
    QString why;
    std::optional<BarcodeRequest> request = parse(words, why);
    if (!request) {
        return usageError(cli, kBarcode, why);
    }
    QString problem = checkDigitProblem(*request);
    // The general data check runs only after the check digit passed, and on the possibly trimmed
    // data.
    if (problem.isEmpty()) {
        problem = barcodeDataProblem(
            kBarcodeSymbologies[static_cast<std::size_t>(request->symbology)], request->data);
    }
    if (!problem.isEmpty()) {
        cli.session.messages.error(problem);
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    const PrinterInfo printer = link.printer().snapshot();
    // The model and firmware come from the identified printer's snapshot, which is why the command
    // registers with identify set.
    if (request->vertical && !verticalBarcodeAvailable(printer.model, printer.firmwareVersion)) {
        // As the window's "Imprime código na vertical", disabled on these printers.
        cli.session.messages.error(QStringLiteral(
            "Código de barras vertical só a partir da versão 01.04.00 na KR-11 e na KR-2400."));
        return ExitRefused;
    }
    // The turn is held for the rest of `run`, covering the print.
    const LinkTurn turn = link.waitTurn();
    // A failed print ends with ExitRefused and no message from this function.
    if (!CmdKR11::PrintBarcode(link, *request)) {
        return ExitRefused;
    }
    cli.data.insert(QStringLiteral("data"), request->data);
    return ExitOk;
}

// Parses without opening the port and prints "barcode: reason" on failure. The check digit and the
// data contents are only checked in `run`.
bool check(const QStringList& words, QTextStream& err) {
    QString why;
    if (!parse(words, why)) {
        err << kBarcode << ": " << why << '\n';
        return false;
    }
    return true;
}

}  // namespace

// needsPrinter and identify are both true, because `run` needs the link and the model.
void addBarcodeCommand(CliCommands& commands) {
    commands.push_back(
        {kBarcode,
         QStringLiteral("SIMBOLOGIA DADOS [--width 2..5] [--height N] [--no-text] [--vertical "
                        "[--side-text LINHA]...]"),
         QStringLiteral("imprime um código de barras no Relatório Gerencial aberto"), true, true,
         run, check, QStringLiteral("toolkr-cli barcode ean13 7891000315507 --port COM1")});
}

}  // namespace toolkr
