#include "config/TableCommands.h"
#include "config/TablePrinterFixture.h"

namespace toolkr::testing {
namespace {

using TableRead = TablePrinterTest;

TEST_F(TableRead, TaxRateSlotsGiveTypeAndRate) {
    struct Slot {
        std::string bytes;  // type byte and four rate bytes as the printer answers
        bool iss;
        const char* rate;
    };
    // 0xFF is written as the octal escape \377 so that the digits after it stay digits.
    const Slot entries[] = {
        {"01800", false, "1800"},
        {"10500", true, "0500"},
        {"\3770700", false, "0700"},           // never-written type reads as ICMS
        {"21200", true, "1200"},               // any type other than '0' and 0xFF is ISS
        {"0\377\377\377\377", false, "////"},  // slot 5: no rate
        {"1\377000", true, "////"},            // only the first rate byte decides
        {"0 7,0", false, "////"},              // not digits: shown as no rate
    };
    std::string text;
    for (const Slot& slot : entries) {
        text += slot.bytes;
    }
    text += std::string(5 * (CmdKR11::kTaxRateCount - std::size(entries)), '\xFF');
    start({{"125", text}});

    CmdKR11::TaxRates rates;
    ASSERT_TRUE(CmdKR11::ReadTaxRates(link, rates));
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        EXPECT_EQ(rates[i].iss, entries[i].iss) << "slot " << i + 1;
        EXPECT_EQ(rates[i].rate, entries[i].rate) << "slot " << i + 1;
    }
    EXPECT_EQ(rates[15].rate, "////");
    EXPECT_FALSE(rates[15].iss);
    EXPECT_EQ(peer->frames(), std::vector<Bytes>{readFrame("125")});
}

TEST_F(TableRead, ShortTaxAnswerLeavesTheMissingSlotsEmpty) {
    start({{"125",
            "11800"
            "00700"
            "012"}});
    CmdKR11::TaxRates rates;
    rates[3].rate = "9999";  // stale content must not survive the read
    ASSERT_TRUE(CmdKR11::ReadTaxRates(link, rates));
    EXPECT_EQ(rates[0].rate, "1800");
    EXPECT_TRUE(rates[0].iss);
    EXPECT_EQ(rates[1].rate, "0700");
    for (std::size_t i = 2; i < rates.size(); ++i) {
        EXPECT_EQ(rates[i].rate, "////") << i;
        EXPECT_FALSE(rates[i].iss) << i;
    }
}

TEST_F(TableRead, SilentPrinterFailsEveryRead) {
    start({});
    CmdKR11::TaxRates rates;
    rates[0] = {true, "1800"};
    EXPECT_FALSE(CmdKR11::ReadTaxRates(link, rates));
    EXPECT_EQ(rates[0].rate, "////");

    // The time-out filler of the response buffer is not taken for a name.
    CmdKR11::TableNames names;
    EXPECT_FALSE(CmdKR11::ReadReportNames(link, names));
    EXPECT_EQ(names[0], std::string(15, ' '));
    EXPECT_FALSE(CmdKR11::ReadTotalizerNames(link, names));

    CmdKR11::PaymentMethods methods;
    EXPECT_FALSE(CmdKR11::ReadPaymentMethods(link, methods));
    EXPECT_EQ(methods.nonLinkedCount, 1);
    EXPECT_EQ(methods.names[0], std::string(15, ' '));
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TableRead, RegisterOneThreeThreeSplitsLinkedMethods) {
    struct Case {
        std::string reg133;
        bool ok;
        int nonLinked;
    };
    const Case cases[] = {
        {"01", true, 1},                     // 02..20 linked
        {"00", true, 0},                     // all twenty linked
        {"05", true, 5},  {"20", true, 20},  // none linked
        {"21", false, 1},                    // out of range: the usual split
        {"X1", false, 1},
    };
    for (const Case& c : cases) {
        start({{"133", c.reg133}, {"126", names({{0, "Dinheiro"}, {1, "Cart\xE3o"}})}});
        CmdKR11::PaymentMethods methods;
        EXPECT_EQ(CmdKR11::ReadPaymentMethods(link, methods), c.ok) << c.reg133;
        EXPECT_EQ(methods.nonLinkedCount, c.nonLinked) << c.reg133;
        for (int i = 0; i < CmdKR11::kTableNameCount; ++i) {
            EXPECT_EQ(methods.linked(i), i >= c.nonLinked) << c.reg133 << " method " << i + 1;
        }
        EXPECT_EQ(methods.names[0], "Dinheiro       ");
        EXPECT_EQ(methods.names[1], "Cart\xE3o         ");  // Windows-1252 bytes kept
        EXPECT_EQ(methods.names[2], std::string(15, ' '));
        EXPECT_EQ(peer->frames(), (std::vector<Bytes>{readFrame("133"), readFrame("126")}));
        stop();
    }
}

TEST_F(TableRead, NameTablesComeFromTheirRegisters) {
    struct Case {
        const char* reg;
        bool (*read)(Link&, CmdKR11::TableNames&);
    };
    const Case cases[] = {{"128", CmdKR11::ReadReportNames}, {"127", CmdKR11::ReadTotalizerNames}};
    for (const Case& c : cases) {
        // Name 3 ends early in a zero byte; name 20 is the full fifteen characters.
        start({{c.reg,
                names({{0, "Sangria"}, {2, std::string("AB\0CD", 5)}, {19, "123456789012345"}})}});
        CmdKR11::TableNames read;
        ASSERT_TRUE(c.read(link, read)) << c.reg;
        EXPECT_EQ(read[0], "Sangria        ");
        EXPECT_EQ(read[1], std::string(15, ' '));
        EXPECT_EQ(read[2], "AB             ");
        EXPECT_EQ(read[19], "123456789012345");
        EXPECT_EQ(peer->frames(), std::vector<Bytes>{readFrame(c.reg)});
        stop();
    }
}

TEST_F(TableRead, NamesCutShortByTheAnswerAreBlank) {
    start({{"127", "Sangria        Suprim"}});
    CmdKR11::TableNames read;
    ASSERT_TRUE(CmdKR11::ReadTotalizerNames(link, read));
    EXPECT_EQ(read[0], "Sangria        ");
    EXPECT_EQ(read[1], std::string(15, ' '));
}

}  // namespace
}  // namespace toolkr::testing
