/*
 * Reads the printer's option registers into the plain value structs and sends edited values back.
 * The reads take a Link and run under the caller's turn; each read fills one field as soon as its
 * register answers and stops at the first register that does not. The sends take the Session and
 * first encode and length-check every text with fieldBytes. Only then does ready() check the
 * printer and take the link's turn, so a text that is too long or cannot be encoded never reaches
 * the printer. Each send turns the command's accepted flag into a SendOutcome, and NotSent means a
 * check stopped the send before its command. Several sends mark the session's fiscal tables stale
 * once they reach the printer.
 */
#include "config/OptionOperations.h"

#include "config/HeaderCommands.h"
#include "config/OptionCommands.h"
#include "link/CmdKR11.h"
#include "link/FieldText.h"
#include "link/LinkTurn.h"
#include "platform/Cp1252.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

namespace {

// A register flag is the lowest bit of its first byte, so '1' (0x31) is on and '0' (0x30) is off.
// An empty answer counts as off.
bool bit0(const std::string& text) {
    return !text.empty() && (static_cast<unsigned char>(text[0]) & 1) != 0;
}

// Only trailing spaces are removed, which strips the printer's right padding of fixed-width
// fields. Leading spaces stay.
QString trimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

QString shown(const std::string& bytes) {
    return fromCp1252(bytes);
}

// The text as the printer's bytes, or nothing after a message: characters a frame cannot
// carry, or more than `width` bytes.
std::optional<std::string> fieldBytes(Messages& messages, const QString& text, const QString& field,
                                      std::size_t width, LineBreaks breaks = LineBreaks::Refused) {
    // encodeFieldText produces the Windows-1252 bytes and refuses what a frame cannot carry. Its
    // own message is shown and nothing is returned.
    FieldText encoded = encodeFieldText(text, field, breaks);
    if (!encoded.ok()) {
        messages.error(encoded.problem);
        return std::nullopt;
    }
    // The limit is checked against the encoded bytes, not against the QString length. For the
    // address, each CR LF therefore counts as two.
    if (encoded.bytes.size() > width) {
        messages.error(QStringLiteral("O campo \"%1\" tem %2 caracteres; o máximo é %3.")
                           .arg(field)
                           .arg(encoded.bytes.size())
                           .arg(width));
        return std::nullopt;
    }
    return std::move(encoded.bytes);
}

SendOutcome outcome(bool accepted) {
    return accepted ? SendOutcome::Accepted : SendOutcome::Refused;
}

// The printer connected and the link's turn; nothing after the message that says why not.
std::optional<LinkTurn> ready(Session& session) {
    if (!requirePrinter(session)) {
        return std::nullopt;
    }
    return session.printer.link.turnOrTell();
}

// The checked read's problem text is dropped. Callers only learn that no answer came, and
// ReadConfig2 and the others simply return false.
std::optional<std::string> readRegister(Link& link, std::string_view number) {
    QString problem;
    return CmdKR11::ReadRegisterChecked(link, number, problem);
}

// The address as the printer stores it: lines separated by CR LF.
QString addressForPrinter(QString address) {
    address.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    address.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return address;
}

}  // namespace

QString optionReadProblem() {
    return QStringLiteral("Erro ao ler programação da IF!");
}

// The reads run in order: application name, currency names, store id, and register 165 only for
// models whose calculation panel is shown. Fields read before a failure keep their new values and
// later ones keep their old values. `problem` is filled by the calls but not used.
bool ReadConfig1(Link& link, int model, Config1Values& values) {
    QString problem;
    const auto name = CmdKR11::ReadApplicationName(link, problem);
    if (!name) {
        return false;
    }
    values.applicationName = trimmedRight(shown(*name));
    const auto currency = CmdKR11::ReadCurrencyNames(link, problem);
    if (!currency) {
        return false;
    }
    for (std::size_t i = 0; i < currency->size(); ++i) {
        // Currency names are not trimmed, so they keep the padding they had on the printer.
        values.currencyNames[i] = shown((*currency)[i]);
    }
    const auto store = CmdKR11::ReadStoreId(link, problem);
    if (!store) {
        return false;
    }
    values.storeId = trimmedRight(shown(*store));
    if (calculationPanelShown(model)) {
        const auto mode = readRegister(link, "165");
        if (!mode) {
            return false;
        }
        // Only a first byte of '0' means rounding. An empty answer or any other first byte is
        // taken as truncation.
        values.truncation = mode->empty() || (*mode)[0] != '0';
    }
    return true;
}

bool ReadConfig2(Link& link, int model, Config2Values& values) {
    QString problem;
    const auto settings = CmdKR11::ReadDocumentSettings(link, problem);
    if (!settings) {
        return false;
    }
    values.separation = shown(settings->separation);
    values.cutLines = shown(settings->cutLines);
    // Each entry pairs a register number with a pointer to the bool member it fills, so the four
    // flag registers share one read-and-assign loop.
    struct Flag {
        const char* reg;
        bool Config2Values::*value;
    };
    for (const Flag flag :
         {Flag{"109", &Config2Values::issqnDiscount},
          Flag{"110", &Config2Values::oneLineDescription},
          Flag{"111", &Config2Values::quantityZeros}, Flag{"112", &Config2Values::valueZero}}) {
        const auto text = readRegister(link, flag.reg);
        if (!text) {
            return false;
        }
        values.*flag.value = bit0(*text);
    }
    const auto guillotine = readRegister(link, "113");
    if (!guillotine) {
        return false;
    }
    // Models below ModelKR35L keep only on/off in the lowest bit of register 113. From ModelKR35L
    // on, the first byte is a kind: '1' is a total cut, '2' a partial cut, and anything else means
    // off.
    if (model < ModelKR35L) {
        values.guillotine = bit0(*guillotine);
    } else {
        const char kind = guillotine->empty() ? '\0' : (*guillotine)[0];
        values.guillotine = kind == '1' || kind == '2';
        // With the guillotine off, partialCut keeps its previous value, so the shown cut choice is
        // not reset.
        if (values.guillotine) {
            values.partialCut = kind == '2';
        }
    }
    const auto late = readRegister(link, "119");
    if (!late) {
        return false;
    }
    // Register 119's bit has the opposite sense: on means the header is not printed in advance.
    // This matches the '1' that ProgramDocumentSettings sends when earlyHeader is false.
    values.earlyHeader = !bit0(*late);
    const auto daylight = readRegister(link, "108");
    if (!daylight) {
        return false;
    }
    values.daylightSaving = bit0(*daylight);
    const auto symbol = readRegister(link, "095");
    if (!symbol) {
        return false;
    }
    // Two spaces in register 095 mean no currency symbol is programmed. The symbol is then cleared
    // rather than shown as blanks.
    values.symbolMissing = symbol->substr(0, 2) == "  ";
    values.currencySymbol = values.symbolMissing ? QString() : shown(symbol->substr(0, 2));
    const auto decimals = readRegister(link, "139");
    if (!decimals) {
        return false;
    }
    // With fewer than two bytes, both decimal fields keep their previous values. Byte 0 is the
    // quantity digit and byte 1 the value digit, the same order ProgramDecimals sends.
    if (decimals->size() >= 2) {
        values.quantityDecimals = QString(QChar::fromLatin1((*decimals)[0]));
        values.valueDecimals = QString(QChar::fromLatin1((*decimals)[1]));
    }
    return true;
}

bool ReadHeaderValues(Link& link, int model, HeaderValues& values) {
    QString problem;
    const auto text = CmdKR11::ReadHeader(link, model, problem);
    if (!text) {
        return false;
    }
    const HeaderParts parts = headerParts(*text);
    values.company = shown(parts.company);
    values.trade = shown(parts.trade);
    // The printer's CR LF line breaks become '\n', the form HeaderValues keeps. SendHeader
    // restores CR LF through addressForPrinter.
    values.address = shown(parts.address).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return true;
}

bool ReadOperatorValues(Link& link, OperatorValues& values) {
    const auto name = readRegister(link, "130");
    if (!name) {
        return false;
    }
    // Only the first kOperatorWidth (20) bytes are the name, and their space padding is removed.
    values.operatorName = trimmedRight(shown(name->substr(0, CmdKR11::kOperatorWidth)));
    const auto page = readRegister(link, "141");
    if (!page) {
        return false;
    }
    // A code page outside '0'..'3' leaves the previous value in place.
    if (!page->empty() && (*page)[0] >= '0' && (*page)[0] <= '3') {
        values.codePage = (*page)[0];
    }
    QString problem;
    const auto emulation = CmdKR11::ReadEmulation(link, problem);
    if (!emulation) {
        return false;
    }
    // Every emulation answer other than '3' is shown as '2'.
    values.emulation = *emulation == '3' ? '3' : '2';
    return true;
}

SendOutcome SendApplicationName(Session& session, const QString& name) {
    const auto bytes =
        fieldBytes(session.messages, name, QStringLiteral("Nome do Programa Aplicativo"),
                   CmdKR11::kApplicationNameWidth);
    // ready() runs only when the text was accepted. A bad name shows only its own message and
    // never checks the printer.
    const auto turn = bytes ? ready(session) : std::nullopt;
    if (!turn) {
        return SendOutcome::NotSent;
    }
    return outcome(CmdKR11::ProgramApplicationName(session.printer.link, *bytes));
}

// All four names are checked before the printer is touched. The first bad one shows its message
// and the send returns NotSent without sending any name.
SendOutcome SendCurrencyNames(Session& session, const std::array<QString, 4>& names) {
    static const char* const kFields[] = {"Nome singular", "Nome plural", "Fração singular",
                                          "Fração plural"};
    CmdKR11::CurrencyNames bytes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto name = fieldBytes(session.messages, names[i], QString::fromUtf8(kFields[i]),
                               CmdKR11::kCurrencyNameWidth);
        if (!name) {
            return SendOutcome::NotSent;
        }
        bytes[i] = std::move(*name);
    }
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    return outcome(CmdKR11::ProgramCurrencyNames(session.printer.link, bytes));
}

SendOutcome SendStoreId(Session& session, const QString& id) {
    const auto bytes = fieldBytes(session.messages, id, QStringLiteral("Identificação da Loja"),
                                  CmdKR11::kStoreIdWidth);
    const auto turn = bytes ? ready(session) : std::nullopt;
    if (!turn) {
        return SendOutcome::NotSent;
    }
    return outcome(CmdKR11::ProgramStoreId(session.printer.link, *bytes));
}

SendOutcome SendConfig1(Session& session, const Config1Values& values) {
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    // The braced list is evaluated left to right, so all three sends always run in order whatever
    // each answers. The loop then returns the first outcome that is not Accepted.
    const SendOutcome results[] = {SendApplicationName(session, values.applicationName),
                                   SendCurrencyNames(session, values.currencyNames),
                                   SendStoreId(session, values.storeId)};
    for (const SendOutcome result : results) {
        if (result != SendOutcome::Accepted) {
            return result;
        }
    }
    return SendOutcome::Accepted;
}

SendOutcome SendCalculationMode(Session& session, bool truncation) {
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    return outcome(CmdKR11::SetCalculationMode(session.printer.link, truncation));
}

SendOutcome SendPrintingOptions(Session& session, const Config2Values& values) {
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    Link& link = session.printer.link;
    // The fiscal tables are marked stale before any command, so even a refused ISSQN discount
    // leaves them to be read again.
    session.printer.fiscalTables.markStale();
    if (!CmdKR11::SetIssqnDiscount(link, values.issqnDiscount)) {
        return SendOutcome::Refused;
    }
    // Both commands are sent before their results are combined, so a refused one-line description
    // does not keep the zero-printing command from going out. The send is Accepted only when both
    // are.
    const bool oneLine = CmdKR11::SetOneLineDescription(link, values.oneLineDescription);
    const bool zeros = CmdKR11::SetZeroPrinting(link, values.quantityZeros, values.valueZero);
    return outcome(oneLine && zeros);
}

SendOutcome SendDocumentSettings(Session& session, const Config2Values& values) {
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    const int model = session.printer.link.printer().model();
    CmdKR11::Guillotine guillotine = CmdKR11::Guillotine::Off;
    if (values.guillotine) {
        // Models below ModelKR35L always get a total cut, whatever partialCut says.
        guillotine = model < ModelKR35L || !values.partialCut ? CmdKR11::Guillotine::TotalCut
                                                              : CmdKR11::Guillotine::PartialCut;
    }
    // The two fields are trimmed but not padded here, so the two-digit form must already be in the
    // values.
    const CmdKR11::DocumentSettings settings{values.separation.trimmed().toStdString(),
                                             values.cutLines.trimmed().toStdString()};
    return outcome(CmdKR11::ProgramDocumentSettings(session.printer.link, settings, guillotine,
                                                    values.earlyHeader));
}

SendOutcome SendDaylightSaving(Session& session, bool on) {
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    // The current setting is read first so that an unchanged setting sends nothing. A silent read
    // shows optionReadProblem and returns NotSent.
    const auto current = readRegister(session.printer.link, "108");
    if (!current) {
        session.messages.error(optionReadProblem());
        return SendOutcome::NotSent;
    }
    if (bit0(*current) == on) {
        return SendOutcome::Accepted;  // already so: nothing to send
    }
    return outcome(CmdKR11::SetDaylightSaving(session.printer.link, on));
}

SendOutcome SendDecimals(Session& session, Config2Values& values) {
    // The coercion is written back into `values` before the printer check, so the caller sees the
    // corrected digits even when nothing is sent. For example, a typed quantity of "5" becomes
    // "3".
    values.quantityDecimals = coercedQuantityDecimals(values.quantityDecimals);
    values.valueDecimals = coercedValueDecimals(values.valueDecimals);
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    Link& link = session.printer.link;
    // Index 0 is always present because both coerce functions return one digit.
    if (!CmdKR11::ProgramDecimals(link, values.quantityDecimals[0].toLatin1(),
                                  values.valueDecimals[0].toLatin1())) {
        return SendOutcome::Refused;
    }
    session.printer.fiscalTables.markStale();
    // The symbol check runs only after the decimals are accepted. A failed read of register 095
    // still counts as Accepted.
    const auto symbol = readRegister(link, "095");
    if (symbol && symbol->substr(0, 2) == "  ") {
        const bool accepted = CmdKR11::ProgramCurrencySymbol(link, " R");
        // `values` takes " R" whether or not the symbol command is accepted. The returned outcome
        // is that command's outcome.
        values.symbolMissing = false;
        values.currencySymbol = QStringLiteral(" R");
        return outcome(accepted);
    }
    return SendOutcome::Accepted;
}

SendOutcome SendCurrencySymbol(Session& session, const QString& symbol) {
    const auto bytes = fieldBytes(session.messages, symbol, QStringLiteral("Descrição Moeda"), 2);
    const auto turn = bytes ? ready(session) : std::nullopt;
    if (!turn) {
        return SendOutcome::NotSent;
    }
    return outcome(CmdKR11::ProgramCurrencySymbol(session.printer.link, *bytes));
}

SendOutcome SendHeader(Session& session, const HeaderValues& values) {
    if (!requirePrinter(session)) {
        return SendOutcome::NotSent;
    }
    // The emptiness test is on the raw text, so a company name made only of spaces passes here.
    if (values.company.isEmpty() || values.address.isEmpty()) {
        session.messages.error(QStringLiteral("Clichê inválido!"));
        return SendOutcome::NotSent;
    }
    Messages& messages = session.messages;
    const auto company = fieldBytes(messages, values.company, QStringLiteral("Razão Social"), 48);
    const auto trade = company
                           ? fieldBytes(messages, values.trade, QStringLiteral("Nome Fantasia"), 60)
                           : std::nullopt;
    // The address counts its line breaks as the printer stores them, CR LF.
    const auto address = trade
                             ? fieldBytes(messages, addressForPrinter(values.address),
                                          QStringLiteral("Endereço/Tel"), 140, LineBreaks::Allowed)
                             : std::nullopt;
    // SendHeader checks the printer with requirePrinter itself and takes the turn only after all
    // three fields have passed their limits (48, 60 and 140 bytes).
    const auto turn = address ? session.printer.link.turnOrTell() : std::nullopt;
    if (!turn) {
        return SendOutcome::NotSent;
    }
    return outcome(
        CmdKR11::ProgramHeader(session.printer.link, headerText({*company, *trade, *address})));
}

SendOutcome SendOperator(Session& session, const QString& name) {
    const auto bytes =
        fieldBytes(session.messages, name, QStringLiteral("Identificação do Operador"),
                   CmdKR11::kOperatorWidth);
    const auto turn = bytes ? ready(session) : std::nullopt;
    if (!turn) {
        return SendOutcome::NotSent;
    }
    // The fiscal tables are marked stale only once the text passed and the turn is held, and
    // before the command's result is known.
    session.printer.fiscalTables.markStale();
    return outcome(CmdKR11::ProgramOperator(session.printer.link, *bytes));
}

SendOutcome SendEmulation(Session& session, char emulation, char codePage) {
    const auto turn = ready(session);
    if (!turn) {
        return SendOutcome::NotSent;
    }
    session.printer.fiscalTables.markStale();
    return outcome(CmdKR11::ProgramEmulation(session.printer.link, emulation, codePage));
}

}  // namespace toolkr
