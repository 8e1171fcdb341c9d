// The conversion of a readout's print stream into text: every kind of byte and sequence, the
// model's ESC 'E', sequences cut by the end of the input or by a chunk boundary, and the
// files it reads and replaces.

#include "link/PrinterState.h"
#include "reports/DetailTapeText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

// Feeds the input to one converter in pieces of chunk bytes, with 0 meaning all at once, and
// appends everything to one output, so converter state carries from one feed to the next. For
// example, chunk 3 on 8 bytes feeds 3, 3 and 2 bytes. Empty input never calls feed.
std::string converted(std::string_view input, bool escEWithParameter = false,
                      std::size_t chunk = 0) {
    DetailTapeConverter converter(escEWithParameter);
    std::string out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
    if (chunk == 0) {
        chunk = input.size();
    }
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        converter.feed({bytes + at, std::min(chunk, input.size() - at)}, out);
    }
    return out;
}

using namespace std::string_literals;

struct TextCase {
    const char* name;
    std::string input;
    std::string output;
};

// Each case isolates one kind of byte. 0x0E puts '_' before each character until 0x14 or a line
// feed. A line feed becomes CR LF. ESC W with an odd parameter puts '_' before each character and
// doubles a space. ESC 'a' or ESC 'b' with seven digits is replaced by a fixed label. The other
// listed bytes and sequences vanish.
TEST(DetailTapeText, EveryRowOfTheTable) {
    const std::vector<TextCase> cases = {
        {"dropped bytes",
         "a\x00\r\x0F\x12\x18\x9D\x9E\xFF"s
         "b",
         "ab"},
        {"line feed", "a\nb", "a\r\nb"},
        {"expanded on and off",
         "\x0E"
         "ab\x14"
         "c",
         "_a_bc"},
        {"a line feed ends expanded",
         "\x0E"
         "a\nb",
         "_a\r\nb"},
        {"0x16 and 0x1E take the next byte", "a\x16Xb\x1EYc", "abc"},
        {"delete is a space",
         "a\x7F"
         "b",
         "a b"},
        {"0x80 is a plus",
         "a\x80"
         "b",
         "a+b"},
        {"ESC G n", "a\x1BGnb", "ab"},
        {"ESC W 1 turns double width on, a space stays a space",
         "\x1BW\x01"
         "A B\n",
         "_A  _B\r\n"},
        {"double width stays on over a line feed",
         "\x1BW\x01"
         "A\nB",
         "_A\r\n_B"},
        {"ESC W with an even parameter turns it off",
         "\x1BW\x01"
         "A\x1BW\x02"
         "B",
         "_AB"},
        {"barcodes",
         "a\x1B"
         "a1234567b\x1B"
         "b7654321c",
         "a"
         "C\xF3"
         "d. Barras: b"
         "C\xF3"
         "d. Barras: c"},
        {"ESC F, ESC 0x0E, ESC 0x0F",
         "a\x1B"
         "Fb\x1B\x0E"
         "c\x1B\x0F"
         "d",
         "abcd"},
        {"ESC *, ESC -, ESC .", "a\x1B*1b\x1B-1c\x1B.1d", "abcd"},
        {"ESC @ turns both flags off",
         "\x0E\x1BW\x01"
         "a\x1B@b",
         "_ab"},
        {"ESC and any other byte", "a\x1BZb", "ab"},
        {"Windows-1252 letters pass unchanged", "\xC7\xE3o", "\xC7\xE3o"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(converted(c.input), c.output) << c.name;
    }
}

// escEHasParameter turns the model into the converter's flag. With the flag set, the 'N' after ESC
// 'E' is consumed and "ab" results; without it, 'N' prints and "aNb" results.
TEST(DetailTapeText, EscEByModel) {
    struct Case {
        int model;
        std::string output;
    };
    // On the KR-11 family ESC 'E' takes its parameter; elsewhere the parameter is text.
    for (const Case& c : {Case{ModelKR11, "ab"}, Case{ModelKR2400, "ab"}, Case{ModelKR11Usb, "ab"},
                          Case{ModelKR35H, "aNb"}, Case{ModelOrbe1, "aNb"}}) {
        EXPECT_EQ(converted("a\x1B"
                            "ENb",
                            escEHasParameter(c.model)),
                  c.output)
            << c.model;
    }
}

// A sequence missing bytes at the end of the whole input adds nothing, while the text before it is
// kept. The flag is set so that ESC 'E' is not the sequence under test.
TEST(DetailTapeText, ASequenceCutShortEndsTheConversion) {
    const std::vector<TextCase> cases = {
        {"ESC alone", "ab\x1B", "ab"},
        {"ESC W without its parameter", "ab\x1BW", "ab"},
        {"barcode short of its digits",
         "ab\x1B"
         "a123",
         "ab"},
        {"0x16 without its byte", "ab\x16", "ab"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(converted(c.input, true), c.output) << c.name;
    }
}

// Every chunk size from 1 to the whole input must give the same text, for both ESC 'E' settings.
// So a sequence split between two feed calls, such as ESC at the end of one chunk and its W in the
// next, is resumed rather than dropped, unlike a sequence cut at the input's real end.
TEST(DetailTapeText, SameTextForEveryChunkSize) {
    const std::string input =
        "\x1B@KORVEN\n\x0E"
        "CUPOM\x14\n\x1BW\x01"
        "TOTAL 1,00\n\x1BW\x00\x80---\n"s
        "\x1B"
        "a0001234\x1B"
        "E1x\x16"
        "Q\x7F"
        "fim\n\xFF\r";
    for (const bool escE : {false, true}) {
        const std::string whole = converted(input, escE);
        for (std::size_t chunk = 1; chunk <= input.size(); ++chunk) {
            ASSERT_EQ(converted(input, escE, chunk), whole)
                << "chunk " << chunk << " escE " << escE;
        }
    }
}

// A file that cannot be opened reads as "<missing>", which differs from any expected content, the
// empty one included.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE returns only from this helper on failure; the calling test goes on, but the failure
// is recorded.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The two-path form writes the text and leaves the raw file alone, and it converts with the flag
// off, giving "c1d". The one-path form replaces the raw file in place with the flag on, giving
// "cd". Exactly two files remain afterwards.
TEST(DetailTapeTextFiles, InPlaceAndToAnotherFile) {
    QTemporaryDir dir;
    const QString raw = dir.filePath("raw.bin");
    const QString text = dir.filePath("text.txt");
    writeAll(raw, QByteArray("\x0E"
                             "ab\nc\x1B"
                             "E1d"));
    EXPECT_TRUE(ConvertDetailTapeText(raw, text, false).isEmpty());
    EXPECT_EQ(readAll(text), QByteArray("_a_b\r\nc1d"));
    EXPECT_EQ(readAll(raw), QByteArray("\x0E"
                                       "ab\nc\x1B"
                                       "E1d"))
        << "the input stays";
    EXPECT_TRUE(ConvertDetailTapeText(raw, true).isEmpty());
    EXPECT_EQ(readAll(raw), QByteArray("_a_b\r\ncd"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left";
}

TEST(DetailTapeTextFiles, AnEmptyFileStaysEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.txt");
    writeAll(path, QByteArray());
    EXPECT_TRUE(ConvertDetailTapeText(path, false).isEmpty());
    EXPECT_EQ(readAll(path), QByteArray());
}

// Both failures, a missing input and an output folder that does not exist, return an error message
// and leave the earlier output untouched.
TEST(DetailTapeTextFiles, AFailureLeavesTheOutputAsItWas) {
    QTemporaryDir dir;
    const QString output = dir.filePath("kept.txt");
    writeAll(output, QByteArray("earlier"));
    EXPECT_FALSE(ConvertDetailTapeText(dir.filePath("missing.bin"), output, false).isEmpty());
    EXPECT_EQ(readAll(output), QByteArray("earlier"));
    EXPECT_FALSE(
        ConvertDetailTapeText(output, dir.filePath("no/such/folder/out.txt"), false).isEmpty());
    EXPECT_EQ(readAll(output), QByteArray("earlier"));
}

// The stop callback answers true on its third call. The earlier output survives, and the file
// count shows that no partial or temporary file remains in the folder.
TEST(DetailTapeTextFiles, AStopLeavesTheOutputAsItWas) {
    QTemporaryDir dir;
    const QString input = dir.filePath("in.bin");
    const QString output = dir.filePath("out.txt");
    writeAll(input, QByteArray(300 * 1024, 'x'));
    writeAll(output, QByteArray("earlier"));
    int chunks = 0;
    ConvertDetailTapeText(input, output, false, [&] { return ++chunks > 2; });
    EXPECT_EQ(readAll(output), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
}  // namespace toolkr::testing
