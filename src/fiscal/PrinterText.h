#pragma once

#include <QString>

#include <optional>
#include <string>

namespace toolkr {

class Messages;

// A text typed by the user as the printer's Windows-1252 bytes; a character those cannot hold
// is refused with a message naming it.
std::optional<std::string> printerText(Messages& messages, const QString& text);

// The lines of a multi-line field, each followed by CR LF ("" for an empty field).
QString linesWithCrLf(const QString& plainText);

// Messages and free texts of documents: at most this many bytes go to the printer.
inline constexpr std::size_t kDocumentTextLimit = 619;

}  // namespace toolkr
