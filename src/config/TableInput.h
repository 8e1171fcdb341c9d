#pragma once

// Checks of what the user gives for one table entry, shared by the commands, the window and
// the command line. Each gives the reason in the user's words, empty when the value is fine.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace toolkr {

// An entry number of one or two digits from 1 to `last`.
QString tableNumberProblem(std::string_view number, int last);
// Four rate digits; a rate starting with '/' is no rate and passes (nothing is sent for it).
QString taxRateProblem(std::string_view rate);
// A name of at most fifteen Windows-1252 bytes.
QString tableNameProblem(std::string_view name);

// The rate characters of a typed rate: "18,00%", "18,00" and "1800" all give "1800".
std::string rateCharacters(const QString& typed);
// A typed entry name as the printer's bytes, or the reason it cannot go into a frame.
std::optional<std::string> encodeTableName(const QString& text, QString& problem);

}  // namespace toolkr
