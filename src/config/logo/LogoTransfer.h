#pragma once

// Moving the logo over the link: the upload in pieces the printer can take, and the stored
// logo read back.

#include "config/logo/LogoBitmap.h"
#include "link/Link.h"

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace CmdKR11 {

inline constexpr std::size_t kUploadPiece = 500;
inline constexpr int kUploadPauseMs = 100;
inline constexpr std::size_t kLogoBufferSize = 7500;  // the largest top logo needs 7205
inline constexpr int kLogoEmptyReads = 200;
inline constexpr int kLogoReadPauseMs = 50;

// How many pieces SendRawData sends `size` bytes in (an empty rest is no piece).
std::size_t uploadPieces(std::size_t size);

// The upload in 500-byte pieces 100 ms apart, then the rest (possibly none), one answer,
// checked. `sent` hears of each piece as it goes: its number from 1, and how many there are.
bool SendRawData(toolkr::Link& link, const toolkr::LogoBytes& bytes,
                 const std::function<void(std::size_t piece, std::size_t pieces)>& sent = {});

// The logo the printer answers: width in dots, height, type (0 top, 1 side) and the rows,
// width / 8 bytes each, top first.
struct StoredLogo {
    int width = 0;
    int height = 0;
    int type = 0;
    toolkr::LogoBytes rows;
};

// Register 146, then 135 read in short pieces. Nothing on failure, after its message: no logo
// ("Impressora não possui logotipo.", a notice), a silent printer after 200 empty reads
// ("Erro ao ler Logotipo (TIMEOUT)"), lost CTS (the communication error), or an answer that
// is no logo ("Erro ao ler Logotipo!").
std::optional<StoredLogo> ReadLogo(toolkr::Link& link);

// The length L of a register 135 answer (four digits at byte 5), when it holds one.
std::optional<std::size_t> logoLength(std::span<const std::uint8_t> answer);
// The logo in a whole register 135 answer (from byte 0); nothing when it is no logo: L not four
// digits, a width that is no multiple of 8 in 8..576, a height outside 1..168, rows missing.
std::optional<StoredLogo> logoFromAnswer(std::span<const std::uint8_t> answer);

}  // namespace CmdKR11
