#pragma once

// Turns the printer's print stream, as a detail-tape or fiscal memory readout delivers it,
// into plain Windows-1252 text: control sequences dropped, line feeds as CR LF, expanded and
// double-width characters marked with '_', barcodes as "Cód. Barras: ".

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace toolkr {

// True when the model's ESC 'E' carries a parameter byte (KR-11, KR-2400, KR-11 USB).
bool escEHasParameter(int model);

// The conversion as a state machine over chunks of any size: a sequence split between chunks
// continues in the next, so the output does not depend on where the input was cut.
class DetailTapeConverter {
  public:
    explicit DetailTapeConverter(bool escEWithParameter) : escEWithParameter_(escEWithParameter) {}

    // Appends the text for `input` to `out`.
    void feed(std::span<const std::uint8_t> input, std::string& out);

  private:
    enum class Step {
        Plain,           // between sequences
        EscapeCommand,   // ESC taken, its command byte next
        WidthParameter,  // ESC 'W' taken, its parameter next
        Skip,            // `skip_` bytes of a sequence still to drop
        Barcode,         // ESC 'a'/'b': `skip_` bytes to drop, then the barcode text
    };

    void plain(std::uint8_t byte, std::string& out);
    void escape(std::uint8_t command);

    bool escEWithParameter_;
    Step step_ = Step::Plain;
    int skip_ = 0;
    bool expanded_ = false;
    bool doubleWidth_ = false;
};

// Converts the raw readout in `input` into text under `output`, which may be the same file.
// The text goes to a temporary file beside `output` that replaces it only once complete, so a
// failure leaves both files as they were. Empty on success, else the message to show.
// `stopRequested`, when given, is asked between chunks; a stop leaves no output.
QString ConvertDetailTapeText(const QString& input, const QString& output, bool escEWithParameter,
                              const std::function<bool()>& stopRequested = {});

// The in-place form: the file's raw bytes become its text.
inline QString ConvertDetailTapeText(const QString& file, bool escEWithParameter) {
    return ConvertDetailTapeText(file, file, escEWithParameter);
}

}  // namespace toolkr
