// The RLEW codec on one plane, against a memcpy of the plane.
#include <cstring>
#include <memory>

#include "bench/level_bench.h"
#include "level/rlew.h"

namespace {

// Times each direction of the codec on the wall plane of a generated level, whose fixed seed gives
// every run the same input. Buffers are allocated before timing starts, so only the coding and the
// memcpy are measured.
void BM_RlewCompress(benchmark::State& state) {
    auto planes = std::make_unique<MapPlane[]>(3);
    fill_level_like(planes.get(), 1);
    auto buf = std::make_unique<RlewBuffer>();
    auto copy = std::make_unique<MapPlane>();
    std::size_t words = 0;
    time_against_copy(
        state,
        [&] {
            words = rlew_compress(planes[0], 0x4344, *buf);
            benchmark::DoNotOptimize(buf->data());
        },
        [&] {
            std::memcpy(copy->cells, planes[0].cells, sizeof copy->cells);
            benchmark::DoNotOptimize(copy->cells);
        });
    // The compressed length from the last run; the input never changes between runs.
    state.counters["words"] = double(words);
}

void BM_RlewExpand(benchmark::State& state) {
    auto planes = std::make_unique<MapPlane[]>(3);
    fill_level_like(planes.get(), 2);
    auto buf = std::make_unique<RlewBuffer>();
    std::size_t words = rlew_compress(planes[0], 0x4344, *buf);
    auto out = std::make_unique<MapPlane>();
    auto copy = std::make_unique<MapPlane>();
    time_against_copy(
        state,
        [&] {
            // Only the words that compression reported are passed on, not the whole buffer, and
            // with the same 0x4344 that compression was given.
            rlew_expand(std::span<const uint16_t>(buf->data(), words), 0x4344, *out);
            benchmark::DoNotOptimize(out->cells);
        },
        [&] {
            std::memcpy(copy->cells, planes[0].cells, sizeof copy->cells);
            benchmark::DoNotOptimize(copy->cells);
        });
}

BENCHMARK(BM_RlewCompress)->UseManualTime();
BENCHMARK(BM_RlewExpand)->UseManualTime();

}  // namespace
