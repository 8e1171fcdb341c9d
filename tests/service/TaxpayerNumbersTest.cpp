/*
 * Table tests for the taxpayer number helpers: CNPJ and CPF check-digit validation in the Normal
 * and Relaxed modes, the ten-letter GT code derived from a CNPJ, and the CRC-16/ARC checksum. In
 * both validation tables, Relaxed differs from Normal only on numbers made of one repeated digit,
 * on an empty string, and on a mask of blanks, which Relaxed accepts. Wrong lengths and wrong
 * check digits fail in both modes.
 */
#include "service/Crc16.h"
#include "service/TaxpayerNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace toolkr::testing {
namespace {

TEST(CnpjCheck, ChecksDigitsAndTakesPlaceholdersOnlyWhenRelaxed) {
    const struct {
        const char* cnpj;
        bool normal;
        bool relaxed;
    } cases[] = {
        {"11.222.333/0001-81", true, true},    {"06.690.743/9150-50", true, true},
        {"11222333000181", true, true},        {"11.222.333/0001-82", false, false},
        {"11.222.333/0001-71", false, false},  {"00.000.000/0000-00", false, true},
        {"11.111.111/1111-11", false, true},   {"", false, true},
        {"  .   .   /    -  ", false, true},   {"11.222.333/0001-8", false, false},
        {"11.222.333/0001-811", false, false},
    };
    // Each number is checked in both modes, with the number printed when a case fails.
    for (const auto& c : cases) {
        EXPECT_EQ(cnpjValid(c.cnpj, NumberCheck::Normal), c.normal) << c.cnpj;
        EXPECT_EQ(cnpjValid(c.cnpj, NumberCheck::Relaxed), c.relaxed) << c.cnpj;
    }
}

TEST(CpfCheck, ChecksDigitsAndTakesPlaceholdersOnlyWhenRelaxed) {
    const struct {
        const char* cpf;
        bool normal;
        bool relaxed;
    } cases[] = {
        {"123.456.789-09", true, true},
        {"529.982.247-25", true, true},
        {"123.456.789-08", false, false},
        {"123.456.789-19", false, false},
        {"111.111.111-11", false, true},
        {"000.000.000-00", false, true},
        {"", false, true},
        {"123.456.789-0", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cpfValid(c.cpf, NumberCheck::Normal), c.normal) << c.cpf;
        EXPECT_EQ(cpfValid(c.cpf, NumberCheck::Relaxed), c.relaxed) << c.cpf;
    }
}

// The codes of numbers whose power or division falls between two doubles: a plain double
// division or the library's pow gives other codes for them.
TEST(GtCode, IsDerivedFromTheCnpjDigits) {
    const struct {
        const char* cnpj;
        const char* code;
    } cases[] = {
        {"11.222.333/0001-81", "HJBCGADFIE"}, {"29.141.777/6317-35", "CHDEIBFAJG"},
        {"01.421.485/0325-15", "CAGFDIEHBJ"}, {"99.999.999/9999-99", "IFBDEGAJHC"},  // beyond 2^63
        {"00.000.000/0000-01", "BACDEFGHIJ"},
    };
    // Every code must be a permutation of A to J. For example, "HJBCGADFIE" sorts to "ABCDEFGHIJ",
    // so no letter repeats or is missing.
    for (const auto& c : cases) {
        const std::string code = gtCode(c.cnpj);
        EXPECT_EQ(code, c.code) << c.cnpj;
        std::string sorted = code;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "ABCDEFGHIJ") << c.cnpj;
    }
}

TEST(Crc16Arc, MatchesTheCatalogueCheckValue) {
    const std::string check = "123456789";
    // "123456789" is the usual catalogue check input, and 0xBB3D is the check value for
    // CRC-16/ARC.
    EXPECT_EQ(crc16Arc({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0xBB3D);
    // An empty span gives the initial value 0. The single byte 0x01 pins one step of the table.
    EXPECT_EQ(crc16Arc({}), 0);
    const std::uint8_t one[] = {0x01};
    EXPECT_EQ(crc16Arc(one), 0xC0C1);
}

}  // namespace
}  // namespace toolkr::testing
