// Speed of the detail-tape text conversion over a generated print stream, beside the plain
// deletion of the bytes it drops (what `tr -d '\000\r\017\022\030\235\236\377'` does), which
// is the floor any conversion must pay.

#include "reports/DetailTapeText.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

constexpr std::size_t kChunk = 64 * 1024;

// A print stream of `size` bytes: text lines with expanded titles, double width, barcodes,
// and the bytes the conversion drops.
std::vector<std::uint8_t> printStream(std::size_t size) {
    const std::string document =
        "\x1B@KORVEN COMERCIO LTDA\nCNPJ 00.000.000/0001-91\r\n\x0E"
        "CUPOM FISCAL\x14\n001 PRODUTO 000123\x7F"
        "1 UN x 2,50\n\x1BW\x01TOTAL R$ 2,50\n\x1BW\x00\x80-----------------\n"
        "\x1B"
        "a0001234\n\x0F\x12\x18\x9D\x9E"
        "BR  MD5: 0123456789ABCDEF\n"s;  // a std::string literal: it holds zero bytes
    std::vector<std::uint8_t> stream;
    stream.reserve(size);
    while (stream.size() < size) {
        stream.insert(stream.end(), document.begin(), document.end());
    }
    stream.resize(size);
    return stream;
}

const std::vector<std::uint8_t>& stream16MiB() {
    static const std::vector<std::uint8_t> stream = printStream(16U << 20);
    return stream;
}

void BM_ConvertDetailTapeText(benchmark::State& state) {
    const auto& input = stream16MiB();
    std::string out;
    out.reserve(2 * kChunk);
    for (auto _ : state) {
        toolkr::DetailTapeConverter converter(false);
        for (std::size_t at = 0; at < input.size(); at += kChunk) {
            out.clear();
            converter.feed({input.data() + at, std::min(kChunk, input.size() - at)}, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ConvertDetailTapeText)->Unit(benchmark::kMillisecond);

void BM_DeleteDroppedBytesBaseline(benchmark::State& state) {
    const auto& input = stream16MiB();
    std::array<bool, 256> dropped{};
    for (const int byte : {0x00, 0x0D, 0x0F, 0x12, 0x18, 0x9D, 0x9E, 0xFF}) {
        dropped[static_cast<std::size_t>(byte)] = true;
    }
    std::string out(kChunk, '\0');
    for (auto _ : state) {
        for (std::size_t at = 0; at < input.size(); at += kChunk) {
            const auto begin = input.begin() + static_cast<std::ptrdiff_t>(at);
            const auto end =
                input.begin() + static_cast<std::ptrdiff_t>(std::min(at + kChunk, input.size()));
            const auto last = std::remove_copy_if(begin, end, out.begin(),
                                                  [&](std::uint8_t byte) { return dropped[byte]; });
            benchmark::DoNotOptimize(last);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DeleteDroppedBytesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
