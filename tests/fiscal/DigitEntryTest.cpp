/*
 * Drives a QLineEdit under a fiscal input mask with simulated key presses to check the digit entry
 * installed on it. Digits enter from the right and push older ones out, keys other than digits and
 * Escape change nothing, the entry follows whichever mask is set, and it can be switched off. The
 * fixture sets the mask, blanks the digits and then installs the entry. Results are read back with
 * fieldDigits, which gives the digits alone, without the separators that displayText shows.
 */
#include "fiscal/DigitEntry.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace toolkr {
namespace {

// A unit price field of eight digits with two decimals, as the item window has it.
class DigitEntryField : public ::testing::Test {
  protected:
    void make(bool digitEntry, const QString& mask = unitPriceMask(2)) {
        field.setInputMask(mask);
        // An empty digit list leaves every position at zero, which is why typing 123 reads back as
        // 00000123 and Escape as eight zeros.
        setFieldDigits(&field, {});
        DigitEntry::install(&field, digitEntry);
        field.setFocus();
    }

    // The field is a fixture member, so each test starts with a new one.
    QLineEdit field;
};

TEST_F(DigitEntryField, DigitsComeInFromTheRight) {
    make(true);
    QTest::keyClicks(&field, QStringLiteral("123"));
    EXPECT_EQ(fieldDigits(&field), QStringLiteral("00000123"));
    EXPECT_EQ(field.displayText(), QStringLiteral("000.001,23"));
    EXPECT_EQ(field.selectedText(), QStringLiteral("3"));  // the last position, selected

    // With 00000123 already there, seven more digits make fifteen typed in all, and only the last
    // eight, 34567890, remain.
    QTest::keyClicks(&field, QStringLiteral("4567890"));  // the first digits drop out
    EXPECT_EQ(fieldDigits(&field), QStringLiteral("34567890"));

    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(fieldDigits(&field), QStringLiteral("00000000"));
}

TEST_F(DigitEntryField, OtherKeysAreDiscarded) {
    make(true);
    QTest::keyClicks(&field, QStringLiteral("12"));
    // Backspace and Delete would edit a plain masked field, but here the digits must stay 00000012
    // after each of these keys.
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_A, Qt::Key_Comma,
                              Qt::Key_Space, Qt::Key_Minus}) {
        QTest::keyClick(&field, key);
        EXPECT_EQ(fieldDigits(&field), QStringLiteral("00000012")) << key;
    }
    // Pasting with Ctrl+V is refused as well, so clipboard text cannot go around the
    // digit-by-digit entry.
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fieldDigits(&field), QStringLiteral("00000012"));
}

TEST_F(DigitEntryField, FollowsTheMaskInForce) {
    make(true, percentageMask());
    QTest::keyClicks(&field, QStringLiteral("1250"));
    EXPECT_EQ(field.displayText(), QStringLiteral("12,50"));
    // Under the quantity mask of two decimals the entry fills its seven places.
    field.setInputMask(itemQuantityMask(2));
    // The digits are blanked again after the mask change, so the 1250 typed under the percentage
    // mask does not carry over into the seven places.
    setFieldDigits(&field, {});
    QTest::keyClicks(&field, QStringLiteral("100"));
    EXPECT_EQ(field.displayText(), QStringLiteral("00.001,00"));
    EXPECT_EQ(fieldDigits(&field), QStringLiteral("0000100"));
}

TEST_F(DigitEntryField, OffWithThePlainEntrySwitch) {
    make(false);
    // With the switch off the field acts as a plain masked edit: typing from position 0 overwrites
    // from the left, so 123 fills the first three places.
    field.setCursorPosition(0);
    QTest::keyClicks(&field, QStringLiteral("123"));
    EXPECT_EQ(fieldDigits(&field), QStringLiteral("12300000"));
}

TEST(MaskedDigits, BlankPositionsCountAsZeros) {
    QLineEdit field;
    field.setInputMask(itemQuantityMask(3));
    // setText with one character fills only the first position, and fieldDigits reports the six
    // blank places after it as zeros, giving 1000000.
    field.setText(QStringLiteral("1"));
    EXPECT_EQ(fieldDigits(&field), QStringLiteral("1000000"));
    // The seven digits are kept while the grouping changes: 1000000 under five decimals shows as
    // 10,00000.
    setMaskKeepingDigits(&field, itemQuantityMask(5));
    EXPECT_EQ(field.displayText(), QStringLiteral("10,00000"));
}

}  // namespace
}  // namespace toolkr
