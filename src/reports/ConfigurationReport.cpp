/*
 * Builds and prints the configuration management report. PrintConfigurationReport opens report 01,
 * reads the registers through ReadConfigurationRegisters, and fetches the MFD registration list
 * with its own FS 'R' frame. It then prints Windows-1252 texts made by the three text builders and
 * closes the report. The text builders depend only on the registers and records they are given.
 * The helpers in the anonymous namespace pad or cut register texts to fixed widths, so a short or
 * missing answer still keeps the printout's columns.
 */
#include "reports/ConfigurationReport.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/LinkTurn.h"
#include "link/ManagementReportCommands.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"

#include <QString>

#include <algorithm>

namespace toolkr {

// The order matters: index i here, index i of ConfigurationRegisters::options and label i in
// ConfigurationOptionsText all refer to the same register, and index 4 ("119") is the inverted
// one.
const std::array<const char*, 10> kOptionRegisters = {"108", "111", "112", "113", "119",
                                                      "110", "109", "114", "115", "142"};

namespace {

// A record whose first byte equals this ends the scan in ParseMfdRegistrations.
constexpr std::uint8_t kListEnd = 0xFF;
constexpr std::size_t kIdentificationSize = 20;
// Only the first 27 of each 32-byte record are read: 20 identification bytes, the user byte at
// offset 20 and six date and time bytes at offsets 21 to 26.
constexpr std::size_t kUsedRecordBytes = 27;  // identification, user, date and time
// For this index ConfigurationOptionsText prints SIM when the register's bit is clear and NÃO when
// it is set.
constexpr std::size_t kInvertedOption = 4;    // 119: the header is printed in advance at 0
// PrintConfigurationReport sleeps this long between sending the list request and reading its
// answer.
constexpr int kRegistrationListPauseMs = 2000;

// Labels and fixed texts, converted once: every character of them has a Windows-1252 byte.
std::string bytes(const QString& text) {
    // When the conversion gives nothing, the result is an empty string rather than a partial text.
    return toCp1252(text).value_or(std::string());
}

// A label padded with spaces to its column.
std::string label(const char* text, int width) {
    // leftJustified pads with spaces up to `width` but never cuts, so a label longer than its
    // column would push its value right; widths count characters, one byte each after conversion.
    return bytes(QString::fromUtf8(text).leftJustified(width));
}

// The first `count` characters of a register's text; spaces stand for those that did not
// come (a silent printer answers "9"), so the printout keeps its columns.
std::string firstCharacters(const std::string& text, std::size_t count) {
    // substr keeps at most `count` characters and resize pads the rest, so "9" with a count of 2
    // gives "9 " and "12345" gives "12"; an empty text gives all spaces.
    std::string part = text.substr(0, count);
    part.resize(count, ' ');
    return part;
}

bool optionSet(const std::string& text) {
    // Only bit 0 of the first byte counts: '1' (0x31) is set and '0' (0x30) is not, and an empty
    // answer reads as not set.
    return !text.empty() && (static_cast<unsigned char>(text[0]) & 1) != 0;
}

std::string twoDigits(int value) {
    // Zero-padded to at least two decimal digits: 7 gives "07" and 123 gives "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')).toStdString();
}

std::string bcd(std::uint8_t value) {
    // The byte is written in hexadecimal, which shows a BCD byte's two decimal digits directly:
    // 0x25 gives "25" and 0x09 gives "09".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper().toStdString();
}

// Register 133 holds how many payment methods are not linkable; the first linkable one is
// the next. Printed as it stands when it is not a number.
std::string firstLinkedMethod(const std::string& text) {
    // Worked cases: "05" keeps two digits and gives 5 + 1 = "06"; "7A" keeps one digit and gives
    // "08"; "X5" starts with no digit and prints as "X5"; an empty text prints as two spaces.
    const std::string part = text.substr(0, 2);
    const auto digits =
        std::find_if(part.begin(), part.end(), [](char c) { return c < '0' || c > '9'; }) -
        part.begin();
    if (digits == 0) {
        return firstCharacters(text, 2);
    }
    // stoi only ever sees one or two leading digits here, so the largest result is 99 + 1 = "100".
    return twoDigits(std::stoi(part.substr(0, static_cast<std::size_t>(digits))) + 1);
}

}  // namespace

std::vector<MfdRegistration> ParseMfdRegistrations(std::span<const std::uint8_t> answer) {
    std::vector<MfdRegistration> list;
    // The scan stops at the 0xFF marker or when fewer than 27 bytes remain, so a list without a
    // marker ends at the received length; an answer shorter than 36 bytes gives an empty list.
    for (std::size_t at = kRegistrationListOffset;
         at + kUsedRecordBytes <= answer.size() && answer[at] != kListEnd;
         at += kRegistrationRecordSize) {
        const auto record = answer.subspan(at, kUsedRecordBytes);
        MfdRegistration registration;
        registration.identification.assign(record.begin(), record.begin() + kIdentificationSize);
        // A zero byte would end the printed text early; it prints as a space.
        std::replace(registration.identification.begin(), registration.identification.end(), '\0',
                     ' ');
        // These offsets follow the 20 identification bytes; the date and time bytes stay in BCD
        // for MfdRegistrationText to format.
        registration.user = record[20];
        registration.day = record[21];
        registration.month = record[22];
        registration.year = record[23];
        registration.hour = record[24];
        registration.minute = record[25];
        registration.second = record[26];
        list.push_back(std::move(registration));
    }
    return list;
}

ConfigurationRegisters ReadConfigurationRegisters(Link& link) {
    ConfigurationRegisters registers;
    // Each register is its own exchange on the link, in this fixed order; the text builders pad
    // whatever short text a read returns.
    for (std::size_t i = 0; i < kOptionRegisters.size(); ++i) {
        registers.options[i] = CmdKR11::ReadRegister(link, kOptionRegisters[i]);
    }
    registers.decimals = CmdKR11::ReadRegister(link, "139");
    registers.firstLinked = CmdKR11::ReadRegister(link, "133");
    registers.separation = CmdKR11::ReadRegister(link, "122");
    registers.cutterLine = CmdKR11::ReadRegister(link, "123");
    registers.currency = CmdKR11::ReadRegister(link, "095");
    registers.softwareDate = CmdKR11::ReadRegister(link, "998");
    return registers;
}

std::string ConfigurationOptionsText(const ConfigurationRegisters& registers) {
    static const std::array<const char*, 10> labels = {
        "Horário de Verão:",
        "Zeros não significativos na Quantidade:",
        "Zeros não significativos no V.Unitário:",
        "Guilhotina Elétrica:",
        "Impressão antecipada de clichê:",
        "Descrição de item em 1 linha:",
        "Desconto em ISS:",
        "Cupom Adicional:",
        "Mensagem em rodapé de CNF",
        "Modo Transporte:",
    };
    // Static, so these two conversions run only on the first call; the header line is converted on
    // every call.
    static const std::string yes = bytes(QStringLiteral("SIM\n"));
    static const std::string no = bytes(QStringLiteral("NÃO\n"));
    std::string text = bytes(QStringLiteral("          PARÂMETROS DE CONFIGURAÇÃO\n"));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const bool set = optionSet(registers.options[i]);
        // Width 40 leaves at least one space after the longest labels, which are 39 characters
        // long.
        text += label(labels[i], 40);
        text += (set != (i == kInvertedOption)) ? yes : no;
    }
    text += '\n';
    return text;
}

std::string ConfigurationValuesText(const ConfigurationRegisters& registers) {
    // Padding to two characters makes both indexes below valid; an answer of "24" prints 4 for the
    // unit value and 2 for the quantity.
    const std::string decimals = firstCharacters(registers.decimals, 2);
    std::string text;
    text += label("Decimais para Valor Unitário:", 42) + decimals[1] + '\n';
    text += label("Decimais para Quantidade:", 42) + decimals[0] + '\n';
    text += label("Primeiro meio de pagamento vinculável:", 41) +
            firstLinkedMethod(registers.firstLinked) + '\n';
    text +=
        label("Separação entre documentos:", 41) + firstCharacters(registers.separation, 2) + '\n';
    text += label("Linha de acionamento da guilhotina:", 41) +
            firstCharacters(registers.cutterLine, 2) + '\n';
    text += label("Símbolo da Moeda:", 41) + firstCharacters(registers.currency, 2) + "\n\n";
    // The software date keeps 19 characters and is padded with spaces when fewer came.
    text += "Data SB: " + firstCharacters(registers.softwareDate, 19) + '\n';
    return text;
}

std::string MfdRegistrationText(const MfdRegistration& registration) {
    constexpr std::uint8_t kHourMask = 0x7F;  // the top bit is not part of the hour
    // The identification is already 20 bytes with zeros turned into spaces, so this line has a
    // fixed width.
    std::string text = "\nMFD: " + registration.identification;
    text += bytes(QStringLiteral("   Usuário: ")) + twoDigits(registration.user);
    text += "\nData: " + bcd(registration.day) + '/' + bcd(registration.month) + "/20" +
            bcd(registration.year);
    // Example: an hour byte of 0x93 is masked to 0x13 and prints as "13".
    text += ' ' + bcd(registration.hour & kHourMask) + ':' + bcd(registration.minute) + ':' +
            bcd(registration.second) + "\n\n";
    return text;
}

ConfigurationReportResult PrintConfigurationReport(LinkTurn& turn) {
    Link& link = turn.link();
    ConfigurationReportResult result;
    // The index goes out as two digits; when the printer refuses it, nothing else is sent and
    // every other result field stays false.
    result.opened = CmdKR11::OpenManagementReport(link, "01");
    if (!result.opened) {
        return result;
    }
    // The registers are read after the report is open and before the list request.
    const ConfigurationRegisters registers = ReadConfigurationRegisters(link);

    // The list is kept in a buffer of its own: the texts below reuse the response buffer.
    std::vector<std::uint8_t> list(kRegistrationAnswerSize);
    // Stays 0 when the frame cannot be built, which gives an empty list while the two setting
    // texts are still printed.
    int received = 0;
    const Frame listFrame = Frame::fs('R', 201).raw("0010002");
    if (link.loadRequest(listFrame)) {
        // The bytes are sent from the link's request buffer, which loadRequest filled, for the
        // frame's size.
        link.SendFrame(link.request().data(), listFrame.size());
        link.clock().sleepMs(kRegistrationListPauseMs);
        // `received` is the byte count of the answer, and it limits the span handed to the parser
        // below.
        received = link.ReadResponse(list, WaitDefault);
    }
    const auto registrations =
        ParseMfdRegistrations(std::span(list).first(static_cast<std::size_t>(received)));

    // The print call comes first in each &&, so it is never skipped after a failure, and `printed`
    // only records whether every text succeeded.
    bool printed = CmdKR11::PrintManagementText(link, ConfigurationOptionsText(registers));
    printed = CmdKR11::PrintManagementText(link, ConfigurationValuesText(registers)) && printed;
    for (const MfdRegistration& registration : registrations) {
        printed = CmdKR11::PrintManagementText(link, MfdRegistrationText(registration)) && printed;
    }
    result.textsPrinted = printed;
    // The report is closed and the end of printing awaited whatever the texts' outcome.
    result.closed = CmdKR11::CloseManagementReport(link);
    result.printEnded = CmdKR11::WaitPrintEnd(link);
    return result;
}

}  // namespace toolkr
