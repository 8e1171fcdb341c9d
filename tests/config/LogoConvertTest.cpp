/*
 * Checks how monochrome BMP files become logo uploads, and how a bitmap file is written back. The
 * pictures come from makeBmp (built from a BmpDrawing), from Qt or from ImageMagick. ConvertBitmap
 * turns them into a frame with these parts: three command bytes (five for a promotional bitmap,
 * which adds two number digits), a 19-digit header, three decimal digits per data byte, and a
 * final XOR checksum. The helpers rebuild the expected digits on their own, so each test compares
 * the converter with a plain model. Other tests cover the error codes and their texts, the upload
 * validator, file kinds by ending, and bitmapFileBytes.
 */
#include "config/LogoBmpBuilder.h"
#include "config/logo/LogoBitmap.h"
#include "support/RecordingMessages.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace toolkr::testing {
namespace {

// The upload's ASCII part after the command (and bitmap number), without the checksum.
std::string digitsOf(const LogoBytes& frame, std::size_t commandSize = 3) {
    // Skips the command bytes and drops the last byte, the checksum; with the default of 3 this
    // leaves the 19 header digits followed by the data digits.
    return std::string(frame.begin() + static_cast<std::ptrdiff_t>(commandSize), frame.end() - 1);
}

// The rows a picture should upload: top first, a set bit black, bits past the width clear.
std::string expectedData(int width, int rows, const std::function<bool(int, int)>& black) {
    // Rows are packed eight dots to a byte, so a width of 10 takes (10 + 7) / 8 = 2 bytes.
    const int bytesPerRow = (width + 7) / 8;
    std::string digits;
    for (int y = 0; y < rows; ++y) {
        for (int b = 0; b < bytesPerRow; ++b) {
            int value = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                if (x < width && black(x, y)) {
                    // The leftmost dot of a byte is mask 0x80, so x = 9 (byte 1, bit 1) sets 0x40.
                    value |= 0x80 >> bit;
                }
            }
            // Adding 1000 and dropping the leading 1 always gives three digits with leading zeros:
            // 5 becomes "1005" and then "005", and 255 becomes "255".
            digits += std::to_string(1000 + value).substr(1);
        }
    }
    return digits;
}

// XOR of every byte except the last, which is where the frame keeps its checksum.
std::uint8_t xorAll(const LogoBytes& frame) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        sum ^= frame[i];
    }
    return sum;
}

// Each frame length is 3 command bytes + 19 header digits + 3 digits per data byte + 1 checksum;
// for example 576 x 100 gives 3 + 19 + 3 * 72 * 100 + 1 = 21623. The size field counts the data
// bytes plus the five header values: 72 * 100 + 5 = 7205, and for 10 x 3 it is 2 * 3 + 5 = 11. The
// width is sent as bytes times eight (10 shows as 016, 1 as 008) and split as 576 = 2 * 256 + 64.
// The type is 000 for the 576-wide cases and 001 for the others.
TEST(LogoConvert, FieldsOfTheEdgeSizes) {
    struct Case {
        int width;
        int height;
        std::size_t frameSize;
        // Four size digits, then five three-digit values, 19 digits in all.
        const char* header;  // size, width high/low, height high/low, type
    };
    const Case cases[] = {
        {576, 100, 21623,
         "7205"
         "002"
         "064"
         "000"
         "100"
         "000"},
        {200, 168, 3 + 19 + 3 * 25 * 168 + 1,
         "4205"
         "000"
         "200"
         "000"
         "168"
         "001"},
        {10, 3, 3 + 19 + 3 * 2 * 3 + 1,
         "0011"
         "000"
         "016"
         "000"
         "003"
         "001"},
        {576, 59, 3 + 19 + 3 * 72 * 59 + 1,
         "4253"
         "002"
         "064"
         "000"
         "059"
         "000"},
        {1, 1, 3 + 19 + 3 + 1,
         "0006"
         "000"
         "008"
         "000"
         "001"
         "001"},
    };
    for (const Case& c : cases) {
        BmpDrawing drawing;
        drawing.width = c.width;
        drawing.height = c.height;
        // Only the size is set, so the dots come from BmpDrawing's default black function, and
        // expectedData is given that same function.
        const BitmapConversion converted = ConvertBitmap(makeBmp(drawing), false, 0, false);
        ASSERT_EQ(converted.code, BitmapOk) << c.width << "x" << c.height;
        EXPECT_EQ(converted.frame.size(), c.frameSize) << c.width;
        EXPECT_EQ((LogoBytes{converted.frame.begin(), converted.frame.begin() + 3}),
                  (LogoBytes{0x1C, 'M', 209}));
        const std::string digits = digitsOf(converted.frame);
        EXPECT_EQ(digits.substr(0, 19), c.header) << c.width;
        EXPECT_EQ(digits.substr(19), expectedData(c.width, c.height, drawing.black)) << c.width;
        // The last byte must equal the XOR of every byte before it.
        EXPECT_EQ(converted.frame.back(), xorAll(converted.frame));
    }
}

// Width 10: two bytes a row, only the two leftmost bits of the second can be set.
TEST(LogoConvert, BitsPastTheWidthAreCleared) {
    BmpDrawing drawing;
    drawing.width = 10;
    drawing.height = 4;
    // With every dot black, each row should read 255 for the first eight dots, then 192, which is
    // 0x80 | 0x40 for dots 8 and 9.
    drawing.black = [](int, int) { return true; };
    // All-black rows: the file's padding bits past the width are black too (index 0).
    const std::string digits = digitsOf(ConvertBitmap(makeBmp(drawing), false, 0, false).frame);
    EXPECT_EQ(digits.substr(19), std::string("255192") + "255192" + "255192" + "255192");
}

// Runs one drawing through both palette orders and both row orders; a negative BMP height stores
// the rows top first. In all four combinations the converter must report height 12 and give the
// same digits.
TEST(LogoConvert, PaletteOrderAndRowOrderGiveTheSameDots) {
    const auto black = [](int x, int y) { return x == y || x == 0; };
    for (const bool blackFirst : {true, false}) {
        for (const int height : {12, -12}) {
            BmpDrawing drawing;
            drawing.width = 24;
            drawing.height = height;
            drawing.blackFirst = blackFirst;
            drawing.black = black;
            const BitmapConversion converted = ConvertBitmap(makeBmp(drawing), false, 0, false);
            ASSERT_EQ(converted.code, BitmapOk);
            EXPECT_EQ(converted.height, 12);
            EXPECT_EQ(digitsOf(converted.frame).substr(19), expectedData(24, 12, black))
                << blackFirst << " " << height;
        }
    }
}

// 576 x 58 as promotional bitmap 3: the frame starts with 0x1C, 'C', 216 and the digits "03", so
// digitsOf skips 5 bytes, and the size field is 72 * 58 + 5 = 4181.
TEST(LogoConvert, PromotionalBitmapFrame) {
    BmpDrawing drawing;
    drawing.width = 576;
    drawing.height = 58;
    const BitmapConversion converted = ConvertBitmap(makeBmp(drawing), true, 3, false);
    ASSERT_EQ(converted.code, BitmapOk);
    EXPECT_EQ((LogoBytes{converted.frame.begin(), converted.frame.begin() + 5}),
              (LogoBytes{0x1C, 'C', 216, '0', '3'}));
    EXPECT_EQ(digitsOf(converted.frame, 5).substr(0, 4), "4181");
}

// Every picture gets its code: the size rules, the depth, compression and structure.
TEST(LogoConvert, CodesOfPatchedPictures) {
    struct Case {
        const char* what;
        std::function<QByteArray()> file;
        bool promotional;
        int code;
    };
    // Builds a picture from a default BmpDrawing with one change applied, so each case differs
    // from a valid file in one respect.
    const auto drawing = [](std::function<void(BmpDrawing&)> change) {
        BmpDrawing s;
        change(s);
        return makeBmp(s);
    };
    // A top logo may be 100 rows high but a promotional bitmap only 58, so 576 x 59 passes as a
    // logo and fails as a promotional bitmap. Other widths must stay within 200 x 168 whichever
    // row order the file uses.
    const Case cases[] = {
        {"576 x 59 as the logo",
         [&] {
             return drawing([](BmpDrawing& s) {
                 s.width = 576;
                 s.height = 59;
             });
         },
         false, BitmapOk},
        {"576 x 59 as a promotional bitmap",
         [&] {
             return drawing([](BmpDrawing& s) {
                 s.width = 576;
                 s.height = 59;
             });
         },
         true, BitmapTopSize},
        {"576 x 101",
         [&] {
             return drawing([](BmpDrawing& s) {
                 s.width = 576;
                 s.height = 101;
             });
         },
         false, BitmapTopSize},
        {"201 wide", [&] { return drawing([](BmpDrawing& s) { s.width = 201; }); }, false,
         BitmapSideSize},
        {"169 high", [&] { return drawing([](BmpDrawing& s) { s.height = 169; }); }, false,
         BitmapSideSize},
        {"top-down 169 high", [&] { return drawing([](BmpDrawing& s) { s.height = -169; }); },
         false, BitmapSideSize},
        {"4 bits a dot", [&] { return drawing([](BmpDrawing& s) { s.bitsPerPixel = 4; }); }, false,
         BitmapNotMonochrome},
        {"compressed 1 bit", [&] { return drawing([](BmpDrawing& s) { s.compression = 1; }); },
         false, BitmapCompressed},
        {"108-byte header", [&] { return drawing([](BmpDrawing& s) { s.infoSize = 108; }); }, false,
         BitmapOk},
        {"124-byte header", [&] { return drawing([](BmpDrawing& s) { s.infoSize = 124; }); }, false,
         BitmapOk},
        {"64-byte header", [&] { return drawing([](BmpDrawing& s) { s.infoSize = 64; }); }, false,
         BitmapStructure},
        {"12-byte header",
         [&] {
             QByteArray f = drawing([](BmpDrawing&) {});
             // Offset 14 is the info header's own size field; 12 is the size of the old BMP core
             // header, which the converter is expected to reject.
             f[14] = 12;
             return f;
         },
         false, BitmapStructure},
        {"trailing bytes", [&] { return drawing([](BmpDrawing& s) { s.trailingBytes = 7; }); },
         false, BitmapOk},
        {"pixels after a gap",
         [&] { return drawing([](BmpDrawing& s) { s.gapBeforePixels = 6; }); }, false, BitmapOk},
        {"offset past the end",
         [&] { return drawing([](BmpDrawing& s) { s.pixelOffsetShift = 100000; }); }, false,
         BitmapStructure},
        {"truncated pixels", [&] { return drawing([](BmpDrawing&) {}).chopped(3); }, false,
         BitmapStructure},
        {"truncated header", [&] { return drawing([](BmpDrawing&) {}).left(30); }, false,
         BitmapStructure},
        {"height -2^31",
         [&] {
             QByteArray f = drawing([](BmpDrawing&) {});
             // Bytes 22 to 25 hold the height, little-endian; 00 00 00 80 makes it 0x80000000, the
             // most negative 32-bit value, whose absolute value has no 32-bit int.
             f[22] = 0;
             f[23] = 0;
             f[24] = 0;
             f[25] = static_cast<char>(0x80);
             return f;
         },
         false, BitmapSideSize},
        {"width 2^31 - 1",
         [&] {
             QByteArray f = drawing([](BmpDrawing&) {});
             // Bytes 18 to 21 hold the width; FF FF FF 7F is 0x7FFFFFFF, the largest positive
             // 32-bit value, which must be refused as a side size.
             f[18] = static_cast<char>(0xFF);
             f[19] = static_cast<char>(0xFF);
             f[20] = static_cast<char>(0xFF);
             f[21] = 0x7F;
             return f;
         },
         false, BitmapSideSize},
        {"zero bytes", [] { return QByteArray(); }, false, BitmapNotBmp},
        {"not BM",
         [&] {
             QByteArray f = drawing([](BmpDrawing&) {});
             f[0] = 'X';
             return f;
         },
         false, BitmapNotBmp},
    };
    for (const Case& c : cases) {
        const BitmapConversion converted = ConvertBitmap(c.file(), c.promotional, 1, false);
        EXPECT_EQ(converted.code, c.code) << c.what;
        // A frame is produced exactly when the code is BitmapOk, so a refused picture leaves
        // nothing to send.
        EXPECT_EQ(converted.frame.empty(), c.code != BitmapOk) << c.what;
    }
}

// The gap and the trailing bytes change nothing in what is sent.
TEST(LogoConvert, OffsetAndTrailingBytesDoNotChangeTheFrame) {
    // The shifted file moves the pixels 6 bytes further, adds 9 bytes after them and uses a
    // 108-byte header, yet must give the same frame. So the converter has to follow the file's
    // pixel offset, not assume the pixels sit right after the header.
    const LogoBytes plain = ConvertBitmap(makeBmp({}), false, 0, false).frame;
    BmpDrawing shifted;
    shifted.gapBeforePixels = 6;
    shifted.trailingBytes = 9;
    shifted.infoSize = 108;
    EXPECT_EQ(ConvertBitmap(makeBmp(shifted), false, 0, false).frame, plain);
}

TEST(LogoConvert, MessagesOfTheCodes) {
    // After the code come the detected height, then the width, then whether it is a promotional
    // bitmap, which picks the 58-row limit in the text; BitmapOk gives an empty text.
    EXPECT_EQ(bitmapErrorText(BitmapTopSize, 59, 576, true),
              QStringLiteral("Tamanho de pixels inválido para logotipo de TOPO!\r\n"
                             "PERMITIDO: 576 (fixo) x 58(máx).\r\nDETECTADO: 576 x 59"));
    EXPECT_EQ(bitmapErrorText(BitmapTopSize, 101, 576, false),
              QStringLiteral("Tamanho de pixels inválido para logotipo de TOPO!\r\n"
                             "PERMITIDO: 576 (fixo) x 100 (máx).\r\nDETECTADO: 576 x 101"));
    EXPECT_EQ(bitmapErrorText(BitmapSideSize, 10, 300, false),
              QStringLiteral("Tamanho de pixels inválido para logotipo LATERAL!\r\n"
                             "PERMITIDO: 200 (máx) x 168 (máx).\r\nDETECTADO: 300 x 10"));
    EXPECT_EQ(bitmapErrorText(BitmapNotMonochrome, 0, 0, false),
              QStringLiteral("Arquivo não preto & branco!\r\n(profundidade de cor de 1 bit)"));
    EXPECT_EQ(bitmapErrorText(BitmapOk, 0, 0, false), QString());
}

TEST(LogoConvert, QtSavedPictures) {
    struct Case {
        QImage::Format format;
        int code;
    };
    // Alternating runs of three dots, inverted on each row, so runs cross byte boundaries.
    const auto black = [](int x, int y) { return (x / 3 + y) % 2 == 0; };
    for (const Case c :
         {Case{QImage::Format_Mono, BitmapOk}, Case{QImage::Format_MonoLSB, BitmapOk},
          Case{QImage::Format_Indexed8, BitmapNotMonochrome}}) {
        for (const bool whiteFirst : {true, false}) {
            QImage image(40, 7, c.format);
            image.setColorCount(2);
            // The palette is set in both orders, so the converter must learn from the palette
            // which index is black.
            image.setColor(whiteFirst ? 0 : 1, qRgb(255, 255, 255));
            image.setColor(whiteFirst ? 1 : 0, qRgb(0, 0, 0));
            for (int y = 0; y < 7; ++y) {
                for (int x = 0; x < 40; ++x) {
                    // Index 1 is black when white comes first and index 0 otherwise; comparing
                    // black(x, y) with whiteFirst picks the index holding the wanted colour in
                    // both orders.
                    image.setPixel(x, y, black(x, y) == whiteFirst ? 1 : 0);
                }
            }
            QByteArray file;
            QBuffer buffer(&file);
            buffer.open(QIODevice::WriteOnly);
            ASSERT_TRUE(image.save(&buffer, "BMP"));
            const BitmapConversion converted = ConvertBitmap(file, false, 0, false);
            // The two mono formats are expected to convert, and the 8-bit indexed format to be
            // refused as not monochrome even with two colours.
            ASSERT_EQ(converted.code, c.code) << c.format;
            if (c.code == BitmapOk) {
                EXPECT_EQ(digitsOf(converted.frame).substr(19), expectedData(40, 7, black))
                    << c.format << " " << whiteFirst;
            }
        }
    }
}

// Builds a valid 24 x 5 upload, then breaks it one way per case; isLogoUpload must accept the
// original and reject each altered copy.
TEST(LogoUpload, WholeUploadChecked) {
    BmpDrawing drawing;
    drawing.width = 24;
    drawing.height = 5;
    const LogoBytes frame = ConvertBitmap(makeBmp(drawing), false, 0, false).frame;
    const QByteArray good(reinterpret_cast<const char*>(frame.data()),
                          static_cast<qsizetype>(frame.size()));
    EXPECT_TRUE(isLogoUpload(good));
    struct Case {
        const char* what;
        std::function<QByteArray()> bytes;
    };
    const Case cases[] = {
        {"checksum",
         [&] {
             QByteArray b = good;
             b[b.size() - 1] = static_cast<char>(b.back() ^ 1);
             return b;
         }},
        {"cut", [&] { return good.chopped(4); }},
        {"size field",
         [&] {
             QByteArray b = good;
             // Index 6 is the last of the four size digits at 3 to 6, so the size field no longer
             // matches the frame.
             b[6] = static_cast<char>(b[6] + 1);
             return b;
         }},
        {"a letter among the digits",
         [&] {
             QByteArray b = good;
             // Index 30 lies in the data digits, which start at 22, after the 3 command bytes and
             // 19 header digits.
             b[30] = 'A';
             return b;
         }},
        {"a value over 255",
         [&] {
             QByteArray b = good;
             // Index 22 is the first digit of the first data byte; a leading 9 makes that value at
             // least 900.
             b[22] = '9';
             return b;
         }},
        {"promotional",
         [&] {
             QByteArray b = good;
             b[1] = 'C';
             // Turns the command into the promotional one, which this check must not take as a
             // logo upload.
             b[2] = static_cast<char>(216);
             return b;
         }},
        {"empty", [] { return QByteArray(); }},
        {"over 21623 bytes", [] { return QByteArray(21624, '0'); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(isLogoUpload(c.bytes())) << c.what;
    }
}

// The ending alone decides the kind, in any letter case, and only the last ending counts.
TEST(LogoFiles, KindByEndingAndUnopenableFiles) {
    EXPECT_EQ(logoFileKind(QStringLiteral("a.BMP")), LogoFileKind::Picture);
    EXPECT_EQ(logoFileKind(QStringLiteral("a.bmp")), LogoFileKind::Picture);
    EXPECT_EQ(logoFileKind(QStringLiteral("a.Bin")), LogoFileKind::Upload);
    EXPECT_EQ(logoFileKind(QStringLiteral("a.bmp.txt")), LogoFileKind::Other);
    QTemporaryDir dir;
    RecordingMessages messages;
    // A directory path cannot be opened as a file, so the check names the path in its error and
    // returns BitmapNotBmp.
    EXPECT_EQ(CheckBitmapFile(messages, dir.path(), false), BitmapNotBmp);
    EXPECT_EQ(messages.errors(),
              QStringList{QStringLiteral("Não foi possível abrir o arquivo\r\n") + dir.path()});
    messages.clear();
    const QString wrong = dir.filePath(QStringLiteral("x.bin"));
    QFile file(wrong);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "\x1CM\xD1"
        "12");
    file.close();
    // A logo command followed by only two digits is refused with code 1 and the "not a logo file"
    // message.
    EXPECT_EQ(CheckLogoFile(messages, wrong), 1);
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Arquivo não é de logotipo!")});
}

TEST(LogoWrite, BitmapFileLayout) {
    // The top row has its first and last dots set (0x80, 0x01), the bottom row its first eight
    // (0xFF, 0x00).
    const std::uint8_t rows[] = {0x80, 0x01, 0xFF, 0x00};  // 16 x 2, top row first
    const QByteArray file = bitmapFileBytes(rows, 16, 2);
    // "BM", file size 0x46 = 70, four reserved zero bytes, pixel offset 0x3E = 62 and a 0x28 =
    // 40-byte info header; 14 + 40 + 8 bytes of two-colour palette make the 62.
    const QByteArray start("\x42\x4D\x46\x00\x00\x00\x00\x00\x00\x00\x3E\x00\x00\x00\x28\x00", 16);
    EXPECT_EQ(file.left(16), start);
    // Each 2-byte row is padded to 4, so two rows add 8 bytes.
    ASSERT_EQ(file.size(), 62 + 8);
    // Bottom row first, inverted, padded to four bytes.
    EXPECT_EQ(file.mid(62), QByteArray("\x00\xFF\x00\x00\x7F\xFE\x00\x00", 8));
    const QImage image = QImage::fromData(file, "BMP");
    ASSERT_FALSE(image.isNull());
    // Reading the file back with Qt checks the palette: a set bit, stored as 0, must show black,
    // so (0, 0), (15, 0) and (7, 1) are black and (1, 0) is white.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(15, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(7, 1), QColor(Qt::black));
}

// Pictures as ImageMagick writes them: its default (a 108-byte header) and BMP3.
TEST(LogoConvert, ImageMagickPictures) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    // The test fails rather than skips when convert is not on the path.
    ASSERT_FALSE(convert.isEmpty())
        << "ImageMagick's convert is missing: scripts/setup.sh installs the imagemagick package";
    QTemporaryDir dir;
    struct Case {
        QStringList args;  // between the drawing and the output
        const char* prefix;
        int width;
        int code;
    };
    // Each picture is a white field 40 rows high with a black rectangle over columns 2 to 7 and
    // rows 3 to 30, which the expected data rebuilds. The RLE case adds compression to the extra
    // colour and is still expected to report NotMonochrome; TrueColor writes full-colour dots.
    const Case cases[] = {
        {{"-monochrome"}, "", 576, BitmapOk},
        {{"-monochrome"}, "BMP3:", 576, BitmapOk},
        {{"-monochrome"}, "", 200, BitmapOk},
        {{"-monochrome"}, "BMP3:", 10, BitmapOk},
        // A grey square makes a third colour: 4 or 8 bits a dot.
        {{"-fill", "gray50", "-draw", "rectangle 20,3 30,30", "-type", "Palette"},
         "BMP3:",
         200,
         BitmapNotMonochrome},
        {{"-fill", "gray50", "-draw", "rectangle 20,3 30,30", "-type", "Palette", "-compress",
          "RLE"},
         "BMP3:",
         200,
         BitmapNotMonochrome},
        {{"-type", "TrueColor"}, "BMP3:", 200, BitmapNotMonochrome},
    };
    for (const Case& c : cases) {
        const QString out = dir.filePath(QStringLiteral("p.bmp"));
        QStringList args = {QStringLiteral("-size"),
                            QStringLiteral("%1x40").arg(c.width),
                            QStringLiteral("xc:white"),
                            QStringLiteral("-fill"),
                            QStringLiteral("black"),
                            QStringLiteral("-draw"),
                            QStringLiteral("rectangle 2,3 7,30")};
        args += c.args;
        args << QString::fromLatin1(c.prefix) + out;
        ASSERT_EQ(QProcess::execute(convert, args), 0) << args.join(' ').toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const BitmapConversion converted = ConvertBitmap(file.readAll(), false, 0, false);
        EXPECT_EQ(converted.code, c.code) << args.join(' ').toStdString();
        if (c.code == BitmapOk) {
            EXPECT_EQ(
                digitsOf(converted.frame).substr(19),
                expectedData(c.width, 40,
                             [](int x, int y) { return x >= 2 && x <= 7 && y >= 3 && y <= 30; }))
                << args.join(' ').toStdString();
        }
    }
}

}  // namespace
}  // namespace toolkr::testing
