#include "reports/ReadoutStream.h"

#include <algorithm>
#include <array>

namespace toolkr {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kCr = 0x0D;
// The fiscal memory answer opens with a header of its own that the file does not keep.
constexpr std::size_t kFiscalMemorySkip = 22;

constexpr std::array<std::uint8_t, 10> kByCooHeader = {':', 0xC9, '0', '2', '2',
                                                       '0', '0',  '0', kCr, 0xFE};
constexpr std::array<std::uint8_t, 10> kRangeHeader = {':', 0xC9, '0', '2', '3',
                                                       '0', '0',  '0', kCr, 0xFF};
constexpr std::array<std::uint8_t, 10> kFilteredHeader = {':', 0xC9, '0', '2', '4',
                                                          '0', '0',  '0', kCr, 0xF8};

void append(std::vector<std::uint8_t>& keep, std::span<const std::uint8_t> bytes) {
    keep.insert(keep.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::span<const std::uint8_t> readoutHeader(ReadoutMethod method) {
    switch (method) {
        case ReadoutMethod::DetailTapeByCoo:
            return kByCooHeader;
        case ReadoutMethod::DetailTapeRange:
            return kRangeHeader;
        case ReadoutMethod::DetailTapeFiltered:
            return kFilteredHeader;
        case ReadoutMethod::FiscalMemory:
            break;
    }
    return {};
}

ReadoutStream::ReadoutStream(ReadoutMethod method) : method_(method) {}

void ReadoutStream::restart() {
    state_ = State::Header;
    headerSeen_ = 0;
    markerStarted_ = false;
}

ReadoutStream::State ReadoutStream::feed(std::span<const std::uint8_t> piece,
                                         std::vector<std::uint8_t>& keep) {
    if (state_ == State::Complete || state_ == State::BadHeader || piece.empty()) {
        return state_;
    }
    if (method_ == ReadoutMethod::FiscalMemory) {
        takeFiscalMemory(piece, keep);
        return state_;
    }
    if (state_ == State::Header) {
        takeHeader(piece);
        // The piece that completes the header is the first piece: its rest is kept, but an
        // end marker is looked for only in the pieces after it.
        if (state_ == State::Body) {
            append(keep, piece);
        }
        return state_;
    }
    takeDetailTapeBody(piece, keep);
    return state_;
}

// Compares the header as its bytes arrive: a prefix waits for the rest, the first differing
// byte fails at once. `piece` is left holding what follows the header.
void ReadoutStream::takeHeader(std::span<const std::uint8_t>& piece) {
    const std::span<const std::uint8_t> header = readoutHeader(method_);
    const std::size_t count = std::min(piece.size(), header.size() - headerSeen_);
    if (!std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count),
                    header.begin() + static_cast<std::ptrdiff_t>(headerSeen_))) {
        state_ = State::BadHeader;
        return;
    }
    headerSeen_ += count;
    piece = piece.subspan(count);
    if (headerSeen_ == header.size()) {
        state_ = State::Body;
    }
}

void ReadoutStream::takeDetailTapeBody(std::span<const std::uint8_t> piece,
                                       std::vector<std::uint8_t>& keep) {
    append(keep, piece);
    const bool splitMarkerEnds = markerStarted_ && piece.front() == kCr;
    markerStarted_ = false;
    if (splitMarkerEnds) {
        state_ = State::Complete;
        return;
    }
    if (method_ == ReadoutMethod::DetailTapeByCoo) {
        // A COO ends with a piece that opens with the marker.
        if (piece.size() >= 2 && piece[0] == kMarker && piece[1] == kCr) {
            state_ = State::Complete;
        } else {
            markerStarted_ = piece.size() == 1 && piece[0] == kMarker;
        }
        return;
    }
    // By range the first 0xFF of a piece decides: followed by CR it is the end.
    const auto first = std::find(piece.begin(), piece.end(), kMarker);
    if (first == piece.end()) {
        return;
    }
    if (first + 1 == piece.end()) {
        markerStarted_ = true;
    } else if (first[1] == kCr) {
        state_ = State::Complete;
    }
}

void ReadoutStream::takeFiscalMemory(std::span<const std::uint8_t> piece,
                                     std::vector<std::uint8_t>& keep) {
    // A 0xFF held back from the last piece: with a CR alone now, the two were the end.
    if (markerStarted_) {
        markerStarted_ = false;
        if (piece.size() == 1 && piece[0] == kCr) {
            state_ = State::Complete;
            return;
        }
        if (headerSeen_ >= kFiscalMemorySkip) {
            keep.push_back(kMarker);
        } else {
            ++headerSeen_;
        }
    }
    const std::size_t size = piece.size();
    if (size >= 2 && piece[size - 2] == kMarker && piece[size - 1] == kCr) {
        piece = piece.first(size - 2);
        state_ = State::Complete;
    } else if (piece.back() == kMarker) {
        piece = piece.first(size - 1);
        markerStarted_ = true;
    }
    const std::size_t skip = std::min(piece.size(), kFiscalMemorySkip - headerSeen_);
    headerSeen_ += skip;
    append(keep, piece.subspan(skip));
    if (state_ == State::Header && headerSeen_ == kFiscalMemorySkip) {
        state_ = State::Body;
    }
}

}  // namespace toolkr
