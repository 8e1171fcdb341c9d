/*
 * Tests how the link judges a printer's answer: the layout of the error table, and CheckResponse's
 * messages for missing, cut, accepted and refused answers. It also tests CheckAnswerTo's
 * comparison of the command byte and errorMessageText on a short code. Each case builds a fixed
 * 64-byte answer and passes a received count, so only the count decides how much of the buffer
 * counts as read.
 */
#include "link/CheckResponse.h"
#include "link/ErrorTable.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace toolkr {
namespace {

// Layout: byte 0 is 0x06, bytes 1-2 are "00", bytes 3-5 are the three-digit code, bytes 6-7 are
// "00", and byte 8 is the command. The remaining bytes are zero, so a full answer is 9 bytes.
std::array<std::uint8_t, 64> answer(const char* code, std::uint8_t command) {
    std::array<std::uint8_t, 64> bytes{};
    const std::string head = std::string("\x06") + "00" + code + "00";
    std::copy(head.begin(), head.end(), bytes.begin());
    bytes[8] = command;
    return bytes;
}

TEST(ErrorTable, HoldsEveryCodeOnceInOrder) {
    // Entry 0 is "999". Entries 1 to 188 hold codes 1 to 188, and entries 189 to 193 hold 301 to
    // 305; for example, i = 190 gives 300 + 190 - 188 = 302.
    ASSERT_EQ(kErrorTable.size(), 194u);
    EXPECT_EQ(kErrorTable.front().code, "999");
    std::set<std::string_view> codes;
    for (std::size_t i = 1; i < kErrorTable.size(); ++i) {
        const int expected = i <= 188 ? static_cast<int>(i) : static_cast<int>(300 + i - 188);
        EXPECT_EQ(std::stoi(std::string(kErrorTable[i].code)), expected);
        codes.insert(kErrorTable[i].code);
    }
    // The set leaves out entry 0, so 193 distinct codes for 193 entries means no code repeats.
    EXPECT_EQ(codes.size(), 193u);
}

TEST(CheckResponse, AcceptedAnswerShowsNothing) {
    testing::RecordingMessages messages;
    auto bytes = answer("000", 235);
    // Code "000" is accepted whatever the command byte says.
    bytes[8] = 0xFF;
    EXPECT_TRUE(CheckResponse(messages, 9, bytes.data()));
    EXPECT_TRUE(messages.shown().empty());
}

TEST(CheckResponse, NoAnswerIsACommunicationError) {
    testing::RecordingMessages messages;
    auto bytes = answer("000", 0);
    // A count of zero means nothing arrived.
    EXPECT_FALSE(CheckResponse(messages, 0, bytes.data()));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(messages.errors()[0], QStringLiteral("ERRO DE COMUNICAÇÃO!"));
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Erro"));
}

TEST(CheckResponse, RefusalShowsTheThreeBlocks) {
    struct Case {
        const char* code;
        std::uint8_t command;
        const char* expected;
    };
    // The command number is right-aligned in three places inside the angle brackets. Codes 189 and
    // 300 fall in the gap in the table and get the unknown-error text. The text for 143 spans two
    // lines joined by CRLF.
    const Case cases[] = {
        {"082", 230, "Erro ao executar comando <230>\r\n\nERRO: 082\r\n\nCF não aberto"},
        {"999", 5, "Erro ao executar comando <  5>\r\n\nERRO: 999\r\n\nErro de comunicação"},
        {"189", 17, "Erro ao executar comando < 17>\r\n\nERRO: 189\r\n\nErro desconhecido"},
        {"300", 17, "Erro ao executar comando < 17>\r\n\nERRO: 300\r\n\nErro desconhecido"},
        {"143", 200,
         "Erro ao executar comando <200>\r\n\nERRO: 143\r\n\nNão se passou 1 hora após o "
         "fechamento do "
         "último documento\r\nTentando entrar em HV quando já se está em HV, ou vice-versa"},
        {"184", 1,
         "Erro ao executar comando <  1>\r\n\nERRO: 184\r\n\nParâmetro só pode ser \"A\" ou \"T\""},
    };
    for (const auto& c : cases) {
        testing::RecordingMessages messages;
        auto bytes = answer(c.code, c.command);
        EXPECT_FALSE(CheckResponse(messages, 12, bytes.data())) << c.code;
        ASSERT_EQ(messages.errors().size(), 1) << c.code;
        EXPECT_EQ(messages.errors()[0], QString::fromUtf8(c.expected)) << c.code;
    }
}

// ":00" and other answers cut before the command byte say so, not "ERRO: " with no code.
TEST(CheckResponse, CutAnswerIsIncomplete) {
    // Every count below the nine bytes that reach the command byte is reported with the count
    // itself.
    for (const int count : {1, 3, 8}) {
        testing::RecordingMessages messages;
        auto bytes = answer("000", 235);
        EXPECT_FALSE(CheckResponse(messages, count, bytes.data())) << count;
        EXPECT_EQ(messages.errors(),
                  QStringList{QStringLiteral("Resposta incompleta da impressora: %1 de pelo "
                                             "menos 9 bytes.")
                                  .arg(count)});
    }
}

// An accepted answer for another FS command (left over from an earlier exchange) is refused;
// ESC and GS frames carry no code to compare.
TEST(CheckAnswerTo, ComparesTheCommandByteOfFsFrames) {
    const std::uint8_t xReading[] = {28, 'F', 235, '0', 0};
    const std::uint8_t esc[] = {27, 'p', 0};
    struct Case {
        const std::uint8_t* request;
        std::uint8_t answered;
        const char* error;  // "": accepted
    };
    const Case cases[] = {
        {xReading, 235, ""},
        {xReading, 200, "A resposta recebida é de outro comando: enviado <235>, respondido <200>."},
        {esc, 17, ""},
    };
    for (const Case& c : cases) {
        testing::RecordingMessages messages;
        const auto bytes = answer("000", c.answered);
        EXPECT_EQ(CheckAnswerTo(messages, c.request, 9, bytes.data()), *c.error == 0) << c.error;
        EXPECT_EQ(messages.errors().join(QString()), QString::fromUtf8(c.error));
    }
}

TEST(CheckResponse, ShortCodeStopsAtTheZeroByte) {
    auto bytes = answer("000", 9);
    // Zeroing bytes 4 and 5 leaves one code digit before the terminator, so the code reads as "0"
    // and is not found in the table.
    bytes[4] = 0;
    bytes[5] = 0;
    EXPECT_EQ(errorMessageText(bytes.data(), false),
              QStringLiteral("ERRO: 0\r\n\nErro desconhecido"));
}

}  // namespace
}  // namespace toolkr
