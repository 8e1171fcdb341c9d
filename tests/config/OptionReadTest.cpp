/*
 * Checks reading options back from the simulated printer, and how sends and refusals behave. The
 * round trip programs each option group through the Send functions and reads it back with
 * ReadConfig1, ReadConfig2, ReadHeaderValues and ReadOperatorValues. Other tests preload simulator
 * registers with setRegister and check how the readers decode them per model. Further cases cover
 * the printer's refusal messages, the read-before-write of daylight saving, decimal coercion
 * followed by the symbol read, emulation refusal codes and a silent printer.
 */
#include "config/HeaderCommands.h"
#include "config/OptionCommands.h"
#include "config/OptionOperations.h"
#include "config/OptionSimFixture.h"

namespace toolkr::testing {
namespace {

// What is programmed reads back the same through the simulated printer.
TEST(OptionRoundTrip, ProgrammedValuesReadBack) {
    // KR-35 L is used because it accepts the calculation-mode command, which a KR-35 H refuses as
    // unsupported.
    OptionRig rig(ModelKR35L);
    rig.printer.setMitMode(true);
    Session& s = rig.session;

    Config1Values one;
    one.applicationName = QStringLiteral("PDV SUPER");
    one.currencyNames = {QStringLiteral("Dólar"), QStringLiteral("Dólares"),
                         QStringLiteral("Centavo"), QStringLiteral("Centavos")};
    one.storeId = QStringLiteral("L9");
    one.truncation = false;
    ASSERT_EQ(SendConfig1(s, one), SendOutcome::Accepted);
    ASSERT_EQ(SendCalculationMode(s, one.truncation), SendOutcome::Accepted);
    Config1Values readOne;
    // Preset opposite to the false that was sent, so the comparison proves the read overwrote it.
    readOne.truncation = true;
    ASSERT_TRUE(ReadConfig1(rig.link, ModelKR35L, readOne));
    // Currency names come back padded to their 25-character fields, so they are trimmed before
    // comparing.
    for (QString& name : readOne.currencyNames) {
        name = name.trimmed();
    }
    EXPECT_EQ(readOne, one);

    Config2Values two = defaultConfig2();
    two.issqnDiscount = false;
    two.valueZero = true;
    two.separation = QStringLiteral("04");
    two.cutLines = QStringLiteral("07");
    two.guillotine = true;
    two.partialCut = false;
    two.earlyHeader = true;
    two.daylightSaving = true;
    two.quantityDecimals = QStringLiteral("4");
    two.valueDecimals = QStringLiteral("3");
    two.currencySymbol = QStringLiteral("R$");
    // These four sends together cover what the comparison below checks, so readTwo, starting from
    // defaults, must match two field for field.
    ASSERT_EQ(SendPrintingOptions(s, two), SendOutcome::Accepted);
    ASSERT_EQ(SendDocumentSettings(s, two), SendOutcome::Accepted);
    ASSERT_EQ(SendDaylightSaving(s, two.daylightSaving), SendOutcome::Accepted);
    ASSERT_EQ(SendDecimals(s, two), SendOutcome::Accepted);
    Config2Values readTwo;
    ASSERT_TRUE(ReadConfig2(rig.link, ModelKR35L, readTwo));
    EXPECT_EQ(readTwo, two);

    const HeaderValues header{QStringLiteral("LOJA <N>X</N>"), QStringLiteral("FANTASIA"),
                              QStringLiteral("RUA A, 1\nCENTRO <S>SP</S>")};
    ASSERT_EQ(SendHeader(s, header), SendOutcome::Accepted);
    HeaderValues readHeader;
    ASSERT_TRUE(ReadHeaderValues(rig.link, ModelKR35L, readHeader));
    // The header reads back with its tags and its address line break exactly as typed.
    EXPECT_EQ(readHeader, header);

    ASSERT_EQ(SendOperator(s, QStringLiteral("MARIA")), SendOutcome::Accepted);
    ASSERT_EQ(SendEmulation(s, '3', '2'), SendOutcome::Accepted);
    OperatorValues op;
    ASSERT_TRUE(ReadOperatorValues(rig.link, op));
    // The emulation call passed '3' then '2'; as this expectation shows, OperatorValues holds them
    // the other way round.
    EXPECT_EQ(op, (OperatorValues{QStringLiteral("MARIA"), '2', '3'}));
    EXPECT_TRUE(rig.messages.errors().isEmpty()) << rig.messages.errors().join('|').toStdString();
}

// The printer refuses in its own words.
TEST(OptionRefusals, ThePrintersMessageIsShown) {
    struct Case {
        const char* what;
        int model;
        bool mit;
        std::function<bool(Link&)> send;
        const char* message;
    };
    // Each case calls a CmdKR11 command on the link directly, bypassing the Send layer's own
    // checks, so the message checked is the simulated printer's refusal.
    const Case cases[] = {
        {"application name outside MIT", ModelKR35H, false,
         [](Link& l) { return CmdKR11::ProgramApplicationName(l, "PDV"); },
         "Operação habilitada apenas em MIT"},
        {"one-line description outside MIT", ModelKR35H, false,
         [](Link& l) { return CmdKR11::SetOneLineDescription(l, true); },
         "Operação habilitada apenas em MIT"},
        {"zero printing outside MIT", ModelKR35H, false,
         [](Link& l) { return CmdKR11::SetZeroPrinting(l, true, true); },
         "Operação habilitada apenas em MIT"},
        {"decimals outside MIT", ModelKR35H, false,
         [](Link& l) { return CmdKR11::ProgramDecimals(l, '3', '2'); },
         "Operação habilitada apenas em MIT"},
        {"quantity decimals 5", ModelKR35H, true,
         [](Link& l) { return CmdKR11::ProgramDecimals(l, '5', '2'); },
         "Número de decimais para quantidade inválido"},
        {"value decimals 4", ModelKR35H, true,
         [](Link& l) { return CmdKR11::ProgramDecimals(l, '3', '4'); },
         "Número de decimais para valor unitário inválido"},
        {"a blank currency name", ModelKR35H, true,
         [](Link& l) {
             return CmdKR11::ProgramCurrencyNames(l, {"Real", "Reais", "", "Centavos"});
         },
         "Falta pelo menos 1 campo no nome da moeda para cheque"},
        {"calculation mode on a KR-35 H", ModelKR35H, true,
         [](Link& l) { return CmdKR11::SetCalculationMode(l, true); }, "Comando não suportado"},
        {"a header without its separators", ModelKR35H, true,
         [](Link& l) { return CmdKR11::ProgramHeader(l, "LOJA"); }, "Clichê de formato inválido"},
    };
    for (const Case& c : cases) {
        OptionRig rig(c.model);
        // mit decides whether the refusal comes from being outside MIT or from the content itself.
        rig.printer.setMitMode(c.mit);
        EXPECT_FALSE(c.send(rig.link)) << c.what;
        // Every refusal leaves exactly one message, and it must contain the printer's wording.
        ASSERT_EQ(rig.messages.errors().size(), 1) << c.what;
        EXPECT_TRUE(rig.messages.errors()[0].contains(QString::fromUtf8(c.message)))
            << c.what << ": " << rig.messages.errors()[0].toStdString();
    }
}

TEST(OptionRefusals, HeaderCodesOver256BytesAreNotSent) {
    OptionRig rig(ModelKR35H);
    // 200 bytes of text and 20 bold pairs (6 bytes each as codes, 7 as tags).
    std::string text(200, 'A');
    for (int i = 0; i < 10; ++i) {
        text += "<N>B</N>";
    }
    text += "\xFF\xFF\xFF";
    // The text is 283 characters as typed, over 256 either way. ProgramHeader therefore returns
    // false with one message and puts no frame on the link.
    EXPECT_FALSE(CmdKR11::ProgramHeader(rig.link, text));
    EXPECT_TRUE(rig.newFrames().empty());
    EXPECT_EQ(rig.messages.errors().size(), 1);
}

// Preloads register 132 with a stored header and checks how ReadHeaderValues splits it into fields
// and decodes it per model.
TEST(OptionRead, HeaderAnswersByModel) {
    struct Case {
        const char* what;
        int model;
        std::string stored;
        HeaderValues shown;
    };
    // The same ESC E bytes decode differently by model. On ModelKR2400 the byte after ESC E
    // selects bold on or off. On ModelKR35H the reader emits <N> and keeps that byte as text,
    // giving "<N>1A". Without separators the whole text, with its line break dropped, becomes the
    // company name. A CR LF in the address reads as one line break, and a trailing ESC is
    // discarded.
    const Case cases[] = {
        {"bold off",
         ModelKR35H,
         "A\x1BG1"
         "B\x1BG0\n\xFF\xFF"
         "RUA\xFF",
         {QStringLiteral("A<N>B</N>"), {}, QStringLiteral("RUA")}},
        {"ESC E with its byte on model 2",
         ModelKR2400,
         "\x1B"
         "E1A\x1B"
         "E0\n\xFF\xFF"
         "R\xFF",
         {QStringLiteral("<N>A</N>"), {}, QStringLiteral("R")}},
        {"ESC E alone on model 5",
         ModelKR35H,
         "\x1B"
         "E1A\n\xFF\xFF"
         "R\xFF",
         {QStringLiteral("<N>1A"), {}, QStringLiteral("R")}},
        {"0x14 dropped, lines of the address",
         ModelKR35H,
         "L\x14\n\xFF"
         "F\n\xFF"
         "R1\r\nR2\xFF",
         {QStringLiteral("L"), QStringLiteral("F"), QStringLiteral("R1\nR2")}},
        {"no separators: all in the company name",
         ModelKR35H,
         "LOJA\nRUA",
         {QStringLiteral("LOJARUA"), {}, {}}},
        {"trailing ESC", ModelKR35H, "LOJA\x1B", {QStringLiteral("LOJA"), {}, {}}},
        {"empty", ModelKR35H, "", {}},
    };
    for (const Case& c : cases) {
        OptionRig rig(c.model);
        rig.printer.setRegister(132, c.stored);
        // Every field starts as "old", so an expected empty field proves the reader clears it
        // instead of leaving it unchanged.
        HeaderValues values{QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")};
        ASSERT_TRUE(ReadHeaderValues(rig.link, c.model, values)) << c.what;
        EXPECT_EQ(values, c.shown) << c.what << ": " << values.company.toStdString();
    }
}

// Register 113 reads differently by model. On the oldest models only bit 0 counts and sets the
// guillotine, so "3" reads as on. On ModelKR35L "1" gives guillotine only and "2" guillotine with
// partial cut. On ModelKR35M both "0" and "3" read as neither.
TEST(OptionRead, GuillotineByModel) {
    struct Case {
        int model;
        const char* reg113;
        bool guillotine;
        bool partialCut;
    };
    const Case cases[] = {
        {ModelKR11, "1", true, true},    {ModelKR11, "0", false, true},
        {ModelKR11Usb, "3", true, true},  // bit 0 on the old models
        {ModelKR35L, "1", true, false},  {ModelKR35L, "2", true, true},
        {ModelKR35M, "0", false, false}, {ModelKR35M, "3", false, false},
        {ModelOrbe2, "2", true, true},
    };
    for (const Case& c : cases) {
        OptionRig rig(c.model);
        rig.printer.setRegister(113, c.reg113);
        Config2Values values;
        // partialCut is preset by model through an ordered comparison of the model constants.
        // Every case below ModelKR35L expects true.
        values.partialCut = c.model >= ModelKR35L ? false : true;
        ASSERT_TRUE(ReadConfig2(rig.link, c.model, values));
        EXPECT_EQ(values.guillotine, c.guillotine) << c.model << " " << c.reg113;
        EXPECT_EQ(values.partialCut, c.partialCut) << c.model << " " << c.reg113;
    }
}

TEST(OptionRead, FlagsComeFromBitZero) {
    OptionRig rig(ModelKR35H);
    rig.printer.setRegister(109, "1");
    rig.printer.setRegister(110, "2");  // bit 0 clear
    rig.printer.setRegister(111, "3");
    rig.printer.setRegister(112, "0");
    rig.printer.setRegister(119, "0");  // header printed in advance
    rig.printer.setRegister(108, "1");
    // A blank register 95 reads as a missing symbol with an empty currencySymbol.
    rig.printer.setRegister(95, "  ");
    // Register 139 holds both decimal counts, quantity first: "42" gives quantity 4 and value 2.
    rig.printer.setRegister(139, "42");
    Config2Values values;
    ASSERT_TRUE(ReadConfig2(rig.link, ModelKR35H, values));
    EXPECT_TRUE(values.issqnDiscount);
    EXPECT_FALSE(values.oneLineDescription);
    EXPECT_TRUE(values.quantityZeros);
    EXPECT_FALSE(values.valueZero);
    EXPECT_TRUE(values.earlyHeader);
    EXPECT_TRUE(values.daylightSaving);
    EXPECT_TRUE(values.symbolMissing);
    EXPECT_EQ(values.currencySymbol, QString());
    EXPECT_EQ(values.quantityDecimals, QStringLiteral("4"));
    EXPECT_EQ(values.valueDecimals, QStringLiteral("2"));
}

// A silent printer leaves the values as they were and sends nothing after a silent 108.
TEST(OptionRead, SilentPrinterChangesNothing) {
    OptionRig rig(ModelKR35H);
    rig.printer.setSilent(true);
    Config1Values one;
    one.applicationName = QStringLiteral("keep");
    Config2Values two;
    HeaderValues header{QStringLiteral("keep"), {}, {}};
    OperatorValues op{QStringLiteral("keep"), '1', '3'};
    // Each read returns false and leaves its target as passed in, so two stays equal to a default
    // Config2Values.
    EXPECT_FALSE(ReadConfig1(rig.link, ModelKR35H, one));
    EXPECT_FALSE(ReadConfig2(rig.link, ModelKR35H, two));
    EXPECT_FALSE(ReadHeaderValues(rig.link, ModelKR35H, header));
    EXPECT_FALSE(ReadOperatorValues(rig.link, op));
    EXPECT_EQ(one.applicationName, QStringLiteral("keep"));
    EXPECT_EQ(two, Config2Values{});
    EXPECT_EQ(header.company, QStringLiteral("keep"));
    EXPECT_EQ(op, (OperatorValues{QStringLiteral("keep"), '1', '3'}));

    // Drains the frames of the failed reads, so the next call's frames stand alone.
    rig.newFrames();
    // SendDaylightSaving reads register 108 before writing. With no answer it sends nothing
    // further and reports optionReadProblem().
    EXPECT_EQ(SendDaylightSaving(rig.session, true), SendOutcome::NotSent);
    const auto frames = rig.newFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], fsFrame('R', 200, "108"));
    EXPECT_TRUE(rig.messages.errors().contains(optionReadProblem()));
}

// Register 108 is read first and written only when its value differs from checked; either way the
// register ends as checked asks. No MIT mode is set here, and the send is still accepted.
TEST(OptionSend, DaylightSavingSendsOnlyAChange) {
    struct Case {
        const char* stored;
        bool checked;
        const char* sent;  // nullptr: nothing
    };
    const Case cases[] = {
        {"0", true, "1"},
        {"1", true, nullptr},
        {"1", false, "0"},
        {"0", false, nullptr},
    };
    for (const Case& c : cases) {
        OptionRig rig(ModelKR35H);
        rig.printer.setRegister(108, c.stored);
        EXPECT_EQ(SendDaylightSaving(rig.session, c.checked), SendOutcome::Accepted);
        std::vector<sim::Bytes> expected = {fsFrame('R', 200, "108")};
        if (c.sent != nullptr) {
            expected.push_back(fsFrame('C', 200, c.sent));
        }
        EXPECT_EQ(rig.newFrames(), expected) << c.stored << " " << c.checked;
        EXPECT_EQ(rig.printer.registerText(108), c.checked ? "1" : "0");
    }
}

TEST(OptionSend, DecimalsCoercedThenTheSymbolWhenMissing) {
    struct Case {
        const char* quantity;
        const char* value;
        const char* symbol;  // register 095
        std::string sentDecimals;
        bool symbolSent;
    };
    const Case cases[] = {
        {"4", "5", "R$", "42", false},  // 5 is no value decimals: 2
        {"1", "3", "R$", "33", false},  // 1 is no quantity decimals: 3
        {"", "", "  ", "32", true},     // no symbol yet: " R"
        {"2", "2", "  ", "22", true},
    };
    for (const Case& c : cases) {
        OptionRig rig(ModelKR35H);
        rig.printer.setMitMode(true);
        rig.printer.setRegister(95, c.symbol);
        Config2Values values;
        values.symbolMissing = std::string(c.symbol) == "  ";
        values.quantityDecimals = QString::fromLatin1(c.quantity);
        values.valueDecimals = QString::fromLatin1(c.value);
        // The decimals are coerced and written back into values before the 204 frame, then
        // register 95 is read. Only a blank register brings the " R" symbol frame, and
        // symbolMissing ends cleared in every case.
        EXPECT_EQ(SendDecimals(rig.session, values), SendOutcome::Accepted);
        std::vector<sim::Bytes> expected = {fsFrame('M', 204, c.sentDecimals),
                                            fsFrame('R', 200, "095")};
        if (c.symbolSent) {
            expected.push_back(fsFrame('M', 205, " R"));
        }
        EXPECT_EQ(rig.newFrames(), expected) << c.quantity << c.value;
        EXPECT_EQ(values.quantityDecimals + values.valueDecimals,
                  QString::fromStdString(c.sentDecimals));
        EXPECT_FALSE(values.symbolMissing);
    }
}

// Outside MIT the decimals frame is refused, so register 95 is never read and no symbol goes out:
// one frame in all.
TEST(OptionSend, RefusedDecimalsSendNothingMore) {
    OptionRig rig(ModelKR35H);  // not in MIT
    rig.printer.setRegister(95, "  ");
    Config2Values values;
    EXPECT_EQ(SendDecimals(rig.session, values), SendOutcome::Refused);
    EXPECT_EQ(rig.newFrames().size(), 1u);
}

// Register 138 holds the working mode. The refusal code set in the simulator comes back in the
// message with the mode number of that working mode: 2 for KR-070 and 3 for KR-03. In FS mode the
// answer is not checked, so refusal code 27 still counts as accepted.
TEST(OptionSend, EmulationOutcomes) {
    struct Case {
        const char* what;
        const char* working;  // register 138
        char emulation;
        int refusal;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"KR-070 accepted", "    KR-070", '2', 0, true, nullptr},
        {"KR-03 accepted", "    KR-070", '3', 0, true, nullptr},
        {"refused while in KR-070", "    KR-070", '2', 27, false,
         "Erro ao efetuar configuração!\r\nCódigo de Erro (Modo 2): 27"},
        {"refused while in KR-03", "     KR-03", '3', 31, false,
         "Erro ao efetuar configuração!\r\nCódigo de Erro (Modo 3): 31"},
        {"FS command mode takes any answer", "FS", '3', 27, true, nullptr},
    };
    for (const Case& c : cases) {
        OptionRig rig(ModelKR35H);
        rig.printer.setRegister(138, c.working);
        // A refusal of 0 lets the simulator accept the emulation command.
        rig.printer.update([&](sim::SimState& state) { state.setEmulationRefusal(c.refusal); });
        EXPECT_EQ(CmdKR11::ProgramEmulation(rig.link, c.emulation, '1'), c.accepted) << c.what;
        if (c.message == nullptr) {
            EXPECT_TRUE(rig.messages.errors().isEmpty()) << c.what;
        } else {
            // A refusal yields exactly one message: a fixed line, CR LF, then the mode and the
            // code.
            EXPECT_EQ(rig.messages.errors(), QStringList{QString::fromUtf8(c.message)}) << c.what;
        }
    }
}

TEST(OptionSend, SilentEmulationFails) {
    OptionRig rig(ModelKR35H);
    rig.printer.setSilent(true);
    // With no answer ProgramEmulation returns false and leaves one message.
    EXPECT_FALSE(CmdKR11::ProgramEmulation(rig.link, '2', '0'));
    EXPECT_EQ(rig.messages.errors().size(), 1);
}

// Value decimals keep "2" and "3" and fall back to "2". Quantity decimals keep "2", "3" and "4"
// and fall back to "3". The fallback covers both empty and non-numeric text.
TEST(OptionValues, DecimalsCoercions) {
    struct Case {
        const char* typed;
        const char* value;
        const char* quantity;
    };
    const Case cases[] = {{"2", "2", "2"}, {"3", "3", "3"}, {"4", "2", "4"}, {"5", "2", "3"},
                          {"", "2", "3"},  {"1", "2", "3"}, {"x", "2", "3"}};
    for (const Case& c : cases) {
        EXPECT_EQ(coercedValueDecimals(QString::fromLatin1(c.typed)), QLatin1String(c.value));
        EXPECT_EQ(coercedQuantityDecimals(QString::fromLatin1(c.typed)), QLatin1String(c.quantity));
    }
}

}  // namespace
}  // namespace toolkr::testing
