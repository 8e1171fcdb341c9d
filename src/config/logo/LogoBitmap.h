#pragma once

// The logo as the printer takes it and gives it back: a black-and-white BMP picture checked
// and converted into the upload frame (FS 'M' 209 for the header logo, FS 'C' 216 with a number
// for a promotional bitmap), a ready-made upload (".bin") checked whole, and a BMP written from
// the logo the printer answers.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace toolkr {

class Messages;

using LogoBytes = std::vector<std::uint8_t>;

inline constexpr int kTopLogoWidth = 576;
inline constexpr int kTopLogoHeight = 100;
inline constexpr int kPromotionalHeight = 58;
inline constexpr int kSideLogoWidth = 200;
inline constexpr int kSideLogoHeight = 168;
inline constexpr std::size_t kLargestUpload = 21623;  // a full top logo

// Codes of ConvertBitmap: 0 valid; 1 not a BMP; 2 broken structure; 3 not one bit a pixel;
// 4 compressed; 5 wrong size for a top logo; 6 wrong size for a side logo.
enum BitmapCode : int {
    BitmapOk = 0,
    BitmapNotBmp = 1,
    BitmapStructure = 2,
    BitmapNotMonochrome = 3,
    BitmapCompressed = 4,
    BitmapTopSize = 5,
    BitmapSideSize = 6,
};

struct BitmapConversion {
    int code = BitmapOk;
    int width = 0;    // as the picture gives it
    int height = 0;   // its magnitude: a top-down picture has a negative height field
    LogoBytes frame;  // the upload frame, unless only checked or invalid
};

// Checks the picture and, unless `checkOnly`, builds its upload frame. A promotional bitmap
// (`bitmapNumber` 1..5) allows 58 rows at full width. Accepts information headers of 40, 108
// and 124 bytes, pixels at the file header's offset, rows padded to 4 bytes, top-down
// pictures; reads no more than the picture needs.
BitmapConversion ConvertBitmap(const QByteArray& file, bool promotional, int bitmapNumber,
                               bool checkOnly);

// The message of a code (empty for 0).
QString bitmapErrorText(int code, int height, int width, bool promotional);
void ShowBitmapError(Messages& messages, int code, int height, int width, bool promotional);

// A ".bin" upload checked whole: command, digits, size field against length and size rules,
// checksum, at most 21623 bytes. False for anything else, or a promotional upload.
bool isLogoUpload(const QByteArray& file);

// What a file name stands for, by its ending in any case.
enum class LogoFileKind { Picture, Upload, Other };
LogoFileKind logoFileKind(const QString& name);

// The file's bytes, or nothing after "Não foi possível abrir o arquivo" and its name.
std::optional<QByteArray> readLogoFile(Messages& messages, const QString& path);

// Opens and checks a picture: its code after the message (1 when it cannot be opened).
int CheckBitmapFile(Messages& messages, const QString& path, bool promotional);
// Opens and checks an upload: 0, or 1 after "Arquivo não é de logotipo!".
int CheckLogoFile(Messages& messages, const QString& path);

// The BMP of a logo the printer gave: `rows` of `width` / 8 bytes, top row first, a set bit
// black. Rows bottom-up, inverted (black is palette entry 0), padded to 4 bytes.
QByteArray bitmapFileBytes(const std::uint8_t* rows, int width, int height);
// Writes it through the atomic file writer: empty, or the message.
QString WriteBitmapFile(const QString& path, const std::uint8_t* rows, int width, int height);

// The help text of the "?" buttons, and its title.
QString logoHelpTitle();
QString logoHelpText();

}  // namespace toolkr
