/*
 * Converts a raw detail-tape or fiscal-memory print stream into text. DetailTapeConverter is a
 * byte-at-a-time state machine whose step, skip count and width flags persist between feed calls,
 * so sequences split across chunks still convert correctly. ConvertDetailTapeText reads the source
 * in 64 KiB chunks, feeds each one and writes the result through a QSaveFile that is committed
 * only at the end. Plain bytes are copied in bulk runs, while the special bytes and escape
 * sequences go through plain() and escape(), which set the step for the bytes that follow.
 */
#include "reports/DetailTapeText.h"

#include "link/PrinterState.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>

#include <array>

namespace toolkr {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
// "Cód. Barras: " in Windows-1252.
constexpr std::string_view kBarcodeText =
    "C\xF3"
    "d. Barras: ";
// The number of bytes after ESC 'a' or 'b' that are dropped before the barcode text is emitted.
constexpr int kBarcodeBytes = 7;
// Read size per chunk; the text buffer reserves twice this because line feeds and marked
// characters turn one byte into two.
constexpr qint64 kChunkSize = 64 * 1024;

}  // namespace

bool escEHasParameter(int model) {
    // Other models take ESC 'E' as a two-byte sequence with no parameter.
    return model == ModelKR11 || model == ModelKR2400 || model == ModelKR11Usb;
}

namespace {

// The bytes that are not simply copied between sequences.
constexpr std::array<bool, 256> kSpecialBytes = [] {
    // Every byte that plain() handles outside its default case is listed here; a byte missing from
    // this table would be copied raw by the bulk loop in feed.
    std::array<bool, 256> special{};
    for (const int byte : {0x00, 0x0A, 0x0D, 0x0E, 0x0F, 0x12, 0x14, 0x16, 0x18, 0x1B, 0x1E, 0x7F,
                           0x80, 0x9D, 0x9E, 0xFF}) {
        special[static_cast<std::size_t>(byte)] = true;
    }
    return special;
}();

}  // namespace

void DetailTapeConverter::feed(std::span<const std::uint8_t> input, std::string& out) {
    const std::uint8_t* at = input.data();
    const std::uint8_t* const end = at + input.size();
    while (at != end) {
        // Plain text copies through in runs: most of a readout is plain text.
        if (step_ == Step::Plain && !expanded_ && !doubleWidth_) {
            const std::uint8_t* run = at;
            while (run != end && !kSpecialBytes[*run]) {
                ++run;
            }
            out.append(reinterpret_cast<const char*>(at), static_cast<std::size_t>(run - at));
            at = run;
            // When the run reaches the end, nothing is left to dispatch; otherwise `at` now points
            // at a special byte.
            if (at == end) {
                break;
            }
        }
        const std::uint8_t byte = *at++;
        switch (step_) {
            case Step::Plain:
                plain(byte, out);
                break;
            case Step::EscapeCommand:
                escape(byte);
                break;
            case Step::WidthParameter:
                // Only bit 0 of the parameter matters: both 1 and '1' (0x31) turn double width on,
                // while 0 and '0' turn it off.
                doubleWidth_ = (byte & 1U) != 0;
                step_ = Step::Plain;
                break;
            case Step::Skip:
                // `skip_` counts down the bytes still to drop; the byte that brings it to zero is
                // the last one dropped.
                if (--skip_ == 0) {
                    step_ = Step::Plain;
                }
                break;
            case Step::Barcode:
                // The text stands for the whole sequence: a barcode cut short gives none.
                if (--skip_ == 0) {
                    out += kBarcodeText;
                    step_ = Step::Plain;
                }
                break;
        }
    }
}

void DetailTapeConverter::plain(std::uint8_t byte, std::string& out) {
    switch (byte) {
        case 0x00:
        case 0x0D:
        case 0x0F:
        case 0x12:
        case 0x18:
        case 0x9D:
        case 0x9E:
        case 0xFF:
            return;
        case 0x0A:
            // A line feed ends expanded mode but not double width, which only ESC 'W' or ESC 0x40
            // clear.
            out += "\r\n";
            expanded_ = false;
            return;
        case 0x0E:
            expanded_ = true;
            return;
        case 0x14:
            expanded_ = false;
            return;
        case 0x16:
        case 0x1E:
            step_ = Step::Skip;
            skip_ = 1;
            return;
        case 0x7F:
            out += ' ';
            return;
        case 0x80:
            out += '+';
            return;
        case kEsc:
            step_ = Step::EscapeCommand;
            return;
        default:
            if (expanded_ || doubleWidth_) {
                // A marked character gets '_' before it and a space gets a second space, so "AB"
                // becomes "_A_B".
                out += byte == ' ' ? ' ' : '_';
            }
            out += static_cast<char>(byte);
            return;
    }
}

void DetailTapeConverter::escape(std::uint8_t command) {
    // Reset first so that commands without parameters fall back to plain text.
    step_ = Step::Plain;
    switch (command) {
        case 'G':
        case '*':
        case '-':
        case '.':
            step_ = Step::Skip;
            skip_ = 1;
            return;
        case 'W':
            step_ = Step::WidthParameter;
            return;
        case 'a':
        case 'b':
            step_ = Step::Barcode;
            skip_ = kBarcodeBytes;
            return;
        case 0x40:
            expanded_ = false;
            doubleWidth_ = false;
            return;
        case 'E':
            // Models flagged by escEHasParameter drop one more byte after ESC 'E'.
            if (escEWithParameter_) {
                step_ = Step::Skip;
                skip_ = 1;
            }
            return;
        default:  // 'F', 0x0E, 0x0F and any other command: two bytes in all
            return;
    }
}

QString ConvertDetailTapeText(const QString& input, const QString& output, bool escEWithParameter,
                              const std::function<bool()>& stopRequested) {
    QFile source(input);
    if (!source.open(QIODevice::ReadOnly)) {
        return fileWriteProblem(input, source.errorString());
    }
    QSaveFile target(output);
    if (!target.open(QIODevice::WriteOnly)) {
        return fileWriteProblem(target);
    }
    DetailTapeConverter converter(escEWithParameter);
    std::array<char, kChunkSize> chunk{};
    std::string text;
    text.reserve(2 * kChunkSize);
    for (;;) {
        // Checked before each read; a stop discards everything written so far, and any existing
        // output file is left as it was.
        if (stopRequested && stopRequested()) {
            target.cancelWriting();
            return {};
        }
        const qint64 count = source.read(chunk.data(), kChunkSize);
        if (count < 0) {
            target.cancelWriting();
            return fileWriteProblem(input, source.errorString());
        }
        if (count == 0) {
            break;
        }
        // The buffer is reused for each chunk, while the converter keeps any sequence cut at the
        // chunk's end.
        text.clear();
        converter.feed(
            {reinterpret_cast<const std::uint8_t*>(chunk.data()), static_cast<std::size_t>(count)},
            text);
        if (target.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
            const QString problem = fileWriteProblem(target);
            target.cancelWriting();
            return problem;
        }
    }
    // The source is closed before commit, which is the step that puts the written text in place of
    // `output`.
    source.close();
    if (!target.commit()) {
        return fileWriteProblem(target);
    }
    return {};
}

}  // namespace toolkr
