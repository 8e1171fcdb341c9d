#pragma once

#include "link/FieldText.h"

#include <QString>

#include <optional>
#include <string>

namespace toolkr {

class Messages;

// A text typed by the user for `field` as the printer's Windows-1252 bytes; a character that
// cannot go into a frame is refused with a message naming the field and the character.
std::optional<std::string> printerText(Messages& messages, const QString& text,
                                       const QString& field,
                                       LineBreaks breaks = LineBreaks::Refused);

// The lines of a multi-line field, each followed by CR LF ("" for an empty field). Lines may
// end in LF, CR LF or CR: each break goes out as one CR LF.
QString linesWithCrLf(const QString& plainText);

// Messages and free texts of documents: at most this many bytes go to the printer.
inline constexpr std::size_t kDocumentTextLimit = 619;

}  // namespace toolkr
