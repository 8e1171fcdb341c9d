#pragma once

// The header printed at the top of every document (register 132): company name, trade name
// and address block, each ended by 0xFF, with format tags (see HeaderTags.h).

#include "link/Link.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace toolkr {

inline constexpr std::size_t kHeaderCodesLimit = 256;  // bytes of codes the printer stores

// The three texts of the header as the tab edits them (Windows-1252 bytes, tags included).
struct HeaderParts {
    std::string company;
    std::string trade;
    std::string address;  // lines separated by CR LF

    bool operator==(const HeaderParts&) const = default;
};

// Company name without trailing spaces, LF, 0xFF; the trade name the same way, or only 0xFF
// when blank; the address as given, 0xFF.
std::string headerText(const HeaderParts& parts);
// A header text split at its 0xFF bytes: company and trade name without CR and LF, the
// address unchanged. Without separators everything is the company name.
HeaderParts headerParts(std::string_view text);

}  // namespace toolkr

namespace CmdKR11 {

// FS 'M' 202 with the tagged text translated into codes; refused before sending when the
// codes exceed 256 bytes.
bool ProgramHeader(toolkr::Link& link, std::string_view text);

// FS 'R' 200 "132", the answer back to tagged text (see headerCodesToTags). Empty when fewer
// than six bytes came; nothing, with the reason, when no answer came.
std::optional<std::string> ReadHeader(toolkr::Link& link, int model, QString& problem);

}  // namespace CmdKR11
