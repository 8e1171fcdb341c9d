#pragma once

// The text of a readout window's `lbProgresso`: bytes received, the recent rate, the time
// since the start and, for a per-COO readout, the COO and the time left.

#include "reports/ReadoutWorker.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <utility>

namespace toolkr {

class ReadoutProgressText {
  public:
    explicit ReadoutProgressText(std::int64_t startMs) : startMs_(startMs) {}

    // The text at `nowMs` for `progress`; call it as the window refreshes.
    QString update(std::int64_t nowMs, const ReadoutProgress& progress);

  private:
    // The rate is measured over the last few seconds: a printer that searched its memory
    // for a while before sending should not read as slow once it sends.
    static constexpr std::int64_t kRateWindowMs = 5000;

    std::int64_t startMs_;
    std::deque<std::pair<std::int64_t, std::uint64_t>> samples_;
};

// "hh:mm:ss".
QString durationText(std::int64_t ms);

}  // namespace toolkr
