// The check's frames byte for byte, and the check data that never reaches a frame.

#include "fiscal/ChequeCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::cheque_frames_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using CmdKR11::ChequeOrientation;

// Turns a byte string into the Bytes vector that frames compare against.
Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// A valid check that each test then changes one field of; the amount is six digits.
ChequeData sampleCheque() {
    ChequeData data;
    data.bank = QStringLiteral("1");
    data.city = QStringLiteral("Campinas");
    data.date = QDate(2026, 3, 7);
    data.payee = QStringLiteral("Maria Souza");
    data.amountDigits = QStringLiteral("123456");
    return data;
}

// Bank "1" is padded to three digits, "001". 7 March 2026 becomes "07032026". Amount "123456" is
// padded to twelve digits, "000000123456". Horizontal and vertical differ only in the letter's
// case. Texts end with 0xFF; the bank, date and amount do not.
TEST(ChequeFrames, ByteForByte) {
    const struct {
        const char* what;
        Frame frame;
        std::string expected;
    } cases[] = {
        {"bank 1 padded", CmdKR11::ChequeBankFrame("1"),
         "\x1b"
         "b001"},
        {"bank 237", CmdKR11::ChequeBankFrame("237"),
         "\x1b"
         "b237"},
        {"city", CmdKR11::ChequeCityFrame("Campinas"),
         "\x1b"
         "cCampinas\xff"},
        {"date ddmmyyyy", CmdKR11::ChequeDateFrame(QDate(2026, 3, 7)),
         "\x1b"
         "d07032026"},
        {"payee", CmdKR11::ChequePayeeFrame("Maria Souza"),
         "\x1b"
         "fMaria Souza\xff"},
        {"extra front text", CmdKR11::ChequeFrontTextFrame("PAGAR SOMENTE EM CONTA"),
         "\x1b"
         "aPAGAR SOMENTE EM CONTA\xff"},
        {"1.234,56 horizontal", CmdKR11::ChequeFrontFrame(ChequeOrientation::Horizontal, "123456"),
         "\x1b"
         "v000000123456"},
        {"vertical", CmdKR11::ChequeFrontFrame(ChequeOrientation::Vertical, "999999999999"),
         "\x1b"
         "V999999999999"},
        {"two-line back", CmdKR11::ChequeBackFrame("Depositar\r\nem conta\r\n"),
         "\x1b"
         "tDepositar\r\nem conta\r\n\xff"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.frame.ok()) << c.what << ": " << c.frame.error();
        EXPECT_EQ(c.frame.bytes(), bytesOf(c.expected)) << c.what;
    }
    // kChequeCancel is the single byte 24, sent alone rather than in an escape frame.
    EXPECT_EQ(Bytes{CmdKR11::kChequeCancel}, Bytes{24});
}

// The check as a whole: the settings in order, the front and the back; the memo's lines each
// end CR LF, and an empty memo gives no back print.
TEST(ChequeFrames, FromTheCheckData) {
    ChequeData data = sampleCheque();
    data.frontText = QStringLiteral("TEXTO LIVRE");
    data.orientation = ChequeOrientation::Vertical;
    data.backText = QStringLiteral("Depositar\nem conta");
    QString problem;
    const auto frames = chequeFrames(data, problem);
    ASSERT_TRUE(frames) << problem.toStdString();
    std::vector<Bytes> settings;
    // The settings must come in this order: bank, city, date, payee, then the extra front text
    // when it is set.
    for (const Frame& frame : frames->settings) {
        settings.push_back(frame.bytes());
    }
    EXPECT_EQ(settings, (std::vector<Bytes>{bytesOf("\x1b"
                                                    "b001"),
                                            bytesOf("\x1b"
                                                    "cCampinas\xff"),
                                            bytesOf("\x1b"
                                                    "d07032026"),
                                            bytesOf("\x1b"
                                                    "fMaria Souza\xff"),
                                            bytesOf("\x1b"
                                                    "aTEXTO LIVRE\xff")}));
    EXPECT_EQ(frames->front.bytes(), bytesOf("\x1b"
                                             "V000000123456"));
    // Each memo newline becomes CR LF, and a last CR LF is added after the final line:
    // "Depositar\nem conta" becomes "Depositar\r\nem conta\r\n".
    ASSERT_TRUE(frames->back);
    EXPECT_EQ(frames->back->bytes(), bytesOf("\x1b"
                                             "tDepositar\r\nem conta\r\n\xff"));

    // Neither an empty memo nor one holding only a newline makes a back print. With frontText
    // reset, the settings drop to the four fixed frames.
    for (const QString& memo : {QString(), QStringLiteral("\n")}) {
        data.backText = memo;
        data.frontText.reset();
        const auto noBack = chequeFrames(data, problem);
        ASSERT_TRUE(noBack);
        EXPECT_FALSE(noBack->back) << memo.size();
        EXPECT_EQ(noBack->settings.size(), 4u) << "no extra front text unchecked";
    }
}

// Each case breaks one rule, and chequeFrames must then return nothing and name the problem. The
// limits are: city 25, payee 65, front text 80, back 120 characters in at most five lines, bank
// one to three digits, amount at most twelve digits. A city with ÿ, a payee with a newline and an
// invalid date are refused too.
TEST(ChequeFrames, TextsOverTheirFieldsNeverReachAFrame) {
    const struct {
        const char* what;
        void (*spoil)(ChequeData&);
    } cases[] = {
        {"city 26", [](ChequeData& d) { d.city = QString(26, 'C'); }},
        {"payee 66", [](ChequeData& d) { d.payee = QString(66, 'P'); }},
        {"front 81", [](ChequeData& d) { d.frontText = QString(81, 'F'); }},
        {"back 121", [](ChequeData& d) { d.backText = QString(121, 'B'); }},
        {"back six lines", [](ChequeData& d) { d.backText = QStringLiteral("1\n2\n3\n4\n5\n6"); }},
        {"bank of four digits", [](ChequeData& d) { d.bank = QStringLiteral("1234"); }},
        {"bank with a letter", [](ChequeData& d) { d.bank = QStringLiteral("0A1"); }},
        {"empty bank", [](ChequeData& d) { d.bank.clear(); }},
        {"amount of 13 digits", [](ChequeData& d) { d.amountDigits = QString(13, '1'); }},
        {"city with the end byte", [](ChequeData& d) { d.city = QStringLiteral("Sa\u00ffo"); }},
        {"payee with a line break", [](ChequeData& d) { d.payee = QStringLiteral("A\nB"); }},
        {"no date", [](ChequeData& d) { d.date = QDate(); }},
    };
    for (const auto& c : cases) {
        ChequeData data = sampleCheque();
        c.spoil(data);
        QString problem;
        EXPECT_FALSE(chequeFrames(data, problem)) << c.what;
        EXPECT_FALSE(problem.isEmpty()) << c.what;
    }
    // Their limits themselves pass.
    ChequeData full = sampleCheque();
    full.city = QString(25, 'C');
    full.payee = QString(65, 'P');
    full.frontText = QString(80, 'F');
    // 20 + 7 + 93 = 120 characters in five lines, so the back text reaches both of its limits at
    // once.
    full.backText = QString(20, 'B') + QStringLiteral("\n2\n3\n4\n") + QString(93, 'E');
    ASSERT_EQ(full.backText->size(), 120);
    QString problem;
    EXPECT_TRUE(chequeFrames(full, problem)) << problem.toStdString();
}

}  // namespace
}  // namespace toolkr::cheque_frames_test
