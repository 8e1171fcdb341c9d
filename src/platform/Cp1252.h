#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace toolkr {

// The printer and the data files speak Windows-1252. Qt strings are converted at the
// boundary, never sent as UTF-8.
QString fromCp1252(std::string_view bytes);
// std::nullopt when a character has no Windows-1252 byte.
std::optional<std::string> toCp1252(const QString& text);
// The first character of `text` that Windows-1252 cannot hold, for the refusal message.
std::optional<QChar> firstUnencodable(const QString& text);

}  // namespace toolkr
