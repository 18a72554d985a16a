// The undo history against the one level copy it replaces: the memory a history of 1 000
// one-cell steps holds next to one copy of a level's three planes, and the time to take
// all those steps back and do them again next to restoring one copy.
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/level_bench.h"
#include "level/edit_history.h"

namespace {

constexpr int STEPS = 1000;

// Wrapping the planes in a struct lets one copy construction duplicate the whole level in a single
// heap block, and makes sizeof(Level) the size of one copy.
struct Level {
    MapPlane planes[PLANE_COUNT];
};

// What the heap holds now, as the C library counts it.
std::size_t heap_in_use() { return mallinfo2().uordblks; }

// 1 000 presses of one cell each, as the cell writer records them.
void one_cell_steps(EditHistory& h, Level& l) {
    for (int i = 0; i < STEPS; ++i) {
        // Closing before each record keeps every cell in a step of its own; without it the presses
        // could gather into fewer, larger steps.
        close_step(h);
        // The largest product is 999 * 13 = 12987, below the 16 384 cells of a plane, so the
        // remainder never wraps and the steps touch 1 000 different cells.
        const std::size_t cell = std::size_t(i) * 13 % PLANE_CELLS;
        const uint16_t code = uint16_t(i % 50 + 1);
        // The old code has to be read for the record before the next line overwrites it, or undo
        // would have nothing to return to.
        record_cell(h, 0, cell, l.planes[0].cells[cell], code);
        l.planes[0].cells[cell] = code;
    }
    close_step(h);
}

void BM_HistoryMemoryAgainstOneLevelCopy(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    fill_level_like(level->planes, 7);
    std::vector<double> ratios, heap_ratios;
    double held = 0, copy = sizeof(Level), heap_history = 0, heap_copy = 0;
    bool history_first = false;
    for (auto _ : state) {
        auto measure_history = [&] {
            auto h = std::make_unique<EditHistory>();
            auto l = std::make_unique<Level>(*level);
            // Read after both allocations, so the difference below counts only what recording the
            // steps adds, neither the level being edited nor the EditHistory object itself.
            const std::size_t with_level = heap_in_use();
            one_cell_steps(*h, *l);
            heap_history = double(heap_in_use() - with_level);
            held = double(history_bytes(*h));
            benchmark::DoNotOptimize(h->changes.data());
        };
        auto measure_copy = [&] {
            const std::size_t before = heap_in_use();
            auto c = std::make_unique<Level>(*level);
            benchmark::DoNotOptimize(c.get());
            // Measured while the copy is still alive; it is freed when the lambda returns, so the
            // next measurement starts without it.
            heap_copy = double(heap_in_use() - before);
        };
        if (history_first) {
            measure_history();
            measure_copy();
        } else {
            measure_copy();
            measure_history();
        }
        history_first = !history_first;
        ratios.push_back(held / copy);
        if (heap_copy > 0) heap_ratios.push_back(heap_history / heap_copy);
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        // For an even count this is the upper of the two middle values: with 20 samples, index 10,
        // the eleventh smallest.
        return v[v.size() / 2];
    };
    // The byte counters come from the last sample, while the ratios summarise all of them.
    state.counters["history_bytes"] = held;
    state.counters["level_copy_bytes"] = copy;
    state.counters["ratio"] = median(ratios);
    state.counters["heap_history_bytes"] = heap_history;
    state.counters["heap_copy_bytes"] = heap_copy;
    state.counters["heap_ratio"] = median(heap_ratios);
    state.counters["heap_ratio_lo"] =
        heap_ratios.empty() ? 0 : *std::min_element(heap_ratios.begin(), heap_ratios.end());
    state.counters["heap_ratio_hi"] =
        heap_ratios.empty() ? 0 : *std::max_element(heap_ratios.begin(), heap_ratios.end());
}
BENCHMARK(BM_HistoryMemoryAgainstOneLevelCopy)->Iterations(samples(20));

void BM_ThousandUndosAndRedosAgainstRestoringOneCopy(benchmark::State& state) {
    auto level = std::make_unique<Level>();
    fill_level_like(level->planes, 9);
    // Taken before the steps are made, so it holds the level as it was before the edits.
    auto copy = std::make_unique<Level>(*level);
    EditHistory h;
    one_cell_steps(h, *level);
    time_ratio(
        state,
        [&] {
            // Undoing until nothing is left and then redoing everything leaves the history at its
            // newest step again, so each repeat has the same 1 000 steps to walk both ways.
            while (undo_step(h, level->planes)) {
            }
            while (redo_step(h, level->planes)) {
            }
            benchmark::DoNotOptimize(level->planes[0].cells[0]);
        },
        [&] {
            std::memcpy(level->planes, copy->planes, sizeof copy->planes);
            benchmark::DoNotOptimize(level->planes[0].cells[0]);
        },
        20);
}
// Manual time is required because time_ratio reports the work's time itself through
// SetIterationTime.
BENCHMARK(BM_ThousandUndosAndRedosAgainstRestoringOneCopy)->UseManualTime()->Iterations(samples(200));

}  // namespace
