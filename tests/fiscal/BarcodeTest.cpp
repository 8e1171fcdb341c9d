/*
 * These tests cover the printer's barcode feature without a window. They check the bytes of a
 * barcode frame, the data rules for each symbology, the clamping of width and height, and the
 * check digits of the symbologies the printer completes itself. Each test picks its symbology by
 * its command-line name from kBarcodeSymbologies, so the tests do not depend on the order of that
 * table.
 */
#include "fiscal/Barcode.h"
#include "protocol/FrameCodec.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::barcode_test {
namespace {

using namespace toolkr;
using Bytes = std::vector<std::uint8_t>;

// An FS frame with its checksum, from the bytes between the introducer and it.
Bytes fsFrame(const std::string& body) {
    Bytes frame = {kFs};
    frame.insert(frame.end(), body.begin(), body.end());
    // The checksum is added last, over the introducer and the body, just as the real frame builder
    // does.
    appendFrameChecksum(frame);
    return frame;
}

// Looks up a symbology by a linear search of the table. An unknown name fails the test but still
// returns 0, so the test goes on with the first symbology instead of crashing.
int symbologyNamed(const char* cliName) {
    for (std::size_t i = 0; i < kBarcodeSymbologies.size(); ++i) {
        if (std::string(kBarcodeSymbologies[i].cliName) == cliName) {
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << cliName;
    return 0;
}

// Both expected frames end the data with a zero byte and then a newline and 0xFF. The vertical one
// puts the side text between two two-byte markers.
TEST(BarcodeFrames, ByteForByte) {
    BarcodeRequest code39;
    code39.symbology = symbologyNamed("code39");
    code39.data = QStringLiteral("ABC123");
    BarcodeRequest vertical;
    vertical.symbology = symbologyNamed("ean13");
    vertical.data = QStringLiteral("789100031550");
    vertical.width = 2;
    vertical.height = 150;  // clamped to the vertical 80
    vertical.text = false;
    vertical.vertical = true;
    const std::string side = "Lado 1\r\nLado 2";
    const struct {
        const char* name;
        BarcodeRequest request;
        std::string side;
        Bytes expected;
    } cases[] = {
        {"code39",
         code39,
         {},
         fsFrame(std::string("F\xE7\x1B"
                             "b063080"
                             "1ABC123") +
                 '\0' + "\n\xFF")},
        {"verticalEan13", vertical, side,
         fsFrame(std::string("F\xE7\x1B"
                             "a012080"
                             "0789100031550") +
                 '\0' + "\x16\x12" + side + "\x16\x13\n\xFF")},
    };
    for (const auto& c : cases) {
        const Frame frame = CmdKR11::BarcodeFrame(c.request, c.side);
        ASSERT_TRUE(frame.ok()) << frame.error();
        EXPECT_EQ(frame.bytes(), c.expected) << c.name;
    }
}

// EAN-13 takes 12 digits, EAN-8 takes 7 and UPC-A takes 11, with the check digit left to the
// printer. Interleaved 2 of 5 needs an even, nonempty string. CODE 128 refuses empty data and 45
// characters. CODE 11 accepts 30 characters but not 31.
TEST(BarcodeRules, DataAsTheWindowChecksIt) {
    const struct {
        const char* symbology;
        QString data;
        QString problem;
    } cases[] = {
        {"ean13", QStringLiteral("78910003155"),
         QStringLiteral("Tamanho deve ser de 12 caracteres!")},
        {"ean13", QString(), QStringLiteral("Tamanho deve ser de 12 caracteres!")},
        {"ean13", QStringLiteral("789100031550"), QString()},
        {"ean13", QStringLiteral("78910003155A"), QStringLiteral("String inválida!")},
        {"ean8", QStringLiteral("963850"), QStringLiteral("Tamanho deve ser de 7 caracteres!")},
        {"upca", QStringLiteral("03600029145"), QString()},
        {"upca", QStringLiteral("036000291452"),
         QStringLiteral("Tamanho deve ser de 11 caracteres!")},
        {"interleaved2of5", QStringLiteral("12345"), QStringLiteral("Tamanho deve ser par!")},
        {"interleaved2of5", QStringLiteral("123456"), QString()},
        {"interleaved2of5", QString(), QStringLiteral("String inválida!")},
        {"code128", QString(), QStringLiteral("String inválida!")},
        {"code128", QStringLiteral("abcABC123"), QString()},
        {"code128", QString(45, QLatin1Char('A')), QStringLiteral("String inválida!")},
        {"code39", QStringLiteral("ABC-123"), QStringLiteral("String inválida!")},
        {"msi", QStringLiteral("12A"), QStringLiteral("String inválida!")},
        {"code11", QString(30, QLatin1Char('1')), QString()},
        {"code11", QString(31, QLatin1Char('1')), QStringLiteral("String inválida!")},
    };
    for (const auto& c : cases) {
        const auto& symbology =
            kBarcodeSymbologies[static_cast<std::size_t>(symbologyNamed(c.symbology))];
        EXPECT_EQ(barcodeDataProblem(symbology, c.data), c.problem)
            << c.symbology << " " << c.data.toStdString();
    }
}

// Values outside the range are clamped, never wrapped. Height runs from 50 to 200, or 50 to 80
// when vertical, so 250 gives 200 or 80, and 49 gives 50. Width runs from 2 to 5, so 7 gives 5 and
// 1 gives 2.
TEST(BarcodeRules, WidthAndHeightAreClampedNotWrapped) {
    const struct {
        int height;
        bool vertical;
        int expected;
    } heights[] = {{250, false, 200}, {250, true, 80},   {49, false, 50}, {49, true, 50},
                   {300, false, 200}, {120, false, 120}, {80, true, 80}};
    for (const auto& c : heights) {
        EXPECT_EQ(clampBarcodeHeight(c.height, c.vertical), c.expected) << c.height;
    }
    const struct {
        int width;
        int expected;
    } widths[] = {{7, 5}, {1, 2}, {3, 3}};
    for (const auto& c : widths) {
        EXPECT_EQ(clampBarcodeWidth(c.width), c.expected) << c.width;
    }
}

// GS1 weighting, traced for EAN-8: 9638507 weighs 3,1,3,… from the left to 27+6+9+8+15+0+21 = 86,
// and 4 brings it to 90.
TEST(BarcodeRules, CheckDigitsOfTheSymbologiesThePrinterCompletes) {
    const struct {
        QString data;
        int digit;
    } cases[] = {{QStringLiteral("789100031550"), 7},
                 {QStringLiteral("9638507"), 4},
                 {QStringLiteral("03600029145"), 2},
                 {QStringLiteral("789000000001"), 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(gtinCheckDigit(c.data), c.digit) << c.data.toStdString();
    }
}

}  // namespace
}  // namespace toolkr::barcode_test
