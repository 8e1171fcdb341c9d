/*
 * Checks the two directions between tagged header text and printer codes, and the split of a
 * header into its three parts. headerTagsToCodes turns known tag pairs into control sequences and
 * leaves anything else as text. headerCodesToTags reads a printer's answer back into tags by
 * model, drops the sequences it does not know and turns LF into CR LF. headerText joins the parts
 * with 0xFF separators, and headerParts splits them again.
 */
#include "config/HeaderCommands.h"
#include "config/HeaderTags.h"
#include "link/PrinterState.h"

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

TEST(HeaderTags, TagsBecomeTheirCodes) {
    struct Case {
        const char* text;
        std::string codes;
    };
    // An unknown tag, an unclosed '<' or one cut short by the end of the text is copied as it
    // stands; in "<<N>" only the second '<' starts a tag.
    const Case cases[] = {
        {"<S>a</S>", "\x1B-1a\x1B-0"},
        {"<N>B</N>", "\x1BG1B\x1BG0"},
        {"<W>c</W>", "\x1BW1c\x1BW0"},
        {"<C>d</C>",
         "\x0F"
         "d\x12"},
        {"<W1>TITULO", "\x0ETITULO"},
        {"a<b", "a<b"},            // a '<' that starts no tag
        {"<X>y</Z>", "<X>y</Z>"},  // unknown tags stay text
        {"<W", "<W"},              // cut by the end
        {"<<N>", "<\x1BG1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headerTagsToCodes(c.text), c.codes) << c.text;
    }
}

TEST(HeaderTags, CodesComeBackAsTags) {
    struct Case {
        const char* what;
        std::string answer;
        int model;
        std::string text;
    };
    // Reading depends on the model: on ModelKR2400 ESC 'E' takes the following byte as on or off,
    // while on ModelKR35H the next byte stays text.
    const Case cases[] = {
        {"bold off", "A\x1BG0", ModelKR35H, "A</N>"},
        {"bold on by any byte but '0'", "\x1BGxA", ModelKR35H, "<N>A"},
        {"ESC E on model 2 takes its byte",
         "\x1B"
         "E0A",
         ModelKR2400, "</N>A"},
        {"ESC E on model 2, on",
         "\x1B"
         "E1A",
         ModelKR2400, "<N>A"},
        {"ESC E on model 5 is bold on, the next byte stays text",
         "\x1B"
         "E1A",
         ModelKR35H, "<N>1A"},
        {"ESC F",
         "\x1B"
         "F",
         ModelKR35H, "</N>"},
        {"ESC 0x0E", "\x1B\x0E", ModelKR35H, "<W1>"},
        {"underline and double", "\x1B-1\x1BW0", ModelKR35H, "<S></W>"},
        {"condensed and one-line double", "\x0F\x12\x0E", ModelKR35H, "<C></C><W1>"},
        {"LF to CR LF, CR and 0x14 dropped",
         "A\r\nB\x14"
         "C\n",
         ModelKR35H, "A\r\nBC\r\n"},
        {"another ESC pair dropped",
         "\x1B"
         "ZA",
         ModelKR35H, "A"},
        {"trailing ESC dropped", "A\x1B", ModelKR35H, "A"},
        {"ESC E cut before its byte on model 1",
         "A\x1B"
         "E",
         ModelKR11, "A"},
        {"ESC G cut before its byte", "A\x1BG", ModelKR35H, "A"},
        {"0xFF separators kept", std::string("A\n\xFF\xFF", 4), ModelKR35H,
         std::string("A\r\n\xFF\xFF", 5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headerCodesToTags(c.answer, c.model), c.text) << c.what;
    }
}

// Every tag sent comes back the same on a model that answers ESC 'G'.
TEST(HeaderTags, TaggedTextRoundTrips) {
    for (const char* text : {"<S>A</S><N>B</N>", "<W>C</W><C>D</C>", "<W1>E", "F<G"}) {
        // The round trip runs on ModelKR35H, the model whose ESC 'G' answer carries both bold on
        // and bold off.
        EXPECT_EQ(headerCodesToTags(headerTagsToCodes(text), ModelKR35H), text);
    }
}

TEST(HeaderText, BuildsAndSplitsTheThreeParts) {
    struct Case {
        const char* what;
        HeaderParts parts;
        std::string text;
    };
    // Trailing spaces are trimmed from each part, the first two end with '\n' and 0xFF, and the
    // address ends with 0xFF alone; a blank trade name leaves two separators side by side.
    const Case cases[] = {
        {"all three",
         {"LOJA  ", "FANTASIA ", "RUA A\r\nCENTRO"},
         "LOJA\n\xFF"
         "FANTASIA\n\xFF"
         "RUA A\r\nCENTRO\xFF"},
        {"blank trade name",
         {"LOJA", "   ", "RUA"},
         "LOJA\n\xFF\xFF"
         "RUA\xFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headerText(c.parts), c.text) << c.what;
    }
    // The CR LF before each separator is dropped when the parts are read back.
    EXPECT_EQ(headerParts("LOJA\r\n\xFF"
                          "FANT\r\n\xFF"
                          "RUA\r\nX\xFF"),
              (HeaderParts{"LOJA", "FANT", "RUA\r\nX"}));
    // Without separators everything is the company name.
    EXPECT_EQ(headerParts("LOJA\r\nRUA"), (HeaderParts{"LOJARUA", "", ""}));
    // With only one separator the address part stays empty.
    EXPECT_EQ(headerParts("A\xFF"
                          "B"),
              (HeaderParts{"A", "B", ""}));
}

}  // namespace
}  // namespace toolkr::testing
