#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace toolkr::testing {

// A BMP file made byte by byte, so that a test can give it any header a file may carry.
struct BmpDrawing {
    int width = 16;
    int height = 2;  // negative: rows stored top first
    int bitsPerPixel = 1;
    int compression = 0;
    int infoSize = 40;
    bool blackFirst = true;    // palette entry 0 black, entry 1 white
    int gapBeforePixels = 0;   // bytes between the palette and the pixels
    int trailingBytes = 0;     // bytes after the pixels
    int pixelOffsetShift = 0;  // added to the offset field (a lying offset)
    // Whether the dot at (x, y), y counted from the top, is black.
    std::function<bool(int x, int y)> black = [](int x, int y) { return (x + y) % 3 == 0; };
};

inline void putLe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

inline QByteArray makeBmp(const BmpDrawing& drawing) {
    const int rows = drawing.height < 0 ? -drawing.height : drawing.height;
    const int stride = (drawing.width + 31) / 32 * 4;
    const int paletteAt = 14 + drawing.infoSize;
    const int pixelsAt = paletteAt + 8 + drawing.gapBeforePixels;
    QByteArray pixels;
    for (int stored = 0; stored < rows; ++stored) {
        const int y = drawing.height < 0 ? stored : rows - 1 - stored;
        QByteArray line(stride, '\0');
        for (int x = 0; x < drawing.width; ++x) {
            const bool index1 = drawing.black(x, y) != drawing.blackFirst;  // palette index 1?
            if (index1) {
                line[x / 8] = static_cast<char>(line[x / 8] | (0x80 >> (x % 8)));
            }
        }
        pixels += line;
    }
    QByteArray out("BM");
    putLe(out, static_cast<std::uint32_t>(pixelsAt + pixels.size() + drawing.trailingBytes), 4);
    putLe(out, 0, 4);
    putLe(out, static_cast<std::uint32_t>(pixelsAt + drawing.pixelOffsetShift), 4);
    putLe(out, static_cast<std::uint32_t>(drawing.infoSize), 4);
    putLe(out, static_cast<std::uint32_t>(drawing.width), 4);
    putLe(out, static_cast<std::uint32_t>(drawing.height), 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<std::uint32_t>(drawing.bitsPerPixel), 2);
    putLe(out, static_cast<std::uint32_t>(drawing.compression), 4);
    out.append(QByteArray(drawing.infoSize - 20, '\0'));
    const QByteArray black("\x00\x00\x00\x00", 4);
    const QByteArray white("\xFF\xFF\xFF\x00", 4);
    out += drawing.blackFirst ? black + white : white + black;
    out.append(QByteArray(drawing.gapBeforePixels, '\x55'));
    out += pixels;
    out.append(QByteArray(drawing.trailingBytes, '\x33'));
    return out;
}

}  // namespace toolkr::testing
