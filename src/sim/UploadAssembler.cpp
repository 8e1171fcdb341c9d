/*
 * Holds back upload bursts until the whole upload has arrived. take() passes other bursts straight
 * through. Bursts that start an upload or bank table are gathered in pending_, and the gathered
 * bytes are handed over once they reach the announced length. lastMs_ times the silence after
 * which an unfinished upload is dropped.
 */
#include "sim/UploadAssembler.h"

#include "protocol/FrameCodec.h"
#include "sim/BankTable.h"

namespace toolkr::sim {

namespace {

bool isUploadStart(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == kFs &&
           ((bytes[1] == 'M' && bytes[2] == 209) || (bytes[1] == 'C' && bytes[2] == 216));
}

}  // namespace

std::optional<std::size_t> uploadLength(const Bytes& bytes) {
    if (!isUploadStart(bytes)) {
        return std::nullopt;
    }
    // FS 'C' 216 has two more bytes before its four-digit count, so its size field starts at 5
    // instead of 3.
    const std::size_t sizeAt = bytes[1] == 'C' ? 5 : 3;
    if (bytes.size() < sizeAt + 4) {
        return std::nullopt;
    }
    std::size_t count = 0;
    for (std::size_t i = sizeAt; i < sizeAt + 4; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return std::nullopt;
        }
        count = count * 10 + (bytes[i] - '0');
    }
    // The length is the header, the count, three bytes per counted unit and one closing byte. For
    // example, FS 'M' 209 "0002" gives 3 + 4 + 6 + 1 = 14.
    return sizeAt + 4 + 3 * count + 1;
}

std::optional<Bytes> UploadAssembler::take(std::span<const std::uint8_t> burst,
                                           std::int64_t nowMs) {
    // The silence is checked before the new burst is examined, so a burst arriving after a stalled
    // upload can start a fresh one.
    if (!pending_.empty() && nowMs - lastMs_ > kSilenceMs) {
        pending_.clear();  // the rest never came
    }
    if (pending_.empty() && !isUploadStart(burst) && !isBankTableStart(burst)) {
        return Bytes(burst.begin(), burst.end());
    }
    pending_.insert(pending_.end(), burst.begin(), burst.end());
    lastMs_ = nowMs;
    const bool bankTable = isBankTableStart(pending_);
    const std::size_t head = bankTable ? kBankTableHeader : pending_[1] == 'C' ? 9u : 7u;
    const bool headComplete = pending_.size() >= head;
    const std::optional<std::size_t> length =
        bankTable ? bankTableLength(pending_) : uploadLength(pending_);
    // Once the header is in, a size field that is not four digits gives no length, and the bytes
    // gathered so far are handed over as they are.
    if (!headComplete || (length && pending_.size() < *length)) {
        return std::nullopt;
    }
    Bytes whole;
    // The swap leaves pending_ empty, so gathering() turns false and the next burst is judged
    // afresh.
    whole.swap(pending_);
    return whole;
}

}  // namespace toolkr::sim
