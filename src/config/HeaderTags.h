#pragma once

// The header's format tags. The header texts are edited and stored as plain text with tags;
// the printer receives and answers control codes:
//
//   "<S>" / "</S>"  underline   ESC '-' '1' / ESC '-' '0'
//   "<N>" / "</N>"  bold        ESC 'G' '1' / ESC 'G' '0'
//   "<W>" / "</W>"  double      ESC 'W' '1' / ESC 'W' '0'
//   "<C>" / "</C>"  condensed   0x0F / 0x12
//   "<W1>"          double width for one line: 0x0E
//
// Texts are Windows-1252 bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace toolkr {

// The text with every tag replaced by its codes; a '<' that starts no tag stays text.
std::string headerTagsToCodes(std::string_view text);

// The header as the printer answers it, back to tagged text. LF becomes CR LF; CR and 0x14
// are dropped; ESC 'E' is bold by its following byte on models 1 to 3 and bold on for the
// others; ESC 'F' bold off; ESC 0x0E double width for one line; any other ESC pair, and an
// ESC (or ESC 'E') cut by the end of the answer, is dropped.
std::string headerCodesToTags(std::string_view answer, int model);

}  // namespace toolkr
