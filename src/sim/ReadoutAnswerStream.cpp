/*
 * Turns a producer of body bytes into timed stretches for the line, then the end marker. next()
 * calls fill() until a stretch's worth of bytes waits in pending_, hands out at most gapBytes (or
 * kStretchBytes) of them, then sends any separate marker bursts, and finally marks itself
 * finished. Every byte handed out passes through handOut, which also feeds the optional
 * ReadoutRecord. The record keeps a running SHA-256 and byte count under a mutex, so another
 * thread can read summary() while the wire's thread adds. producerOf yields a fixed buffer once;
 * documentProducer yields one document's print stream per call.
 */
#include "sim/ReadoutAnswerStream.h"

#include <algorithm>
#include <utility>

namespace toolkr::sim {

namespace {
constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kCr = 0x0D;
}  // namespace

void ReadoutRecord::add(const std::vector<std::uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    hash_.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    summary_.bytes += bytes.size();
}

void ReadoutRecord::finish() {
    std::lock_guard lock(mutex_);
    summary_.complete = true;
    summary_.sha256 = hash_.result().toHex().toStdString();
}

ReadoutRecord::Summary ReadoutRecord::summary() const {
    std::lock_guard lock(mutex_);
    return summary_;
}

ReadoutAnswerStream::ReadoutAnswerStream(Producer produce, ReadoutShape shape,
                                         std::chrono::milliseconds firstDelay, MarkerSending marker,
                                         std::shared_ptr<ReadoutRecord> record)
    : produce_(std::move(produce)),
      shape_(shape),
      nextDelay_(firstDelay),
      marker_(marker),
      record_(std::move(record)) {
    // splitMarker wins over `marker`: it always sends 0xFF and CR as two bursts. Alone sends both
    // bytes in one burst. WithBody leaves markerBursts_ empty, so fill() appends the marker to the
    // body instead.
    if (shape_.splitMarker) {
        markerBursts_ = {{kMarker}, {kCr}};
    } else if (marker_ == MarkerSending::Alone) {
        markerBursts_ = {{kMarker, kCr}};
    }
}

void ReadoutAnswerStream::fill(std::size_t wanted) {
    // pending_.size() - taken_ is the count of bytes produced but not yet sent.
    while (!bodyDone_ && pending_.size() - taken_ < wanted) {
        // The already-sent prefix is dropped only when more must be produced, so next() does not
        // shift the buffer on every call.
        if (taken_ > 0) {
            pending_.erase(pending_.begin(),
                           pending_.begin() + static_cast<std::ptrdiff_t>(taken_));
            taken_ = 0;
        }
        if (!produce_(pending_)) {
            bodyDone_ = true;
            // With no separate bursts, the marker follows the body's last byte and can leave in
            // the same stretch.
            if (markerBursts_.empty()) {
                pending_.push_back(kMarker);
                pending_.push_back(kCr);
            }
        }
    }
}

void ReadoutAnswerStream::handOut(AnswerStretch& stretch, std::chrono::milliseconds delay,
                                  MfdBytes bytes) {
    if (record_) {
        record_->add(bytes);
    }
    stretch.delay = delay;
    stretch.bytes = std::move(bytes);
}

bool ReadoutAnswerStream::next(AnswerStretch& stretch) {
    if (finished_) {
        return false;
    }
    // For example, gapBytes 512 gives stretches of at most 512 bytes, each later one after
    // shape_.gap. gapBytes 0 gives stretches of up to 4096 bytes with no pause.
    const std::size_t limit = shape_.gapBytes > 0 ? shape_.gapBytes : kStretchBytes;
    fill(limit);
    const std::size_t count = std::min(limit, pending_.size() - taken_);
    if (count > 0) {
        const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(taken_);
        handOut(stretch, nextDelay_, MfdBytes(from, from + static_cast<std::ptrdiff_t>(count)));
        taken_ += count;
        // Only the first stretch carries firstDelay.
        nextDelay_ = shape_.gapBytes > 0 ? shape_.gap : std::chrono::milliseconds(0);
        return true;
    }
    if (!markerBursts_.empty()) {
        MfdBytes burst = std::move(markerBursts_.front());
        markerBursts_.erase(markerBursts_.begin());
        handOut(stretch, kBurstGap, std::move(burst));
        return true;
    }
    // After this, every further call returns false without touching the record, so finish() runs
    // once.
    finished_ = true;
    if (record_) {
        record_->finish();
    }
    return false;
}

ReadoutAnswerStream::Producer producerOf(MfdBytes bytes) {
    // `given` makes the producer one-shot: the second call ends the body.
    return [bytes = std::move(bytes), given = false](MfdBytes& out) mutable {
        if (given) {
            return false;
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
        given = true;
        return true;
    };
}

ReadoutAnswerStream::Producer documentProducer(std::shared_ptr<const MfdContents> mfd, long first,
                                               long last, std::string filter) {
    return [mfd = std::move(mfd), coo = first, last,
            filter = std::move(filter)](MfdBytes& out) mutable {
        // coo lives in the mutable lambda, so each call resumes where the previous one stopped.
        for (; coo <= last; ++coo) {
            // Kind 1 maps to filter position 0.
            const auto position = static_cast<std::size_t>(mfd->document(coo).kind - 1);
            if (filter.empty() || filter.at(position) == '1') {
                // coo++ steps past the emitted document, because the return skips the loop's
                // ++coo.
                const MfdBytes stream = mfd->printStream(coo++);
                out.insert(out.end(), stream.begin(), stream.end());
                return true;
            }
        }
        // No kept document remains up to `last`.
        return false;
    };
}

}  // namespace toolkr::sim
