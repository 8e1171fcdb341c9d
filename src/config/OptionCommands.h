#pragma once

// The printer's options and texts: application name, currency names for checks, store
// identification, printing options, document separation and guillotine, daylight saving,
// calculation mode, operator, emulation, decimals and currency symbol. Texts are the
// printer's Windows-1252 bytes; a text longer than its field is refused before sending.
//
// "Checked" commands return whether the printer accepted; the others show the printer's
// message all the same and return it too, for the command line's exit code.

#include "link/Link.h"

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace CmdKR11 {

using toolkr::Link;

inline constexpr int kApplicationNameWidth = 42;
inline constexpr int kCurrencyNameWidth = 25;
inline constexpr int kStoreIdWidth = 4;
inline constexpr int kOperatorWidth = 20;

// Singular, plural, fraction singular, fraction plural.
using CurrencyNames = std::array<std::string, 4>;

// FS 'C' 214: the name padded to 42, then 42 spaces.
bool ProgramApplicationName(Link& link, std::string_view name);
// Register 131: the first 42 characters. Nothing, with the reason, when no answer came.
std::optional<std::string> ReadApplicationName(Link& link, QString& problem);

// FS 'C' 211: the four names, 25 characters each.
bool ProgramCurrencyNames(Link& link, const CurrencyNames& names);
// Register 101: the four names as received (25 characters each).
std::optional<CurrencyNames> ReadCurrencyNames(Link& link, QString& problem);

// FS 'C' 208 and register 129.
bool ProgramStoreId(Link& link, std::string_view id);
std::optional<std::string> ReadStoreId(Link& link, QString& problem);

// FS 'C' 201, 206 and 207 (quantity zeros, third value zero).
bool SetIssqnDiscount(Link& link, bool on);
bool SetOneLineDescription(Link& link, bool on);
bool SetZeroPrinting(Link& link, bool quantityZeros, bool valueZero);

// The guillotine parameter of FS 'C' 212 "27".
enum class Guillotine : char { Off = '0', TotalCut = '1', PartialCut = '2' };

struct DocumentSettings {
    std::string separation = "01";  // lines between documents, two digits
    std::string cutLines = "05";    // lines before the guillotine, two digits
};

// FS 'C' 212 "27": separation, guillotine lines, guillotine, and '0' when the header is
// printed in advance, '1' when not.
bool ProgramDocumentSettings(Link& link, const DocumentSettings& settings, Guillotine guillotine,
                             bool earlyHeader);
// Registers 122 and 123.
std::optional<DocumentSettings> ReadDocumentSettings(Link& link, QString& problem);

// FS 'C' 200 (shown).
bool SetDaylightSaving(Link& link, bool on);
// FS 'C' 223 (shown): '1' truncation, '0' rounding.
bool SetCalculationMode(Link& link, bool truncation);
// FS 'C' 209 (shown): 20 characters, space-padded.
bool ProgramOperator(Link& link, std::string_view name);

// ESC 190: emulation '2' KR-070 or '3' KR-03; code page '0' ISO 8859-1, '1' CP 850,
// '2' Abicomp, '3' CP 437. No checksum. Judged by the emulation the printer then reports:
// in its own FS command mode any answer succeeds; otherwise a refusal shows
// "Erro ao efetuar configuração!" with the answer's code. A silent printer fails.
bool ProgramEmulation(Link& link, char emulation, char codePage);

// FS 'M' 204: quantity decimals digit, value decimals digit.
bool ProgramDecimals(Link& link, char quantity, char value);
// FS 'M' 205 (shown): two characters.
bool ProgramCurrencySymbol(Link& link, std::string_view symbol);

}  // namespace CmdKR11
