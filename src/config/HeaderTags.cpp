/*
 * Translates between the header's tagged text and the printer's control codes. headerTagsToCodes
 * replaces the tags from kTags in one left-to-right pass. headerCodesToTags walks the printer's
 * answer byte by byte: it maps single control bytes directly and reads ESC sequences as a command
 * byte followed, for some commands, by an on/off byte. The model number changes only how ESC 'E'
 * is read.
 */
#include "config/HeaderTags.h"

#include <array>

namespace toolkr {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kDoubleLine = 0x0E;
constexpr char kCondensedOn = 0x0F;
constexpr char kCondensedOff = 0x12;
constexpr char kIgnored = 0x14;

struct Tag {
    std::string_view tag;
    std::string_view codes;
};

constexpr std::array<Tag, 9> kTags = {{
    {"<S>", "\x1B-1"},
    {"</S>", "\x1B-0"},
    {"<N>", "\x1BG1"},
    {"</N>", "\x1BG0"},
    {"<W>", "\x1BW1"},
    {"</W>", "\x1BW0"},
    {"<C>", "\x0F"},
    {"</C>", "\x12"},
    {"<W1>", "\x0E"},
}};

bool oldBoldModel(int model) {
    return model >= 1 && model <= 3;
}

}  // namespace

std::string headerTagsToCodes(std::string_view text) {
    std::string codes;
    codes.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        // Only a '<' can start a tag, and each tag text is compared at the current position; "<X>"
        // matches none and is copied as three plain characters.
        if (text[at] == '<') {
            for (const Tag& tag : kTags) {
                if (text.substr(at, tag.tag.size()) == tag.tag) {
                    codes += tag.codes;
                    at += tag.tag.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            codes += text[at++];
        }
    }
    return codes;
}

std::string headerCodesToTags(std::string_view answer, int model) {
    std::string text;
    // Reserving twice the size leaves room for LF growing to CR LF and for codes growing into
    // longer tags.
    text.reserve(answer.size() * 2);
    std::size_t at = 0;
    while (at < answer.size()) {
        const char c = answer[at++];
        switch (c) {
            case '\n':
                text += "\r\n";
                continue;
            case '\r':
            case kIgnored:
                continue;
            case kDoubleLine:
                text += "<W1>";
                continue;
            case kCondensedOn:
                text += "<C>";
                continue;
            case kCondensedOff:
                text += "</C>";
                continue;
            case kEsc:
                break;
            default:
                text += c;
                continue;
        }
        if (at >= answer.size()) {
            break;  // an ESC cut by the end of the answer
        }
        const char command = answer[at++];
        // Reads the byte after the command: any byte other than '0' means on, so ESC 'G' '1' gives
        // "<N>" and ESC 'G' '0' gives "</N>". When the answer ends before that byte, nothing is
        // added.
        const auto onOff = [&](std::string_view on, std::string_view off) {
            if (at < answer.size()) {
                text += answer[at++] != '0' ? on : off;
            }
        };
        switch (command) {
            case 'G':
                onOff("<N>", "</N>");
                break;
            case 'W':
                onOff("<W>", "</W>");
                break;
            case '-':
                onOff("<S>", "</S>");
                break;
            // ESC 'F' and ESC 0x0E take no following byte, so the walk goes on with the next byte
            // as text.
            case 'F':
                text += "</N>";
                break;
            case kDoubleLine:
                text += "<W1>";
                break;
            // On models 1 to 3, ESC 'E' carries an on/off byte like ESC 'G'. On other models it is
            // a lone bold-on, and the byte after it is read as ordinary text.
            case 'E':
                if (oldBoldModel(model)) {
                    onOff("<N>", "</N>");
                } else {
                    text += "<N>";
                }
                break;
            default:
                break;  // another ESC pair: no tag for it
        }
    }
    return text;
}

}  // namespace toolkr
