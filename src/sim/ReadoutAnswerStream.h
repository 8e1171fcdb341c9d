#pragma once

#include "sim/AnswerStream.h"
#include "sim/MfdContents.h"

#include <QCryptographicHash>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace toolkr::sim {

// What the last readout sent after its header: its size and SHA-256, to compare with the file
// a tool made of it. Written by the wire's thread, read by anyone.
class ReadoutRecord {
  public:
    void add(const std::vector<std::uint8_t>& bytes);
    void finish();

    struct Summary {
        std::uint64_t bytes = 0;
        bool complete = false;
        std::string sha256;  // hex, once complete
    };
    Summary summary() const;

  private:
    mutable std::mutex mutex_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    Summary summary_;
};

// How the end marker (0xFF CR) follows the body.
enum class MarkerSending {
    WithBody,  // right after the body's last byte
    Alone,     // as a burst of its own, after a pause
};

// A readout's body as the line takes it, then its end marker, shaped as the readout options
// say: a pause after every `gapBytes`, and 0xFF and CR in separate bursts with splitMarker.
// `produce` appends the next part of the body (one document) and returns false at its end.
class ReadoutAnswerStream final : public AnswerStream {
  public:
    using Producer = std::function<bool(MfdBytes& out)>;

    // `record` (may be null) sees every byte sent.
    ReadoutAnswerStream(Producer produce, ReadoutShape shape, std::chrono::milliseconds firstDelay,
                        MarkerSending marker, std::shared_ptr<ReadoutRecord> record);

    bool next(AnswerStretch& stretch) override;

    // The largest stretch without pauses: what the line's buffer takes in one go.
    static constexpr std::size_t kStretchBytes = 4096;
    // A pause several times the line's interval time-out at every speed: the bytes after it
    // arrive as a burst of their own even when the tool's reader runs late.
    static constexpr std::chrono::milliseconds kBurstGap{600};

  private:
    // Produces until `wanted` bytes wait or the body is over.
    void fill(std::size_t wanted);
    void handOut(AnswerStretch& stretch, std::chrono::milliseconds delay, MfdBytes bytes);

    Producer produce_;
    ReadoutShape shape_;
    std::chrono::milliseconds nextDelay_;
    MarkerSending marker_;
    std::shared_ptr<ReadoutRecord> record_;
    MfdBytes pending_;
    std::size_t taken_ = 0;  // bytes at the front of pending_ already sent
    bool bodyDone_ = false;
    std::vector<MfdBytes> markerBursts_;  // sent after the body, each after kBurstGap
    bool finished_ = false;
};

// A stream over bytes already made (a short answer shaped as a readout).
ReadoutAnswerStream::Producer producerOf(MfdBytes bytes);

// The documents `first` to `last` of a copy of `mfd`, those whose kind the 31-character
// `filter` keeps ('1' at the kind's position); an empty filter keeps all.
ReadoutAnswerStream::Producer documentProducer(std::shared_ptr<const MfdContents> mfd, long first,
                                               long last, std::string filter);

}  // namespace toolkr::sim
