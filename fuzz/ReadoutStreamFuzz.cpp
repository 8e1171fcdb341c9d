// The readout answer parser over deliveries cut anywhere: it keeps no more than it was given,
// an end or a refusal is final, and a detail-tape header is refused only when the answer does
// not start with it.

#include "FuzzSupport.h"
#include "reports/ReadoutStream.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    using State = ReadoutStream::State;
    if (size < 1) {
        return 0;
    }
    constexpr std::array kMethods = {ReadoutMethod::DetailTapeByCoo, ReadoutMethod::DetailTapeRange,
                                     ReadoutMethod::DetailTapeFiltered,
                                     ReadoutMethod::FiscalMemory};
    const ReadoutMethod method = kMethods[data[0] % kMethods.size()];
    std::span<const std::uint8_t> rest(data + 1, size - 1);

    ReadoutStream stream(method);
    std::vector<std::uint8_t> kept;
    std::vector<std::uint8_t> given;
    State last = State::Header;
    // Each piece: one length byte (1 to 64), then that many bytes.
    while (!rest.empty()) {
        const std::size_t length = std::min<std::size_t>(1 + rest[0] % 64, rest.size() - 1);
        rest = rest.subspan(1);
        if (length == 0) {
            break;
        }
        const auto piece = rest.first(length);
        rest = rest.subspan(length);
        const bool ended = last == State::Complete || last == State::BadHeader;
        const std::size_t keptBefore = kept.size();
        const State state = stream.feed(piece, kept);
        if (ended) {
            fuzz::require(state == last && kept.size() == keptBefore, "an end is final");
            continue;
        }
        given.insert(given.end(), piece.begin(), piece.end());
        fuzz::require(kept.size() <= given.size(), "no more kept than given");
        last = state;
    }
    const auto header = readoutHeader(method);
    if (last == State::BadHeader) {
        const std::size_t compared = std::min(header.size(), given.size());
        fuzz::require(!std::equal(header.begin(), header.begin() + static_cast<long>(compared),
                                  given.begin()),
                      "a header refused only when it differs");
    }
    if (last == State::Body && !header.empty()) {
        fuzz::require(std::equal(header.begin(), header.end(), given.begin()),
                      "a body only after the whole header");
    }
    if (last == State::Complete && method != ReadoutMethod::FiscalMemory) {
        fuzz::require(kept.size() >= 2 && kept.back() == 0x0D, "a detail tape ends with its CR");
    }
    return 0;
}
