/*
 * Checks uncompressed one-bit BMP pictures against the top and side logo sizes and turns them into
 * the printer's upload frame. The frame is a command header, then decimal fields for size, dots,
 * rows and type, then three digits per pixel byte, then a closing XOR byte. isLogoUpload checks a
 * ready-made frame by the same size rules and the checksum. The Check functions wrap reading,
 * checking and the error box. bitmapFileBytes goes the other way and builds a BMP from the rows
 * the printer returned.
 */
#include "config/logo/LogoBitmap.h"

#include "platform/AtomicFile.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace toolkr {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kBmpHeader = 62;  // file header, 40-byte information header, palette
constexpr std::uint8_t kFs = 0x1C;

// Little-endian 32-bit field; the caller must already know that four bytes exist at `at`.
std::uint32_t le32(const QByteArray& file, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.constData()) + at;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const QByteArray& file, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(file.constData()) + at;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Zero-pads the decimal value to `width` digits, and a longer value keeps all its digits: 7 at
// width 2 gives "07", while 1234 at width 3 gives "1234".
void appendDigits(LogoBytes& out, unsigned value, int width) {
    std::string digits = std::to_string(value);
    digits.insert(0,
                  static_cast<std::size_t>(width) -
                      std::min<std::size_t>(digits.size(), static_cast<std::size_t>(width)),
                  '0');
    out.insert(out.end(), digits.begin(), digits.end());
}

// XOR of the bytes, used as the frame's closing checksum.
std::uint8_t xorOf(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum ^= bytes[i];
    }
    return sum;
}

// The size rules: the code for a picture of this size, 0 when it fits.
int sizeCode(std::int64_t width, std::int64_t height, bool promotional) {
    // Exactly 576 wide is a top logo and any other width a side logo. A promotional 576x58 fits,
    // 576x59 gives BitmapTopSize, and 300x10 gives BitmapSideSize because 300 exceeds 200.
    if (width == kTopLogoWidth) {
        const int most = promotional ? kPromotionalHeight : kTopLogoHeight;
        return height >= 1 && height <= most ? BitmapOk : BitmapTopSize;
    }
    return width >= 1 && width <= kSideLogoWidth && height >= 1 && height <= kSideLogoHeight
               ? BitmapOk
               : BitmapSideSize;
}

void put32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void put16(QByteArray& out, std::uint16_t value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

}  // namespace

BitmapConversion ConvertBitmap(const QByteArray& file, bool promotional, int bitmapNumber,
                               bool checkOnly) {
    BitmapConversion result;
    const auto size = static_cast<std::size_t>(file.size());
    if (size < kFileHeader || file[0] != 'B' || file[1] != 'M') {
        result.code = BitmapNotBmp;
        return result;
    }
    if (size < kFileHeader + 4) {
        result.code = BitmapStructure;
        return result;
    }
    // The whole information header must be in the file before its width, height, bit count and
    // compression fields are read.
    const std::uint32_t infoSize = le32(file, kFileHeader);
    if ((infoSize != 40 && infoSize != 108 && infoSize != 124) || size < kFileHeader + infoSize) {
        result.code = BitmapStructure;
        return result;
    }
    const auto widthField = static_cast<std::int32_t>(le32(file, 18));
    const auto heightField = static_cast<std::int32_t>(le32(file, 22));
    if (le16(file, 28) != 1) {
        result.code = BitmapNotMonochrome;
        return result;
    }
    if (le32(file, 30) != 0) {
        result.code = BitmapCompressed;
        return result;
    }
    // A negative height marks rows stored top row first; its magnitude is the row count.
    const bool topDown = heightField < 0;
    const std::int64_t height = std::llabs(static_cast<std::int64_t>(heightField));
    const std::int64_t width = widthField;
    result.width = widthField;
    // Clamped because the magnitude of INT32_MIN does not fit an int.
    result.height = height > INT32_MAX ? INT32_MAX : static_cast<int>(height);
    result.code = sizeCode(width, height, promotional);
    // A check stops here, before the pixel data is looked at, so a picture that passes the check
    // can still fail conversion with BitmapStructure.
    if (result.code != BitmapOk || checkOnly) {
        return result;
    }
    const std::size_t palette = kFileHeader + infoSize;
    const auto rows = static_cast<std::size_t>(height);
    // Stored rows are padded to 4 bytes: width 200 gives 231 / 32 * 4 = 28 bytes.
    const auto stride = static_cast<std::size_t>((width + 31) / 32 * 4);
    const std::size_t pixels = le32(file, 10);
    // Needs both palette entries, a pixel offset inside the file, and every stored row after that
    // offset.
    if (size < palette + 8 || pixels > size || size - pixels < stride * rows) {
        result.code = BitmapStructure;
        return result;
    }
    // Flips the bits when palette entry 1 begins with 255, so the frame's bit sense follows the
    // palette's colours rather than the raw indices.
    const bool invert = static_cast<std::uint8_t>(file[static_cast<qsizetype>(palette + 4)]) == 255;
    const auto bytesPerRow = static_cast<std::size_t>((width + 7) / 8);
    // Unused bits in the last byte are cleared. Width 100 gives 13 bytes with 4 bits used in the
    // last one, so lastMask is 0xF0.
    const int spareBits = static_cast<int>(width % 8);
    const auto lastMask =
        static_cast<std::uint8_t>(spareBits == 0 ? 0xFF : 0xFF << (8 - spareBits));

    LogoBytes& out = result.frame;
    // Command, bitmap number, size field, five 3-digit fields, three digits per pixel byte and the
    // checksum.
    out.reserve(3 + 2 + 4 + 15 + 3 * bytesPerRow * rows + 1);
    if (promotional) {
        out.insert(out.end(), {kFs, 'C', 216});
        appendDigits(out, static_cast<unsigned>(bitmapNumber), 2);
    } else {
        out.insert(out.end(), {kFs, 'M', 209});
    }
    const auto dots = static_cast<unsigned>(bytesPerRow * 8);
    // The size field counts 3-digit fields: the five for dots, rows and type, plus one per pixel
    // byte. A 576x100 logo has 72 bytes a row, giving 7205 and a frame of 3+4+15+21600+1 = 21623
    // bytes, which is kLargestUpload.
    appendDigits(out, static_cast<unsigned>(rows * bytesPerRow + 5), 4);
    // Dots are whole bytes, so width 100 sends 104. Each 16-bit value goes as a high and a low
    // 3-digit field: 576 becomes "002" "064".
    appendDigits(out, dots >> 8, 3);
    appendDigits(out, dots & 0xFF, 3);
    appendDigits(out, static_cast<unsigned>(rows >> 8), 3);
    appendDigits(out, static_cast<unsigned>(rows & 0xFF), 3);
    // Type 0 for a full-width top logo, 1 for a side logo.
    appendDigits(out, width == kTopLogoWidth ? 0 : 1, 3);
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData()) + pixels;
    for (std::size_t row = 0; row < rows; ++row) {
        // The printer takes the top row first; a bottom-up picture stores it last.
        const std::size_t stored = topDown ? row : rows - 1 - row;
        const std::uint8_t* line = data + stored * stride;
        for (std::size_t i = 0; i < bytesPerRow; ++i) {
            auto byte = static_cast<std::uint8_t>(invert ? ~line[i] : line[i]);
            if (i + 1 == bytesPerRow) {
                byte &= lastMask;
            }
            appendDigits(out, byte, 3);
        }
    }
    // The checksum covers every byte before it, the command bytes included.
    out.push_back(xorOf(out.data(), out.size()));
    return result;
}

// Takes height before width but shows width x height; code 0 and unknown codes give an empty text.
QString bitmapErrorText(int code, int height, int width, bool promotional) {
    const QString detected = QStringLiteral("DETECTADO: %1 x %2").arg(width).arg(height);
    switch (code) {
        case BitmapNotBmp:
            return QStringLiteral("Arquivo não é do tipo BMP!");
        case BitmapStructure:
            return QStringLiteral("Erro na estrutura do arquivo!");
        case BitmapNotMonochrome:
            return QStringLiteral("Arquivo não preto & branco!\r\n(profundidade de cor de 1 bit)");
        case BitmapCompressed:
            return QStringLiteral("Arquivo não pode ter compressão!");
        case BitmapTopSize:
            return QStringLiteral("Tamanho de pixels inválido para logotipo de TOPO!\r\n") +
                   (promotional ? QStringLiteral("PERMITIDO: 576 (fixo) x 58(máx).\r\n")
                                : QStringLiteral("PERMITIDO: 576 (fixo) x 100 (máx).\r\n")) +
                   detected;
        case BitmapSideSize:
            return QStringLiteral(
                       "Tamanho de pixels inválido para logotipo LATERAL!\r\n"
                       "PERMITIDO: 200 (máx) x 168 (máx).\r\n") +
                   detected;
        default:
            return {};
    }
}

void ShowBitmapError(Messages& messages, int code, int height, int width, bool promotional) {
    const QString text = bitmapErrorText(code, height, width, promotional);
    // An empty text shows nothing, so BitmapOk passes without a box.
    if (!text.isEmpty()) {
        messages.error(text);
    }
}

bool isLogoUpload(const QByteArray& file) {
    const auto size = static_cast<std::size_t>(file.size());
    constexpr std::size_t kFields = 3 + 4 + 15;
    // The frame must hold the command, size field, five fields and checksum. It must be no larger
    // than a full top logo and must start with the header-logo command, so a promotional frame
    // fails here.
    if (size < kFields + 1 || size > kLargestUpload || static_cast<std::uint8_t>(file[0]) != kFs ||
        file[1] != 'M' || static_cast<std::uint8_t>(file[2]) != 209) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.constData());
    // Every byte between the command and the checksum must be a decimal digit.
    for (std::size_t i = 3; i + 1 < size; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return false;
        }
    }
    const auto number = [&](std::size_t at, std::size_t width) {
        unsigned value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value = value * 10 + (bytes[at + i] - '0');
        }
        return value;
    };
    const unsigned count = number(3, 4);
    // The size field must match the length exactly: 7205 gives 3+4+21615+1 = 21623.
    if (size != 3 + 4 + 3 * static_cast<std::size_t>(count) + 1) {
        return false;
    }
    // Each 3-digit field, the five header fields included, must fit a byte.
    for (std::size_t at = 7; at + 1 < size; at += 3) {
        if (number(at, 3) > 255) {
            return false;
        }
    }
    const unsigned dots = number(7, 3) * 256 + number(10, 3);
    const unsigned rows = number(13, 3) * 256 + number(16, 3);
    const unsigned type = number(19, 3);
    // Dots must be whole bytes and agree with the size field, and the size must fit the
    // non-promotional rules.
    if (dots == 0 || dots % 8 != 0 || count != rows * (dots / 8) + 5 ||
        sizeCode(dots, rows, false) != BitmapOk) {
        return false;
    }
    if (type != (dots == kTopLogoWidth ? 0u : 1u)) {
        return false;
    }
    // Finally, the last byte must equal the XOR of every byte before it.
    return xorOf(bytes, size - 1) == bytes[size - 1];
}

LogoFileKind logoFileKind(const QString& name) {
    if (name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        return LogoFileKind::Picture;
    }
    if (name.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) {
        return LogoFileKind::Upload;
    }
    return LogoFileKind::Other;
}

std::optional<QByteArray> readLogoFile(Messages& messages, const QString& path) {
    QFile file(path);
    // A directory gets the same message as a file that cannot be opened.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        messages.error(QStringLiteral("Não foi possível abrir o arquivo\r\n") + path);
        return std::nullopt;
    }
    // No logo file is larger than a full upload; a larger one is read only far enough to be
    // refused.
    return file.read(static_cast<qint64>(kLargestUpload) * 4 + 1);
}

int CheckBitmapFile(Messages& messages, const QString& path, bool promotional) {
    const std::optional<QByteArray> file = readLogoFile(messages, path);
    if (!file) {
        // An unreadable file reports BitmapNotBmp after its own message.
        return BitmapNotBmp;
    }
    const BitmapConversion checked = ConvertBitmap(*file, promotional, 1, true);
    ShowBitmapError(messages, checked.code, checked.height, checked.width, promotional);
    return checked.code;
}

int CheckLogoFile(Messages& messages, const QString& path) {
    const std::optional<QByteArray> file = readLogoFile(messages, path);
    if (!file) {
        return 1;
    }
    if (!isLogoUpload(*file)) {
        messages.error(QStringLiteral("Arquivo não é de logotipo!"));
        return 1;
    }
    return 0;
}

QByteArray bitmapFileBytes(const std::uint8_t* rows, int width, int height) {
    // `width` is taken as a multiple of 8. Width 200 gives 25 bytes a row and a stride of 28, so 3
    // zero bytes pad each row.
    const int bytesPerRow = width / 8;
    const int stride = (bytesPerRow + 3) / 4 * 4;
    const auto imageSize = static_cast<std::uint32_t>(stride * height);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(kBmpHeader + imageSize));
    out.append("BM");
    // File size, reserved field, and pixel offset 62: the file header, a 40-byte information
    // header and two palette entries.
    put32(out, static_cast<std::uint32_t>(kBmpHeader) + imageSize);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(kBmpHeader));
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    // One plane and one bit a pixel, then no compression and the image size.
    put16(out, 1);
    put16(out, 1);
    put32(out, 0);
    put32(out, imageSize);
    put32(out, 3780);
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    // Palette entry 0 is black, entry 1 white.
    out.append(QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8));
    for (int row = height - 1; row >= 0; --row) {
        const std::uint8_t* line = rows + static_cast<std::ptrdiff_t>(row) * bytesPerRow;
        for (int i = 0; i < bytesPerRow; ++i) {
            // Inverted so that the printer's set bit lands on palette entry 0, black.
            out.append(static_cast<char>(~line[i]));
        }
        out.append(QByteArray(stride - bytesPerRow, '\0'));
    }
    return out;
}

QString WriteBitmapFile(const QString& path, const std::uint8_t* rows, int width, int height) {
    return saveFileAtomically(path, bitmapFileBytes(rows, width, height));
}

QString logoHelpTitle() {
    return QStringLiteral("LOGOTIPO (.BMP)");
}

QString logoHelpText() {
    return QStringLiteral(
        "Dimensões permitidas para o logotipo (LARGURA x ALTURA):\r\n\n     TOPO: 576 (fixo) x "
        "100 (máx.) pixels\r\n     LATERAL: 200 (máx.) x 168 (máx.) pixels\r\n\n- O arquivo de "
        "imagem .BMP deverá ser branco e preto (profundidade de cor    \r\nde 1 bit) e sem "
        "nenhum tipo de compressão. Utilize seu editor de imagens\r\npreferido para gerar o "
        "arquivo .BMP a ser carregado.\r\n\n");
}

}  // namespace toolkr
