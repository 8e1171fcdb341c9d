/*
 * Tests the configuration report at two levels. First, registersOf turns a register map into
 * ConfigurationRegisters, and the pure builders are compared byte for byte with CP1252 encodings
 * of the expected printouts. ParseMfdRegistrations and MfdRegistrationText are checked on
 * hand-built records. Then the ConfigurationPrintout fixture runs PrintConfigurationReport over
 * the link and compares the whole frame sequence: one opening, sixteen register reads, one list
 * read, two settings texts, one text per registration and one closing. The printer's refusals,
 * silences and registrationList steer the failure paths, and each test counts the errors the user
 * is shown.
 */
#include "ReportFixture.h"

#include "link/LinkTurn.h"
#include "platform/Cp1252.h"
#include "reports/ConfigurationReport.h"

namespace toolkr::testing {
namespace {

using Bytes = ScriptedPeer::Bytes;

// A character that CP1252 cannot hold fails the test, naming the text, and yields an empty string,
// so the comparison that follows fails visibly as well.
std::string cp1252(const QString& text) {
    const auto bytes = toCp1252(text);
    EXPECT_TRUE(bytes) << text.toStdString();
    return bytes.value_or(std::string());
}

// Option slots are filled in kOptionRegisters order and the other fields from fixed register
// numbers. values.at throws when a number is absent, so the map must hold every one of them; the
// tests only overwrite entries of typicalRegisters(), never remove them.
ConfigurationRegisters registersOf(const std::map<std::string, std::string>& values) {
    ConfigurationRegisters registers;
    for (std::size_t i = 0; i < kOptionRegisters.size(); ++i) {
        registers.options[i] = values.at(kOptionRegisters[i]);
    }
    registers.decimals = values.at("139");
    registers.firstLinked = values.at("133");
    registers.separation = values.at("122");
    registers.cutterLine = values.at("123");
    registers.currency = values.at("095");
    registers.softwareDate = values.at("998");
    return registers;
}

// The printout of typicalRegisters(), as the printer must receive it.
const QString kOptionsText = QStringLiteral(
    "          PARÂMETROS DE CONFIGURAÇÃO\n"
    "Horário de Verão:                       SIM\n"
    "Zeros não significativos na Quantidade: NÃO\n"
    "Zeros não significativos no V.Unitário: SIM\n"
    "Guilhotina Elétrica:                    SIM\n"
    "Impressão antecipada de clichê:         SIM\n"
    "Descrição de item em 1 linha:           NÃO\n"
    "Desconto em ISS:                        SIM\n"
    "Cupom Adicional:                        NÃO\n"
    "Mensagem em rodapé de CNF               SIM\n"
    "Modo Transporte:                        NÃO\n"
    "\n");
// The first linked payment line shows one more than register 133; the column test maps "03" to 04.
// Every value sits so that the line ends at a fixed width.
const QString kValuesText = QStringLiteral(
    "Decimais para Valor Unitário:             3\n"
    "Decimais para Quantidade:                 2\n"
    "Primeiro meio de pagamento vinculável:   04\n"
    "Separação entre documentos:              05\n"
    "Linha de acionamento da guilhotina:      10\n"
    "Símbolo da Moeda:                        R$\n"
    "\n"
    "Data SB: 01/02/2024 10:20:30\n");

// Comparing whole encoded texts makes every padding space and every accented byte count.
TEST(ConfigurationTexts, SettingsTextsByteForByte) {
    const ConfigurationRegisters registers = registersOf(typicalRegisters());
    EXPECT_EQ(ConfigurationOptionsText(registers), cp1252(kOptionsText));
    EXPECT_EQ(ConfigurationValuesText(registers), cp1252(kValuesText));
}

TEST(ConfigurationTexts, OptionIsItsLowestBitAndTheHeaderOptionIsInverted) {
    const struct {
        std::string value;
        const char* line1;  // "Horário de Verão" (108)
        const char* line5;  // "Impressão antecipada de clichê" (119)
    } cases[] = {
        {"0", "NÃO", "SIM"}, {"1", "SIM", "NÃO"}, {"2", "NÃO", "SIM"},
        {"3", "SIM", "NÃO"}, {"9", "SIM", "NÃO"},  // a silent printer's "9" reads as set
        {"", "NÃO", "SIM"},                        // nothing at all reads as clear
    };
    for (const auto& c : cases) {
        auto values = typicalRegisters();
        values["119"] = c.value;
        values["108"] = c.value;
        const std::string text = ConfigurationOptionsText(registersOf(values));
        // Skips index newlines to reach the line's start (index 0 is the header), then takes the
        // text from column 40 to the newline. Column 40 is where every answer starts in
        // kOptionsText, and CP1252 keeps one byte per character.
        const auto lineOf = [&](int index) {
            std::size_t start = 0;
            for (int i = 0; i < index; ++i) {
                start = text.find('\n', start) + 1;
            }
            return fromCp1252(text.substr(start + 40, text.find('\n', start) - start - 40));
        };
        EXPECT_EQ(lineOf(1), QString::fromUtf8(c.line1)) << "108 = " << c.value;
        EXPECT_EQ(lineOf(5), QString::fromUtf8(c.line5)) << "119 = " << c.value;
    }
}

// Each case overwrites one register and requires its line to appear whole. From the cases: "9"
// becomes 10 and "99" becomes 100, so the value widens instead of being cut; "4x" prints 05; "ab"
// prints as it came; an empty register leaves two blanks. A one-character date is padded to the 19
// places of "01/02/2024 10:20:30".
TEST(ConfigurationTexts, ValuesKeepTheirColumnsWhateverThePrinterSent) {
    const struct {
        const char* number;
        std::string value;
        QString line;  // the line of the values text it shows on
    } cases[] = {
        {"133", "03", QStringLiteral("Primeiro meio de pagamento vinculável:   04")},
        {"133", "19", QStringLiteral("Primeiro meio de pagamento vinculável:   20")},
        {"133", "99", QStringLiteral("Primeiro meio de pagamento vinculável:   100")},
        {"133", "9", QStringLiteral("Primeiro meio de pagamento vinculável:   10")},
        {"133", "4x", QStringLiteral("Primeiro meio de pagamento vinculável:   05")},
        {"133", "ab", QStringLiteral("Primeiro meio de pagamento vinculável:   ab")},
        {"133", "", QStringLiteral("Primeiro meio de pagamento vinculável:     ")},
        {"139", "9", QStringLiteral("Decimais para Valor Unitário:              ")},
        {"095", "  ", QStringLiteral("Símbolo da Moeda:                          ")},
        {"998", "9", QStringLiteral("Data SB: 9                  ")},
    };
    for (const auto& c : cases) {
        auto values = typicalRegisters();
        values[c.number] = c.value;
        // Decoding back and splitting on newlines turns the check into a whole-line match rather
        // than a substring match.
        const QString text = fromCp1252(ConfigurationValuesText(registersOf(values)));
        EXPECT_TRUE(text.split(QLatin1Char('\n')).contains(c.line))
            << c.number << " = " << c.value << "\n"
            << text.toStdString();
    }
}

// An answer is a 9-byte header followed by records; a record whose first byte is 0xFF ends the
// list, and anything after it is ignored. The cut cases show where the limit lies: a trailing
// record with 26 of its bytes is dropped, and one with 27 is kept.
TEST(MfdRegistrations, ListEndsAtItsEndRecordOrItsLastWholeRecord) {
    const Bytes header(9, '0');
    const Bytes first =
        ReportPrinter::record("KV35HBR0000000000001", 1, 0x15, 0x06, 0x23, 0x09, 0x30, 0x00);
    const Bytes second =
        ReportPrinter::record("KV35HBR0000000000002", 2, 0x01, 0x01, 0x24, 0x10, 0x00, 0x59);
    Bytes end(32, 0);
    end[0] = 0xFF;
    const auto join = [&](std::initializer_list<Bytes> parts) {
        Bytes all = header;
        for (const Bytes& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    Bytes cutInTime = join({first, second});
    cutInTime.resize(cutInTime.size() - 32 + 26);  // the second record loses its seconds
    Bytes cutAfterTime = join({first, second});
    // Keeps 27 bytes of the second record, one more than cutInTime, and the parser still counts
    // the record.
    cutAfterTime.resize(cutAfterTime.size() - 32 + 27);

    const struct {
        const char* name;
        Bytes answer;
        std::size_t records;
    } cases[] = {
        {"two and the end record", join({first, second, end, first}), 2},
        {"end record first", join({end, first}), 0},
        {"no end record", join({first, second}), 2},
        {"second cut before its time", cutInTime, 1},
        {"second cut after its time", cutAfterTime, 2},
        {"header only", header, 0},
        {"nothing", {}, 0},
        {"shorter than the header", Bytes(5, '9'), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseMfdRegistrations(c.answer).size(), c.records) << c.name;
    }
    // The parsed fields hold the raw bytes, so the second comes back as 0x59, not 59.
    const auto list = ParseMfdRegistrations(join({first, second}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].identification, "KV35HBR0000000000002");
    EXPECT_EQ(list[1].user, 2);
    EXPECT_EQ(list[1].second, 0x59);
}

// The date and time bytes are BCD and print as their two hex digits, with "20" put before the
// year: 0x31 prints 31 and 0x24 prints 2024. The hour 0x93 has its top bit cleared, giving 0x13
// and printing 13. The user is zero-padded to two digits.
TEST(MfdRegistrations, TextShowsBcdDateAndTimeWithoutTheHourTopBit) {
    MfdRegistration registration;
    registration.identification = "KV35HBR0000000000001";
    registration.user = 7;
    registration.day = 0x31;
    registration.month = 0x12;
    registration.year = 0x24;
    registration.hour = 0x93;
    registration.minute = 0x05;
    registration.second = 0x59;
    EXPECT_EQ(MfdRegistrationText(registration),
              cp1252(QStringLiteral("\nMFD: KV35HBR0000000000001   Usuário: 07\n"
                                    "Data: 31/12/2024 13:05:59\n\n")));

    // A three-digit user is not cut to two digits, and an hour without the top bit prints
    // unchanged, the same 13 as 0x93.
    registration.user = 123;
    registration.hour = 0x13;
    EXPECT_NE(MfdRegistrationText(registration).find(cp1252(QStringLiteral("Usuário: 123"))),
              std::string::npos);
    EXPECT_NE(MfdRegistrationText(registration).find(" 13:05:59"), std::string::npos);
}

// The zero byte inside the identification becomes a space. The identification comes back 20
// characters long: here the 5 given, then spaces.
TEST(MfdRegistrations, ZeroBytesInTheIdentificationPrintAsSpaces) {
    Bytes answer(9, '0');
    const Bytes record = ReportPrinter::record(std::string("AB\0CD", 5), 1, 1, 1, 1, 1, 1, 1);
    answer.insert(answer.end(), record.begin(), record.end());
    const auto list = ParseMfdRegistrations(answer);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].identification, "AB CD               ");
}

// --- the whole printout against a printer

class ConfigurationPrintout : public ReportLinkTest {
  protected:
    // With no turn granted, the failed expectation is recorded and a default result is returned,
    // so the test's later checks still run against a not-ok result.
    ConfigurationReportResult print() {
        auto turn = link.tryTurn();
        EXPECT_TRUE(turn);
        return turn ? PrintConfigurationReport(*turn) : ConfigurationReportResult{};
    }

    // The frame every report text is expected in: FS 'F' 231 carrying three zero bytes, the text,
    // and a closing 0xFF.
    static Bytes textFrame(const std::string& text) {
        return fsFrame('F', 231, std::string(3, '\0') + text + '\xFF');
    }
};

// The list holds two records followed by a lone 0xFF byte that ends it. The first record's hour
// 0x93 prints as 13. The frames run in this order: the opening, sixteen register reads in the
// order below, the list read, both settings texts, one text per registration, and the closing. The
// list read is at index 17 (1 + 16).
TEST_F(ConfigurationPrintout, FramesInOrderWithTheRegistrationList) {
    const Bytes first =
        ReportPrinter::record("KV35HBR0000000000001", 1, 0x15, 0x06, 0x23, 0x93, 0x30, 0x00);
    const Bytes second =
        ReportPrinter::record("KV35HBR0000000000002", 2, 0x01, 0x01, 0x24, 0x10, 0x00, 0x59);
    printer.registrationList = first;
    printer.registrationList.insert(printer.registrationList.end(), second.begin(), second.end());
    printer.registrationList.push_back(0xFF);
    connect();

    const ConfigurationReportResult result = print();
    EXPECT_TRUE(result.ok());
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();

    std::vector<Bytes> expected = {fsFrame('F', 230, "01")};
    for (const char* number : {"108", "111", "112", "113", "119", "110", "109", "114", "115", "142",
                               "139", "133", "122", "123", "095", "998"}) {
        expected.push_back(fsFrame('R', 200, number));
    }
    expected.push_back(fsFrame('R', 201, "0010002"));
    expected.push_back(textFrame(cp1252(kOptionsText)));
    expected.push_back(textFrame(cp1252(kValuesText)));
    expected.push_back(textFrame(cp1252(QStringLiteral(
        "\nMFD: KV35HBR0000000000001   Usuário: 01\nData: 15/06/2023 13:30:00\n\n"))));
    expected.push_back(textFrame(cp1252(QStringLiteral(
        "\nMFD: KV35HBR0000000000002   Usuário: 02\nData: 01/01/2024 10:00:59\n\n"))));
    expected.push_back(fsFrame('F', 232, ""));
    EXPECT_EQ(commands(), expected);
    EXPECT_EQ(expected[17].size(), 11u);
    EXPECT_GE(statusPolls(), 1);  // the end of printing was waited for
}

// The end record comes first, so no registration text is sent: 1 opening + 16 reads + 1 list read
// + 2 settings texts + 1 closing = 21 frames.
TEST_F(ConfigurationPrintout, EmptyListStillClosesTheReport) {
    printer.registrationList = Bytes(32, 0);
    printer.registrationList[0] = 0xFF;
    connect();
    EXPECT_TRUE(print().ok());
    const std::vector<Bytes> frames = commands();
    ASSERT_EQ(frames.size(), 1u + 16u + 1u + 2u + 1u);
    EXPECT_EQ(frames.back(), fsFrame('F', 232, ""));
}

// A printer that falls silent after opening the report: every later text, the closing and
// the print-end wait time out, and the user is told once.
TEST_F(ConfigurationPrintout, PrinterFallingSilentMidwayIsToldOnce) {
    // A list made of 0xFF bytes ends at its first byte, so the silence meets only the two settings
    // texts, the closing and the status wait. Every one of them times out, yet a single error
    // reaches the user.
    printer.registrationList = Bytes(32, 0xFF);
    printer.silent = {231, 232};
    printer.statusSilent = true;
    connect();
    EXPECT_FALSE(print().ok());
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("ERRO DE COMUNICAÇÃO!")});
}

// A refused opening stops the report: only the opening frame goes out, no status poll is made, and
// one error is shown.
TEST_F(ConfigurationPrintout, RefusedOpeningSendsNothingElse) {
    printer.refusals = {{230, "089"}};
    connect();
    const ConfigurationReportResult result = print();
    EXPECT_FALSE(result.opened);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(commands(), std::vector<Bytes>{fsFrame('F', 230, "01")});
    EXPECT_EQ(statusPolls(), 0);
    EXPECT_EQ(messages.errors().size(), 1);
}

// Refusing 231 refuses both settings texts. The report still closes and waits for the end of
// printing, but result.ok() stays false because textsPrinted is false.
TEST_F(ConfigurationPrintout, RefusedTextsStillCloseAndWait) {
    printer.refusals = {{231, "040"}};
    connect();
    const ConfigurationReportResult result = print();
    EXPECT_TRUE(result.opened);
    EXPECT_FALSE(result.textsPrinted);
    EXPECT_TRUE(result.closed);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(commands().back(), fsFrame('F', 232, ""));
    EXPECT_EQ(messages.errors().size(), 2);  // one for each settings text
    EXPECT_GE(statusPolls(), 1);
}

// A list read that gets no answer is not a failure: the report prints the same 21 frames as with
// an empty list and ends ok.
TEST_F(ConfigurationPrintout, SilentListPrintsNoRegistration) {
    printer.silentList = true;
    connect();
    EXPECT_TRUE(print().ok());
    const std::vector<Bytes> frames = commands();
    ASSERT_EQ(frames.size(), 1u + 16u + 1u + 2u + 1u);
    EXPECT_EQ(frames.back(), fsFrame('F', 232, ""));
}

}  // namespace
}  // namespace toolkr::testing
