#pragma once

// The document station of the KR-2400 and ORBE 3: the slot a document goes into to be
// authenticated. An authentication sent while the station is empty waits there, unanswered,
// until a document comes in (by hand, or by itself some time after the wait began) or the
// tool cancels it.

#include <chrono>
#include <cstdint>
#include <optional>

namespace toolkr::sim {

// A simulated printer inside the tool (--simulate) has nobody to put a document in: one goes
// in this long after an authentication begins waiting.
inline constexpr std::chrono::milliseconds kUnattendedInsertDelay{1000};

// Only these models have a station; elsewhere its commands are refused (174).
bool hasDocumentStation(int model);
// Whether the station takes front slips (ESC '}'): the ORBE 3, and the KR-2400 from firmware
// 10300 on.
bool takesFrontSlips(int model, int firmwareVersion);

class DocumentStation {
  public:
    using Ms = std::chrono::milliseconds;

    // Every reading and change takes the printer's time now: a document put in or taken out
    // by a timer shows from its moment on, whoever looks first.
    bool present(std::int64_t nowMs) const;
    void insert(std::int64_t nowMs);
    void remove(std::int64_t nowMs);

    // A jammed mechanism fails every authentication until a cancel (CAN) frees it.
    bool jammed() const { return jammed_; }
    void setJammed(bool jammed) { jammed_ = jammed; }

    // An authentication waiting for its document: the command byte its answer echoes.
    void hold(std::uint8_t command, std::int64_t nowMs);
    bool holding() const { return held_.has_value(); }
    // The held command, taken, once a document is in; nothing while still waiting.
    std::optional<std::uint8_t> takeReady(std::int64_t nowMs);
    // Drops the held authentication and the jam (the tool's CAN).
    void cancel();

    // The document was printed on: it goes out by itself `removeAfter` later, when set.
    void printed(std::int64_t nowMs);

    // The printer waits for a check (a status showed the station empty while it expects
    // one): with `insertAfter` set, one goes in that long after the first such status.
    void awaitCheck(std::int64_t nowMs);

    // A document goes in this long after an authentication began waiting (none: only by hand).
    void setInsertAfter(std::optional<Ms> span) { insertAfter_ = span; }
    // A printed document goes out this long after its printing (none: only by hand).
    void setRemoveAfter(std::optional<Ms> span) { removeAfter_ = span; }

  private:
    // Makes what the timers did by `nowMs` part of the stored state.
    void settle(std::int64_t nowMs);

    bool present_ = false;
    bool jammed_ = false;
    std::optional<std::uint8_t> held_;
    std::int64_t heldSinceMs_ = 0;
    std::optional<std::int64_t> removeAtMs_;
    std::optional<std::int64_t> checkAwaitedSinceMs_;
    std::optional<Ms> insertAfter_;
    std::optional<Ms> removeAfter_;
};

}  // namespace toolkr::sim
