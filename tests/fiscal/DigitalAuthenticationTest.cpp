#include "fiscal/DigitalAuthentication.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace toolkr::digital_authentication_test {
using namespace toolkr;
namespace {

// The code printed as "00A AEEB9 11E1A 739000 1D 61502F F8DCA 19A22 E22".
const QString kPrinted = QStringLiteral("00AAEEB911E1A7390001D61502FF8DCA19A22E22");
// Groups 3B9AC9FF (999999999) and 00000001 first: each expands to nine digits, leading zeros
// kept, so the CNPJ shows where their digits fall.
const QString kWideGroups = QStringLiteral("3B9AC9FF00000001075BCD153ADE68B1075BCCBC");

const QString kShort = QStringLiteral("Entrada de dados inválida!");
const QString kBadCharacter = QStringLiteral("Algum caracter inválido na string de entrada!");
const QString kWrong = QStringLiteral("Dados de entrada incorretos!");

struct Decoded {
    const char* name;
    QString code;
    QString cnpj;
    QString coo;
    QString issued;
};

class DecodesValues : public ::testing::TestWithParam<Decoded> {};

TEST_P(DecodesValues, GivesTheThreeValues) {
    const Decoded& c = GetParam();
    const DigitalAuthenticationResult result = DecodeDigitalAuthentication(c.code);
    ASSERT_TRUE(result.values) << result.message.toStdString();
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(result.values->cnpj, c.cnpj);
    EXPECT_EQ(result.values->coo, c.coo);
    EXPECT_EQ(result.values->issued, c.issued);
}

INSTANTIATE_TEST_SUITE_P(
    DigitalAuthentication, DecodesValues,
    ::testing::Values(Decoded{"printed", kPrinted, QStringLiteral("11.222.333/0001-81"),
                              QStringLiteral("001234"), QStringLiteral("15/03/2024  14:30:59")},
                      Decoded{"lowerCase", kPrinted.toLower(), QStringLiteral("11.222.333/0001-81"),
                              QStringLiteral("001234"), QStringLiteral("15/03/2024  14:30:59")},
                      Decoded{"wideGroups", kWideGroups, QStringLiteral("99.999.990/0000-01"),
                              QStringLiteral("134578"), QStringLiteral("98/76/2043  21:23:56")}),
    [](const auto& test) { return std::string(test.param.name); });

struct Refused {
    const char* name;
    QString code;
    QString message;
};

class RefusesCodes : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusesCodes, WithItsMessage) {
    const Refused& c = GetParam();
    const DigitalAuthenticationResult result = DecodeDigitalAuthentication(c.code);
    EXPECT_FALSE(result.values);
    EXPECT_EQ(result.message, c.message);
}

QString replaced(QString code, int at, QChar c) {
    code[at] = c;
    return code;
}

INSTANTIATE_TEST_SUITE_P(
    DigitalAuthentication, RefusesCodes,
    ::testing::Values(
        Refused{"empty", QString(), kShort}, Refused{"thirtyNine", kPrinted.left(39), kShort},
        Refused{"fortyOne", kPrinted + QLatin1Char('0'), kShort},
        Refused{"letterG", replaced(kPrinted, 17, QLatin1Char('G')), kBadCharacter},
        Refused{"space", replaced(kPrinted, 3, QLatin1Char(' ')), kBadCharacter},
        Refused{"nonLatin", replaced(kPrinted, 0, QChar(0x00C1)), kBadCharacter},
        // The last character changed to 0 breaks the second check digit.
        Refused{"lastChanged", replaced(kPrinted, 39, QLatin1Char('0')), kWrong},
        // A digit of the COO changed breaks the first check digit too.
        Refused{"middleChanged", replaced(kPrinted, 20, QLatin1Char('0')), kWrong},
        // No printer writes a group over nine digits: refused before any digit is cut.
        Refused{"groupFFFFFFFF", QStringLiteral("FFFFFFFF") + kPrinted.mid(8), kWrong},
        Refused{"group3B9ACA00", QStringLiteral("3B9ACA00") + kWideGroups.mid(8), kWrong}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace toolkr::digital_authentication_test
