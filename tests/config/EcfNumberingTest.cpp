/*
 * Checks the ECF number helpers and the name of the per-serial copy. The next number counts from
 * 001 to 999 and then wraps, and anything not usable as three digits restarts at 001.
 */
#include "config/EcfNumbering.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace toolkr {
namespace {

TEST(EcfNumbering, TheNextNumberWrapsFrom999To001) {
    // Input that is not three digits ("12", "1a3"), and also "000" and "999", all give "001".
    const std::pair<QString, QString> cases[] = {
        {"001", "002"}, {"009", "010"}, {"099", "100"}, {"998", "999"},
        {"999", "001"}, {"000", "001"}, {"12", "001"},  {"1a3", "001"},
    };
    for (const auto& [number, next] : cases) {
        EXPECT_EQ(nextEcfNumber(number), next) << number.toStdString();
    }
}

TEST(EcfNumbering, LeavingTheFieldWith000Gives001) {
    EXPECT_EQ(ecfNumberOnLeave("000"), "001");
    EXPECT_EQ(ecfNumberOnLeave("007"), "007");
}

TEST(EcfNumbering, TheCopyIsNamedAfterTheSerialWithoutTrailingSpaces) {
    const std::pair<QString, QString> cases[] = {
        {"KV0501BR000000000001", "NSKV0501BR000000000001.c2k"},
        {"KV0501BR01          ", "NSKV0501BR01.c2k"},
        {" A B ", "NS A B.c2k"},
    };
    for (const auto& [serial, name] : cases) {
        EXPECT_EQ(serialCopyName(serial), name) << serial.toStdString();
    }
}

}  // namespace
}  // namespace toolkr
