/*
 * Builds the FS frames for printing and reading the detail tape and the fiscal memory, and runs
 * the downloads. Each read sends one frame and passes the answer to readReadoutPieces, which feeds
 * the sink. ReadDetailTapeByCoo repeats this once per COO, sharing one byte count and one stop
 * flag across them. ReadDetailTape picks the command from the model and firmware version, and
 * tellEnd turns each end other than Complete, Refused or Stopped into a single error message. The
 * document-kind table supplies both the names of the 18 filter positions and the default filter
 * string.
 */
#include "reports/ReadoutCommands.h"

#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <QString>

#include <array>
#include <charconv>
#include <cstdio>

namespace CmdKR11 {

using namespace toolkr;

namespace {

// Command codes placed after the letters of the FS frames built below.
constexpr std::uint8_t kMemoryRead = 201;
constexpr std::uint8_t kPrintDetailTape = 210;
constexpr std::uint8_t kFiscalMemory = 233;

// FS 'M' 210 answers once the print is done: a first wait, then a slower poll.
constexpr int kPrintFirstPauseMs = 2000;
// After the first 2 s wait, 13 retries of 5 s each bring the pauses to 67 s before PrintDetailTape
// gives up, not counting the read waits.
constexpr int kPrintRetryPauseMs = 5000;
constexpr int kPrintRetries = 13;

// The firmware from which the KR-11 and KR-2400 read by date and by document kind.
constexpr int kFilteredFirmware = 10300;

const QString kCooRangeHeaderMessage =
    QStringLiteral("Erro ao ler Fita Detalhe.\r\nVerifique se o intervalo do COO é válido.\r\n\n");
const QString kDateRangeHeaderMessage = QStringLiteral(
    "Erro ao ler Fita Detalhe.\r\nVerifique se o intervalo do COO/Data é válido.\r\n\n");

// True only for the KR-11 and KR-2400 below firmware 10300; every other model is false whatever
// its version.
bool oldKr11Family(int model, int firmwareVersion) {
    return (model == ModelKR11 || model == ModelKR2400) && firmwareVersion < kFilteredFirmware;
}

std::optional<long> cooNumber(std::string_view text) {
    long value = 0;
    // from_chars accepts no leading '+' or spaces and must consume the whole text: "000120" gives
    // 120, while "12a" or an empty text gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Sends a built frame; false when it could not be built (its problem was shown).
bool send(Link& link, const Frame& frame) {
    if (!link.loadRequest(frame)) {
        return false;
    }
    link.SendFrame(link.request().data(), frame.size());
    return true;
}

// Tells the user how a download ended, once; Complete and Stopped need no message.
void tellEnd(Link& link, ReadoutEnd end, const QString& headerMessage, const QString& timeout) {
    Messages& messages = link.messages();
    switch (end) {
        // The header message is the caller's own: it differs between the COO and COO/date reads,
        // and the fiscal memory passes an empty one.
        case ReadoutEnd::BadHeader:
            messages.error(headerMessage);
            break;
        case ReadoutEnd::Timeout:
            messages.error(timeout);
            break;
        case ReadoutEnd::LineLost:
            messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
            break;
        case ReadoutEnd::WriteFailed:
            messages.error(QStringLiteral("Erro ao gravar arquivo!"));
            break;
        case ReadoutEnd::TooLong:
            messages.error(
                QStringLiteral("A leitura ultrapassou a capacidade da memória da impressora e foi "
                               "interrompida."));
            break;
        case ReadoutEnd::Complete:
        case ReadoutEnd::Refused:
        case ReadoutEnd::Stopped:
            break;
    }
}

const QString kDetailTapeTimeout = QStringLiteral("Erro ao ler Fita Detalhe (TIMEOUT)");
const QString kFiscalMemoryTimeout = QStringLiteral("Erro ao ler Memória Fiscal (TIMEOUT)");

ReadoutEnd readOneAnswer(Link& link, const Frame& frame, ReadoutMethod method, ReadoutSink& sink,
                         const ReadoutControl& control, int silenceLimit) {
    if (!send(link, frame)) {
        return ReadoutEnd::Refused;
    }
    // Each call gets a fresh stream, byte count and stop flag, unlike the per-COO loop, which
    // shares them across frames.
    ReadoutStream stream(method);
    std::uint64_t received = 0;
    bool stopped = false;
    return readReadoutPieces(link, stream, sink, silenceLimit, control, received, stopped);
}

}  // namespace

// Layout: the kind byte, then start and end as six digits each.
Frame PrintDetailTapeFrame(char kind, std::string_view start, std::string_view end) {
    Frame frame = Frame::fs('M', kPrintDetailTape);
    frame.byte(static_cast<std::uint8_t>(kind)).digits(start, 6).digits(end, 6);
    return frame;
}

Frame ReadDetailTapeByCooFrame(long coo) {
    Frame frame = Frame::fs('R', kMemoryRead);
    // The COO goes in as a six-digit number field after "022".
    frame.raw("022").number(static_cast<std::uint64_t>(coo), 6);
    return frame;
}

Frame ReadDetailTapeRangeFrame(std::string_view start, std::string_view end) {
    Frame frame = Frame::fs('R', kMemoryRead);
    frame.raw("023").digits(start, 6).digits(end, 6);
    return frame;
}

Frame ReadDetailTapeFilteredFrame(char kind, std::string_view start, std::string_view end,
                                  std::string_view filter) {
    Frame frame = Frame::fs('R', kMemoryRead);
    // Layout: "024", start and end as six digits each, the byte '1', the kind byte, then the
    // filter text of kDocumentFilterSize characters.
    frame.raw("024").digits(start, 6).digits(end, 6).byte('1').byte(
        static_cast<std::uint8_t>(kind));
    frame.text(filter, static_cast<int>(kDocumentFilterSize));
    return frame;
}

Frame ReadFiscalMemoryFrame(char kind, std::string_view start, std::string_view end) {
    Frame frame = Frame::fs('F', kFiscalMemory);
    frame.byte(static_cast<std::uint8_t>(kind)).digits(start, 6).digits(end, 6);
    return frame;
}

bool PrintDetailTape(Link& link, char kind, std::string_view start, std::string_view end) {
    const Frame frame = PrintDetailTapeFrame(kind, start, end);
    if (!send(link, frame)) {
        return false;
    }
    // The answer comes only once printing is done, so the first read waits and empty reads are
    // retried below.
    link.clock().sleepMs(kPrintFirstPauseMs);
    int count = link.ReadResponse(WaitDefault);
    // The loop also stops when the link is terminating; a count still at 0 then leads to the error
    // message.
    for (int retry = 0; count == 0 && retry < kPrintRetries && !link.terminating(); ++retry) {
        link.clock().sleepMs(kPrintRetryPauseMs);
        count = link.ReadResponse(WaitShort);
    }
    if (count == 0) {
        link.messages().error(
            QStringLiteral("Erro ao executar Impressão de Fita Detalhe!\r\n"
                           "(Verifique se ajuste do relógio foi realizado)\r\n"));
        return false;
    }
    // A non-empty answer is checked against the request that was sent.
    return CheckAnswerTo(link.messages(), link.request().data(), count, link.response().data());
}

ReadoutEnd ReadDetailTapeByCoo(Link& link, std::string_view start, std::string_view end,
                               ReadoutSink& sink, const ReadoutControl& control) {
    // Both ends must be whole numbers before any frame goes out; a bad one gives BadHeader without
    // any exchange.
    const std::optional<long> first = cooNumber(start);
    const std::optional<long> last = cooNumber(end);
    if (!first || !last) {
        link.messages().error(kCooRangeHeaderMessage);
        return ReadoutEnd::BadHeader;
    }
    std::uint64_t received = 0;
    bool stopped = false;
    ReadoutStream stream(ReadoutMethod::DetailTapeByCoo);
    // An end below the start sends no frame and returns Complete.
    for (long coo = *first; coo <= *last; ++coo) {
        if (control.cooStarted) {
            // The callback gets the COO, its position from 1 and the total: 100 to 104 gives
            // positions 1 to 5 of 5.
            control.cooStarted(coo, coo - *first + 1, *last - *first + 1);
        }
        if (!send(link, ReadDetailTapeByCooFrame(coo))) {
            return ReadoutEnd::Refused;
        }
        // The stream starts anew for each COO's answer, while `received` and `stopped` carry over
        // between COOs.
        stream.restart();
        const ReadoutEnd result = readReadoutPieces(link, stream, sink, kDetailTapeSilenceLimit,
                                                    control, received, stopped);
        // The first COO that does not end Complete stops the loop, and its message is shown once.
        if (result != ReadoutEnd::Complete) {
            tellEnd(link, result, kCooRangeHeaderMessage, kDetailTapeTimeout);
            return result;
        }
    }
    return ReadoutEnd::Complete;
}

ReadoutEnd ReadDetailTapeRange(Link& link, std::string_view start, std::string_view end,
                               ReadoutSink& sink, const ReadoutControl& control) {
    const ReadoutEnd result =
        readOneAnswer(link, ReadDetailTapeRangeFrame(start, end), ReadoutMethod::DetailTapeRange,
                      sink, control, kDetailTapeSilenceLimit);
    tellEnd(link, result, kCooRangeHeaderMessage, kDetailTapeTimeout);
    return result;
}

ReadoutEnd ReadDetailTapeFiltered(Link& link, char kind, std::string_view start,
                                  std::string_view end, std::string_view filter, ReadoutSink& sink,
                                  const ReadoutControl& control) {
    const ReadoutEnd result =
        readOneAnswer(link, ReadDetailTapeFilteredFrame(kind, start, end, filter),
                      ReadoutMethod::DetailTapeFiltered, sink, control, kDetailTapeSilenceLimit);
    // Same as the range read, but a bad header shows the COO/date wording.
    tellEnd(link, result, kDateRangeHeaderMessage, kDetailTapeTimeout);
    return result;
}

namespace {

// `initiallyChosen` sets the kind's character in InitialDocumentFilter.
struct DocumentKind {
    const char* name;
    bool initiallyChosen;
};

// Positions 1 to 18, in order.
constexpr std::array<DocumentKind, 18> kDocumentKinds = {{
    {"Redução Z", false},
    {"Leitura X", false},
    {"Cupom Fiscal", true},
    {"CF Bilhete Pass.", true},
    {"Cupom Adicional", false},
    {"CF Cancelamento", true},
    {"CCD", true},
    {"Via Adic. CCD", false},
    {"Sem uso", false},
    {"Reimpr. CCD", false},
    {"Estorno CCD", false},
    {"Cupom Não Fiscal", true},
    {"CNF Cancelamento", true},
    {"Sangria", true},
    {"Suprimento", true},
    {"Estorno pagamento", true},
    {"Relatório Gerencial", true},
    {"Leitura Mem. Fiscal", false},
}};

}  // namespace

QString DocumentKindName(int position) {
    // Positions start at 1, so 0 or 19 gives an empty name.
    if (position < 1 || position > static_cast<int>(kDocumentKinds.size())) {
        return {};
    }
    return QString::fromUtf8(kDocumentKinds[static_cast<std::size_t>(position - 1)].name);
}

std::string InitialDocumentFilter() {
    // Character i stands for position i + 1; with the table as it is, positions 3, 4, 6, 7 and 12
    // to 17 start as '1' and the rest stay '0'.
    std::string filter(kDocumentFilterSize, '0');
    for (std::size_t i = 0; i < kDocumentKinds.size(); ++i) {
        if (kDocumentKinds[i].initiallyChosen) {
            filter[i] = '1';
        }
    }
    return filter;
}

DetailTapeCommand ChooseDetailTapeCommand(int model, int firmwareVersion) {
    if (model == ModelKR11 || model == ModelKR2400) {
        // Only the exact versions 10000, 10100 and 10200 of these two models get the older
        // commands; any other version, and every other model, uses the filtered read.
        if (firmwareVersion == 10000) {
            return DetailTapeCommand::ByCoo;
        }
        if (firmwareVersion == 10100 || firmwareVersion == 10200) {
            return DetailTapeCommand::Range;
        }
    }
    return DetailTapeCommand::Filtered;
}

bool DetailTapeFilterOffered(int model, int firmwareVersion) {
    return !oldKr11Family(model, firmwareVersion);
}

ReadoutEnd ReadDetailTape(Link& link, const DetailTapeRequest& request, ReadoutSink& sink,
                          const ReadoutControl& control) {
    const PrinterInfo printer = link.printer().snapshot();
    switch (ChooseDetailTapeCommand(printer.model, printer.firmwareVersion)) {
        case DetailTapeCommand::ByCoo:
            return ReadDetailTapeByCoo(link, request.start, request.end, sink, control);
        case DetailTapeCommand::Range:
            return ReadDetailTapeRange(link, request.start, request.end, sink, control);
        case DetailTapeCommand::Filtered:
            break;
    }
    // Reached only for Filtered, the one path that uses request.kind and request.filter.
    return ReadDetailTapeFiltered(link, request.kind, request.start, request.end, request.filter,
                                  sink, control);
}

char FiscalMemoryKind(bool toFile, bool simplified) {
    if (toFile) {
        // The four kinds come from the two flags: file or paper, and simplified or complete.
        return simplified ? kFiscalMemoryFileSimplified : kFiscalMemoryFileComplete;
    }
    return simplified ? kFiscalMemoryPaperSimplified : kFiscalMemoryPaperComplete;
}

std::string FiscalMemoryCrz(int crz) {
    char text[8];
    // Example: 12 gives "000012"; the two leading zeros are always added before the four-digit
    // field.
    std::snprintf(text, sizeof text, "00%04d", crz);
    return text;
}

ReadoutEnd ReadFiscalMemory(Link& link, char kind, std::string_view start, std::string_view end,
                            ReadoutSink* sink, const ReadoutControl& control) {
    const Frame frame = ReadFiscalMemoryFrame(kind, start, end);
    // Without a sink nothing is downloaded: the frame goes out as one checked exchange, and
    // tellEnd shows no message.
    if (sink == nullptr) {
        return ExchangeChecked(link, frame) ? ReadoutEnd::Complete : ReadoutEnd::Refused;
    }
    const ReadoutEnd result = readOneAnswer(link, frame, ReadoutMethod::FiscalMemory, *sink,
                                            control, kFiscalMemorySilenceLimit);
    // Only the timeout text is specific to the fiscal memory.
    tellEnd(link, result, QString(), kFiscalMemoryTimeout);
    return result;
}

}  // namespace CmdKR11
