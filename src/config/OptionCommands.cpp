/*
 * Sends and reads the printer's option settings as framed commands over a Link: application name,
 * currency names, store identification, print flags, document spacing and cut, daylight saving,
 * calculation mode, operator, emulation, decimals and currency symbol. Every setter except
 * ProgramEmulation builds one FS 'C' or FS 'M' frame and hands it to ExchangeChecked. The readers
 * fetch a register with ReadRegisterChecked and cut or pad its text to the field width.
 * ProgramEmulation sends an ESC frame itself and reads the working emulation back before it judges
 * the printer's answer.
 */
#include "config/OptionCommands.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "platform/Messages.h"

namespace CmdKR11 {

using namespace toolkr;

namespace {

// Flags go on the wire as the ASCII digits '1' and '0'.
char flag(bool on) {
    return on ? '1' : '0';
}

// The register's text cut or padded to `width`: a short answer must not shift later fields.
std::string field(const std::string& text, std::size_t at, std::size_t width) {
    // A start past the end gives an empty part, which resize then fills with spaces; "AB" at width
    // 4 becomes "AB  ".
    std::string part = at < text.size() ? text.substr(at, width) : std::string();
    part.resize(width, ' ');
    return part;
}

// Reads one register and fits its text to `width`; on failure it returns nothing and leaves the
// reason in the caller's problem.
std::optional<std::string> readField(Link& link, std::string_view number, std::size_t width,
                                     QString& problem) {
    const auto text = ReadRegisterChecked(link, number, problem);
    if (!text) {
        return std::nullopt;
    }
    return field(*text, 0, width);
}

bool sendFlag(Link& link, std::uint8_t code, bool on) {
    return ExchangeChecked(link, Frame::fs('C', code).byte(static_cast<std::uint8_t>(flag(on))));
}

// The two characters of an ESC 190 answer from byte 2, as the error box shows them.
QString answerCode(const std::uint8_t* answer, int count) {
    QString code;
    for (int i = 2; i < 4 && i < count; ++i) {
        code += QChar::fromLatin1(static_cast<char>(answer[i]));
    }
    return code;
}

}  // namespace

// The name is sent in a field of kApplicationNameWidth, followed by a second, empty text field of
// the same width.
bool ProgramApplicationName(Link& link, std::string_view name) {
    return ExchangeChecked(
        link,
        Frame::fs('C', 214).text(name, kApplicationNameWidth).text({}, kApplicationNameWidth));
}

std::optional<std::string> ReadApplicationName(Link& link, QString& problem) {
    return readField(link, "131", kApplicationNameWidth, problem);
}

bool ProgramCurrencyNames(Link& link, const CurrencyNames& names) {
    Frame frame = Frame::fs('C', 211);
    for (const std::string& name : names) {
        frame.text(name, kCurrencyNameWidth);
    }
    return ExchangeChecked(link, frame);
}

// Register 101 holds the currency names back to back, kCurrencyNameWidth characters each. Name i
// starts at i * width, and a short answer leaves the later names as spaces.
std::optional<CurrencyNames> ReadCurrencyNames(Link& link, QString& problem) {
    const auto text = ReadRegisterChecked(link, "101", problem);
    if (!text) {
        return std::nullopt;
    }
    CurrencyNames names;
    const auto width = static_cast<std::size_t>(kCurrencyNameWidth);
    for (std::size_t i = 0; i < names.size(); ++i) {
        names[i] = field(*text, i * width, width);
    }
    return names;
}

bool ProgramStoreId(Link& link, std::string_view id) {
    return ExchangeChecked(link, Frame::fs('C', 208).text(id, kStoreIdWidth));
}

std::optional<std::string> ReadStoreId(Link& link, QString& problem) {
    return readField(link, "129", kStoreIdWidth, problem);
}

bool SetIssqnDiscount(Link& link, bool on) {
    return sendFlag(link, 201, on);
}

bool SetOneLineDescription(Link& link, bool on) {
    return sendFlag(link, 206, on);
}

// Both flags go in one frame, the quantity zeros flag first.
bool SetZeroPrinting(Link& link, bool quantityZeros, bool valueZero) {
    return ExchangeChecked(link, Frame::fs('C', 207)
                                     .byte(static_cast<std::uint8_t>(flag(quantityZeros)))
                                     .byte(static_cast<std::uint8_t>(flag(valueZero))));
}

bool ProgramDocumentSettings(Link& link, const DocumentSettings& settings, Guillotine guillotine,
                             bool earlyHeader) {
    // The frame carries "27", the separation and the cut lines as two digits each, the guillotine
    // byte, and an early-header byte that is '0' when earlyHeader is on and '1' when it is off.
    return ExchangeChecked(link, Frame::fs('C', 212)
                                     .raw("27")
                                     .digits(settings.separation, 2)
                                     .digits(settings.cutLines, 2)
                                     .byte(static_cast<std::uint8_t>(guillotine))
                                     .byte(earlyHeader ? '0' : '1'));
}

std::optional<DocumentSettings> ReadDocumentSettings(Link& link, QString& problem) {
    // The two registers are read in order, and a failure on the first skips the second.
    const auto separation = readField(link, "122", 2, problem);
    if (!separation) {
        return std::nullopt;
    }
    const auto cutLines = readField(link, "123", 2, problem);
    if (!cutLines) {
        return std::nullopt;
    }
    return DocumentSettings{*separation, *cutLines};
}

bool SetDaylightSaving(Link& link, bool on) {
    return sendFlag(link, 200, on);
}

bool SetCalculationMode(Link& link, bool truncation) {
    return sendFlag(link, 223, truncation);
}

bool ProgramOperator(Link& link, std::string_view name) {
    return ExchangeChecked(link, Frame::fs('C', 209).text(name, kOperatorWidth));
}

bool ProgramEmulation(Link& link, char emulation, char codePage) {
    const Frame frame = Frame::esc(190)
                            .byte(static_cast<std::uint8_t>(emulation))
                            .byte(static_cast<std::uint8_t>(codePage));
    // If loadRequest refuses the frame, the call ends before anything is sent.
    if (!link.loadRequest(frame)) {
        return false;
    }
    link.SendFrame(link.request().data(), frame.size());
    const int count = link.ReadResponse(WaitDefault);
    // The answer is judged after the emulation read below has reused the response buffer.
    const std::vector<std::uint8_t> answer(link.response().begin(),
                                           link.response().begin() + std::max(count, 0));
    // Fewer than four bytes cannot hold the code characters at bytes 2 and 3, so the answer is
    // refused before they are read. A negative count is also refused here, and only a count of
    // zero is reported as no answer.
    if (count < 4) {
        link.messages().error(count == 0 ? QStringLiteral("ERRO DE COMUNICAÇÃO!")
                                         : QStringLiteral("Resposta incompleta da impressora "
                                                          "à configuração de emulação."));
        return false;
    }
    QString problem;
    // The working emulation decides how the saved answer is judged. In mode '2' any code other
    // than "00" at bytes 2-3 is an error, and in mode '3' an answer starting with ":E" is an
    // error. Any other mode accepts the answer.
    const std::optional<char> working = ReadEmulation(link, problem);
    if (!working) {
        link.messages().error(problem);
        return false;
    }
    const QString prefix =
        QStringLiteral("Erro ao efetuar configuração!\r\nCódigo de Erro (Modo %1): ");
    if (*working == '2' && !(answer[2] == '0' && answer[3] == '0')) {
        link.messages().error(prefix.arg(2) + answerCode(answer.data(), count));
        return false;
    }
    if (*working == '3' && answer[0] == ':' && answer[1] == 'E') {
        link.messages().error(prefix.arg(3) + answerCode(answer.data(), count));
        return false;
    }
    return true;
}

bool ProgramDecimals(Link& link, char quantity, char value) {
    // The quantity and value decimal bytes are sent as given, with no range check here.
    return ExchangeChecked(link, Frame::fs('M', 204)
                                     .byte(static_cast<std::uint8_t>(quantity))
                                     .byte(static_cast<std::uint8_t>(value)));
}

// The symbol goes in a text field two characters wide.
bool ProgramCurrencySymbol(Link& link, std::string_view symbol) {
    return ExchangeChecked(link, Frame::fs('M', 205).text(symbol, 2));
}

}  // namespace CmdKR11
