// The detail-tape (MFD) and fiscal memory (MF) readouts: on paper, into a text or raw file,
// and the conversion of a raw file into text, which needs no printer.

#include "cli/CliCommand.h"
#include "cli/CliStop.h"
#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "reports/DetailTapeText.h"
#include "reports/ReadoutDownload.h"
#include "reports/ReadoutProgressText.h"
#include "reports/ReportOperations.h"
#include "session/Session.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace toolkr {

namespace {

// The years kFirstYear to kLastYear, both included, bound both ends of a --dates range; dateRange
// rejects a date outside them.
constexpr int kFirstYear = 2004;
constexpr int kLastYear = 2030;
// The shortest gap, in clock ticks, between two progress lines written to stderr during a
// download.
constexpr int kProgressEveryMs = 1000;

// What the words after the subcommand ask for; `problem` set on wrong usage.
struct ReadoutArguments {
    // The first word that does not start with "--"; later such words go to `files`, so the order
    // of options and words does not matter.
    QString sub;
    QStringList files;
    // Holds the two numbers of "A-B" as given; each is capped at 9999 for fiscal memory and 999999
    // for the detail tape.
    std::optional<std::pair<long, long>> numbers;  // --coo or --crz
    std::optional<std::pair<QDate, QDate>> dates;
    // Holds one character per filter position, '1' for chosen and '0' otherwise, as built by
    // documentFilter.
    std::optional<std::string> docs;
    bool raw = false;
    bool simplified = false;
    // Only the first failure is kept, so the message names the earliest wrong word and not one
    // that follows from it.
    QString problem;
};

// Accepts exactly two runs of 1 to 6 digits around one '-'; either number above `largest` gives
// nullopt. For example, "12-600" with largest 9999 gives (12, 600), and "12-10000" gives nullopt.
std::optional<std::pair<long, long>> numberRange(const QString& text, long largest) {
    // Static, so the pattern is compiled once; ^ and $ make the whole text match and not just a
    // part of it.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,6})-(\\d{1,6})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const long first = match.captured(1).toLong();
    const long last = match.captured(2).toLong();
    if (first > largest || last > largest) {
        return std::nullopt;
    }
    return std::pair(first, last);
}

// Splits on '-'; the dd/MM/yyyy format has no '-', so "01/02/2010-28/02/2010" gives exactly two
// parts. Any other count of parts is rejected.
std::optional<std::pair<QDate, QDate>> dateRange(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const QDate first = QDate::fromString(parts[0], QStringLiteral("dd/MM/yyyy"));
    const QDate last = QDate::fromString(parts[1], QStringLiteral("dd/MM/yyyy"));
    // Both ends pass the same test; a day that does not exist, such as 31/02, parses to an invalid
    // QDate and is rejected.
    for (const QDate& day : {first, last}) {
        if (!day.isValid() || day.year() < kFirstYear || day.year() > kLastYear) {
            return std::nullopt;
        }
    }
    return std::pair(first, last);
}

// "all", or positions 1 to 8 and 10 to 18 separated by commas.
std::optional<std::string> documentFilter(const QString& text) {
    // Every position starts at '0'; position p maps to index p-1, so "3,12" sets indices 2 and 11.
    std::string filter(CmdKR11::kDocumentFilterSize, '0');
    if (text == QLatin1String("all")) {
        // "all" sets every position from 1 to 18 except kUnusedFilterPosition.
        for (int position = 1; position <= 18; ++position) {
            if (position != CmdKR11::kUnusedFilterPosition) {
                filter[static_cast<std::size_t>(position - 1)] = '1';
            }
        }
        return filter;
    }
    // A repeated position sets the same character again and does no harm. Empty text splits into
    // one empty word, whose toInt fails, so it gives nullopt.
    for (const QString& word : text.split(QLatin1Char(','))) {
        bool number = false;
        const int position = word.trimmed().toInt(&number);
        if (!number || position < 1 || position > 18 ||
            position == CmdKR11::kUnusedFilterPosition) {
            return std::nullopt;
        }
        filter[static_cast<std::size_t>(position - 1)] = '1';
    }
    return filter;
}

// The fiscalMemory flag picks the range option and its limit: --crz up to 9999, or --coo up to
// 999999. --docs only exists for the detail tape and --simplified only for fiscal memory; in the
// other mode they fall through to "unknown option".
ReadoutArguments parseArguments(const QStringList& args, bool fiscalMemory) {
    ReadoutArguments parsed;
    const QString numbersOption = fiscalMemory ? QStringLiteral("--crz") : QStringLiteral("--coo");
    const long largest = fiscalMemory ? 9999 : 999999;
    // Later calls are ignored once a problem is set; callers only test `problem` for emptiness.
    const auto fail = [&](const QString& why) {
        if (parsed.problem.isEmpty()) {
            parsed.problem = why;
        }
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        // Consumes the next word by advancing `i`, so the loop skips it. When no word follows, it
        // records the failure and returns an empty string. That empty string then also fails its
        // parser, but `fail` keeps only the first message.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                fail(QStringLiteral("%1 precisa de um valor").arg(word));
                return {};
            }
            return args[++i];
        };
        if (word == numbersOption) {
            // A repeated option overwrites the earlier value, so the last one wins.
            parsed.numbers = numberRange(value(), largest);
            if (!parsed.numbers) {
                fail(QStringLiteral("intervalo inválido para %1 (INÍCIO-FIM)").arg(word));
            }
        } else if (word == QLatin1String("--dates")) {
            parsed.dates = dateRange(value());
            if (!parsed.dates) {
                fail(
                    QStringLiteral("intervalo inválido para --dates (dd/mm/aaaa-dd/mm/aaaa, de "
                                   "2004 a 2030)"));
            }
        } else if (word == QLatin1String("--docs") && !fiscalMemory) {
            parsed.docs = documentFilter(value());
            if (!parsed.docs) {
                fail(QStringLiteral("--docs aceita as posições 1 a 8 e 10 a 18, ou all"));
            }
        } else if (word == QLatin1String("--raw")) {
            parsed.raw = true;
        } else if (word == QLatin1String("--simplified") && fiscalMemory) {
            parsed.simplified = true;
        } else if (word.startsWith(QLatin1String("--"))) {
            fail(QStringLiteral("opção desconhecida: %1").arg(word));
        } else if (parsed.sub.isEmpty()) {
            parsed.sub = word;
        } else {
            parsed.files << word;
        }
    }
    // A range by number and a range by date cannot be combined; only one of them reaches the
    // request.
    if (parsed.numbers && parsed.dates) {
        fail(QStringLiteral("dê %1 ou --dates, não os dois").arg(numbersOption));
    }
    // The subcommand checks form one else-if chain, so at most one usage problem is reported from
    // here. The order is: missing, unknown, then the file count for the given subcommand.
    const bool read = parsed.sub == QLatin1String("read");
    const bool print = parsed.sub == QLatin1String("print");
    // "convert" is accepted only for the detail tape; under fiscal-memory it is an unknown
    // subcommand.
    const bool convert = parsed.sub == QLatin1String("convert") && !fiscalMemory;
    if (parsed.sub.isEmpty()) {
        fail(fiscalMemory ? QStringLiteral("falta o subcomando: read ou print")
                          : QStringLiteral("falta o subcomando: read, print ou convert"));
    } else if (!read && !print && !convert) {
        fail(QStringLiteral("subcomando desconhecido: %1").arg(parsed.sub));
    } else if (read && parsed.files.size() != 1) {
        fail(QStringLiteral("read precisa de um ARQUIVO"));
    } else if (print && !parsed.files.isEmpty()) {
        fail(QStringLiteral("print não recebe arquivo"));
    } else if (convert && parsed.files.size() != 2) {
        fail(QStringLiteral("convert precisa de ENTRADA e SAÍDA"));
    } else if (!fiscalMemory && !convert && !parsed.numbers && !parsed.dates) {
        fail(QStringLiteral("dê o intervalo com --coo INÍCIO-FIM ou --dates"));
    }
    return parsed;
}

// Runs the same parsing the command later repeats, but only to report usage before anything is
// sent. The message is prefixed with the command name.
bool checkWith(const QStringList& args, QTextStream& err, bool fiscalMemory) {
    const ReadoutArguments parsed = parseArguments(args, fiscalMemory);
    if (!parsed.problem.isEmpty()) {
        err << (fiscalMemory ? "fiscal-memory: " : "detail-tape: ") << parsed.problem << '\n';
        return false;
    }
    return true;
}

// Formats a date as ddMMyy; for example, 5 March 2010 becomes "050310".
std::string dayText(const QDate& day) {
    return day.toString(QStringLiteral("ddMMyy")).toStdString();
}

// Pads to six digits with zeros, so 42 becomes "000042".
std::string sixDigits(long value) {
    return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0')).toStdString();
}

// Progress on stderr about once a second, the stop of Ctrl-C and SIGTERM.
ReadoutControl cliControl(CliContext& cli, ReadoutProgress& progress) {
    Clock& clock = cli.session.clock;
    auto text = std::make_shared<ReadoutProgressText>(clock.tickMs());
    auto shownAt = std::make_shared<std::int64_t>(clock.tickMs());
    ReadoutControl control;
    control.stopRequested = [] { return cliStopRequested(); };
    control.cooStarted = [&progress](long coo, long index, long count) {
        progress.coo = coo;
        progress.index = index;
        progress.count = count;
    };
    control.progress = [&cli, &clock, &progress, text, shownAt](std::uint64_t received) {
        progress.bytes = received;
        const std::int64_t now = clock.tickMs();
        // `shownAt` starts at creation time, so the first line appears at least kProgressEveryMs
        // after the download begins.
        if (now - *shownAt >= kProgressEveryMs) {
            *shownAt = now;
            // Newlines in the progress text are replaced by spaces, so each update fits on one
            // stderr line.
            cli.err << text->update(now, progress).replace(QLatin1Char('\n'), QStringLiteral("   "))
                    << '\n';
            cli.err.flush();
        }
    };
    return control;
}

// `cli.data` is filled before `end` is examined, so a stopped or failed download still reports its
// file and byte count. fileBytes is added only when the download is Complete.
int endOfDownload(CliContext& cli, ReadoutEnd end, const QString& path,
                  const ReadoutProgress& progress, bool raw) {
    cli.data = {{QStringLiteral("file"), path},
                {QStringLiteral("receivedBytes"), static_cast<qint64>(progress.bytes)},
                {QStringLiteral("raw"), raw},
                {QStringLiteral("complete"), end == ReadoutEnd::Complete}};
    // A stop gets its own notice, since the printer keeps sending after the local side stops
    // reading.
    if (end == ReadoutEnd::Stopped) {
        cli.session.messages.notice(QStringLiteral(
            "Leitura interrompida! A impressora continuará enviando até o fim; aguarde antes do "
            "próximo comando."));
        return ExitRefused;
    }
    if (end != ReadoutEnd::Complete) {
        return ExitRefused;
    }
    // This is the size of the file on disk, reported next to receivedBytes, which counts bytes
    // from the link.
    const qint64 size = QFileInfo(path).size();
    cli.data.insert(QStringLiteral("fileBytes"), size);
    cli.out << "Arquivo: " << path << " (" << size << " bytes)\n";
    return ExitOk;
}

bool connected(CliContext& cli) {
    // The && stops at the first failure, so PrinterPresent is asked only after ConnectPrinter
    // succeeded.
    return ConnectPrinter(cli, true) && PrinterPresent(cli.session.printer.link);
}

int detailTape(CliContext& cli, const QStringList& args) {
    // `problem` is not examined here; this relies on the command's checker having rejected bad
    // usage, so `files` holds the count the subcommand needs.
    const ReadoutArguments parsed = parseArguments(args, false);
    Link& link = cli.session.printer.link;
    // Conversion only reads and writes files and returns before any connection is made. The ESC E
    // choice comes from whatever model the link currently holds.
    if (parsed.sub == QLatin1String("convert")) {
        const QString problem = ConvertDetailTapeText(parsed.files[0], parsed.files[1],
                                                      escEHasParameter(link.printer().model()));
        if (!problem.isEmpty()) {
            cli.session.messages.error(problem);
            return ExitRefused;
        }
        const qint64 size = QFileInfo(parsed.files[1]).size();
        cli.out << "Arquivo: " << parsed.files[1] << " (" << size << " bytes)\n";
        cli.data = {{QStringLiteral("input"), parsed.files[0]},
                    {QStringLiteral("output"), parsed.files[1]},
                    {QStringLiteral("fileBytes"), size}};
        return ExitOk;
    }
    if (!connected(cli)) {
        return ExitRefused;
    }
    const PrinterInfo printer = link.printer().snapshot();
    // A date range takes precedence. Otherwise `numbers` is set, since parseArguments demands one
    // of the two for read and print.
    const char kind = parsed.dates ? CmdKR11::kRangeByDate : CmdKR11::kRangeByCoo;
    const std::string start =
        parsed.dates ? dayText(parsed.dates->first) : sixDigits(parsed.numbers->first);
    const std::string end =
        parsed.dates ? dayText(parsed.dates->second) : sixDigits(parsed.numbers->second);
    if (parsed.sub == QLatin1String("print")) {
        // Printing the tape is refused unless the printer reports MIT mode.
        if (!CmdKR11::InMitMode(link)) {
            cli.session.messages.error(QStringLiteral("Coloque a impressora em MIT!"));
            return ExitRefused;
        }
        const bool printed = CmdKR11::PrintDetailTape(link, kind, start, end);
        cli.data = {{QStringLiteral("printed"), printed}};
        return printed ? ExitOk : ExitRefused;
    }
    // Filtering by date or by document kind is only used when the model and firmware offer it. A
    // --coo range without --docs goes ahead on any printer.
    if ((parsed.dates || parsed.docs) &&
        !CmdKR11::DetailTapeFilterOffered(printer.model, printer.firmwareVersion)) {
        cli.session.messages.error(QStringLiteral(
            "Esta impressora não lê a Fita Detalhe por data nem por tipo de documento."));
        return ExitRefused;
    }
    // Without --docs, the request uses CmdKR11::InitialDocumentFilter().
    const CmdKR11::DetailTapeRequest request{
        kind, start, end, parsed.docs.value_or(CmdKR11::InitialDocumentFilter())};
    ReadoutProgress progress;
    const QString path = parsed.files[0];
    const ReadoutEnd result =
        DownloadDetailTape(link, request, {path, parsed.raw}, cliControl(cli, progress));
    return endOfDownload(cli, result, path, progress, parsed.raw);
}

int fiscalMemory(CliContext& cli, const QStringList& args) {
    // With no range given, the readout covers CRZ 1 to 2029. A date range overrides the CRZ
    // defaults, and the validation never lets dates and numbers come together.
    const ReadoutArguments parsed = parseArguments(args, true);
    if (!connected(cli)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    const bool read = parsed.sub == QLatin1String("read");
    std::string start = CmdKR11::FiscalMemoryCrz(1);
    std::string end = CmdKR11::FiscalMemoryCrz(2029);
    if (parsed.dates) {
        start = dayText(parsed.dates->first);
        end = dayText(parsed.dates->second);
    } else if (parsed.numbers) {
        // parseArguments caps --crz at 9999, so the narrowing to int keeps the value.
        start = CmdKR11::FiscalMemoryCrz(static_cast<int>(parsed.numbers->first));
        end = CmdKR11::FiscalMemoryCrz(static_cast<int>(parsed.numbers->second));
    }
    // The command kind depends on both reading versus printing and the simplified flag.
    const char kind = CmdKR11::FiscalMemoryKind(read, parsed.simplified);
    if (!read) {
        // Printing goes through the same readout call with no sink and an empty control; it counts
        // as printed only on Complete.
        const bool printed =
            CmdKR11::ReadFiscalMemory(link, kind, start, end, nullptr, {}) == ReadoutEnd::Complete;
        // Whatever the answer: the printer may be printing.
        CmdKR11::WaitPrintEnd(link);
        cli.data = {{QStringLiteral("printed"), printed}};
        return printed ? ExitOk : ExitRefused;
    }
    ReadoutProgress progress;
    const QString path = parsed.files[0];
    const ReadoutEnd result =
        DownloadFiscalMemory(link, kind, start, end, {path, parsed.raw}, cliControl(cli, progress));
    return endOfDownload(cli, result, path, progress, parsed.raw);
}

// Builds the help list as "1 name, 2 name, ...", skipping kUnusedFilterPosition, in the same 1 to
// 18 range documentFilter accepts.
QString documentKindsText() {
    QStringList kinds;
    for (int position = 1; position <= 18; ++position) {
        if (position != CmdKR11::kUnusedFilterPosition) {
            kinds << QStringLiteral("%1 %2").arg(position).arg(CmdKR11::DocumentKindName(position));
        }
    }
    return kinds.join(QStringLiteral(", "));
}

}  // namespace

void addReadoutCommands(CliCommands& commands) {
    // Each checker lambda binds the mode flag, so one parser serves both commands.
    commands.push_back(
        {QStringLiteral("detail-tape"),
         QStringLiteral("read ARQUIVO (--coo INÍCIO-FIM | --dates dd/mm/aaaa-dd/mm/aaaa) "
                        "[--docs LISTA] [--raw] | print (--coo INÍCIO-FIM | --dates ...) | "
                        "convert ENTRADA SAÍDA"),
         QStringLiteral("lê a Fita Detalhe (MFD) para um arquivo de texto, imprime-a (em MIT) ou "
                        "converte uma leitura bruta em texto; tipos de --docs (padrão: os da "
                        "janela de filtros): ") +
             documentKindsText() + QStringLiteral(", ou all"),
         false, false, detailTape,
         [](const QStringList& args, QTextStream& err) { return checkWith(args, err, false); },
         QStringLiteral("toolkr-cli detail-tape read fita.txt --coo 1-600 --docs 3,12 --port COM1 "
                        "--speed 115200")});
    commands.push_back(
        {QStringLiteral("fiscal-memory"),
         QStringLiteral("read ARQUIVO [--crz INÍCIO-FIM | --dates ...] [--simplified] [--raw] | "
                        "print [--crz INÍCIO-FIM | --dates ...] [--simplified]"),
         QStringLiteral("lê a Memória Fiscal (LMF) para um arquivo de texto ou a imprime; "
                        "CRZ 0001 a 2029 quando não dito"),
         false, false, fiscalMemory,
         [](const QStringList& args, QTextStream& err) { return checkWith(args, err, true); },
         QStringLiteral("toolkr-cli fiscal-memory read lmf.txt --crz 1-10 --port COM1")});
}

}  // namespace toolkr
