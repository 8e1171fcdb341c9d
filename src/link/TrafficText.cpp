/*
 * Renders bytes for the communication viewer and the trace file as pieces, one per byte, each with
 * its text and the column width the viewer counts; trafficText and trafficHex join the pieces. The
 * text form depends on direction. ESC, FS and GS are spelled out only for sent bytes; received
 * ones show their three-digit decimal code.
 */
#include "link/TrafficText.h"

namespace toolkr {

namespace {

TrafficPiece textPiece(std::uint8_t byte, bool sent) {
    // Example: 200 becomes "[200]" and 5 becomes "[005]", zero-padded to three digits, width 5.
    const auto code = [](std::uint8_t b) {
        return QStringLiteral("[%1]").arg(static_cast<unsigned>(b), 3, 10, QLatin1Char('0'));
    };
    // A space becomes a black "b" of width 1, so it stands out from the traffic colour.
    if (byte == 32) {
        return {QStringLiteral("b"), 1, true};
    }
    // Bytes 33..127 show as themselves; bytes above 127 fall to the decimal code.
    if (byte >= 33 && byte <= 127) {
        return {QString(QChar(static_cast<char16_t>(byte))), 1, false};
    }
    switch (byte) {
        case 13:
            return {QStringLiteral("[CR]"), 4, false};
        case 10:
            return {QStringLiteral("[LF]"), 4, false};
        // Widths here come from the table, not from the text length: "[ESC]" counts 6, "[FS]" 5,
        // "[GS]" 4.
        case 27:
            return sent ? TrafficPiece{QStringLiteral("[ESC]"), 6, false}
                        : TrafficPiece{code(byte), 5, false};
        case 28:
            return sent ? TrafficPiece{QStringLiteral("[FS]"), 5, false}
                        : TrafficPiece{code(byte), 5, false};
        case 29:
            return sent ? TrafficPiece{QStringLiteral("[GS]"), 4, false}
                        : TrafficPiece{code(byte), 5, false};
        default:
            return {code(byte), 5, false};
    }
}

QString joined(const std::vector<TrafficPiece>& pieces) {
    QString text;
    for (const auto& piece : pieces) {
        text += piece.text;
    }
    return text;
}

}  // namespace

std::vector<TrafficPiece> trafficTextPieces(const std::uint8_t* bytes, std::size_t count,
                                            bool sent) {
    std::vector<TrafficPiece> pieces;
    pieces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        pieces.push_back(textPiece(bytes[i], sent));
    }
    return pieces;
}

std::vector<TrafficPiece> trafficHexPieces(const std::uint8_t* bytes, std::size_t count) {
    std::vector<TrafficPiece> pieces;
    pieces.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        pieces.push_back(
            {QStringLiteral("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper(), 4, false});
    }
    return pieces;
}

QString trafficText(const std::uint8_t* bytes, std::size_t count, bool sent) {
    return joined(trafficTextPieces(bytes, count, sent));
}

QString trafficHex(const std::uint8_t* bytes, std::size_t count) {
    return joined(trafficHexPieces(bytes, count));
}

}  // namespace toolkr
