// The text form of a full delivery, as the viewer and the trace file write it for every read.

#include "link/TrafficText.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_TrafficTextOfAFullDelivery(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(2048);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(toolkr::trafficText(bytes.data(), bytes.size(), false));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_TrafficTextOfAFullDelivery);

}  // namespace
