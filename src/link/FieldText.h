#pragma once

#include <QString>

#include <string>

namespace toolkr {

// Whether a field may hold line breaks: messages and free texts of documents print on
// several lines, names and codes are one line.
enum class LineBreaks { Refused, Allowed };

// A text field as the printer's bytes, or why it cannot go into a frame.
struct FieldText {
    std::string bytes;
    QString problem;  // empty when the text can be sent

    bool ok() const { return problem.isEmpty(); }
};

// Every text the user gives for a frame passes here before anything is sent. Refused, with a
// message naming `field` and the character: the byte 255 (it ends a text field, so every
// field after it would shift), control characters (CR and LF only where `breaks` allows
// them) and characters Windows-1252 cannot hold.
FieldText encodeFieldText(const QString& text, const QString& field,
                          LineBreaks breaks = LineBreaks::Refused);

}  // namespace toolkr
