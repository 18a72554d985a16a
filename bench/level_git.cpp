// The level tool's diff and merge, as git runs them, on files of 100 levels: the diff
// of two files against expanding both, the merge of three (written as a level file)
// against expanding the three; each alternated with its baseline in one run.
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/level_bench.h"
#include "level/paths.h"
#include "leveltext/level_diff.h"
#include "leveltext/level_merge.h"
#include "leveltext/level_set.h"

namespace {

// base.rtl: 100 levels of rooms; ours.rtl and theirs.rtl: the same with a room of 10 x 10
// cells changed in every level, in the west by ours and in the east by theirs.
void make_files() {
    static bool made = false;
    if (made) return;
    made = true;
    enter_scratch_dir();
    game_path = "./";
    auto set = std::make_unique<LevelSet>();
    for (int n = 0; n < LEVEL_COUNT; ++n) fill_level_like(use_level(*set, n), unsigned(n));
    if (!write_level_set(*set, "base.rtl", 0)) std::abort();
    for (int side = 0; side < 2; ++side) {
        auto changed = std::make_unique<LevelSet>();
        if (!read_level_set("base.rtl", *changed)) std::abort();
        for (int n = 0; n < LEVEL_COUNT; ++n)
            for (int r = 60; r < 70; ++r)
                for (int c = 0; c < 10; ++c)
                    changed->levels[n].planes->planes[0].cells[r * MAP_SIDE + (side ? 110 : 10) + c] =
                        uint16_t(50 + side);
        if (!write_level_set(*changed, side ? "theirs.rtl" : "ours.rtl", 0)) std::abort();
    }
}

void expand(const char* name, LevelSet& set) {
    if (!read_level_set(name, set)) std::abort();
}

// diff base.rtl ours.rtl: both read and expanded, compared, the report made.
void BM_DiffAgainstExpandingBoth(benchmark::State& state) {
    make_files();
    auto a = std::make_unique<LevelSet>(), b = std::make_unique<LevelSet>();
    std::size_t report = 0;
    time_ratio(
        state,
        [&] {
            expand("base.rtl", *a);
            expand("ours.rtl", *b);
            const FileDiff d = diff_level_sets(*a, *b);
            report += diff_report(d, *a, *b).size();
        },
        [&] {
            expand("base.rtl", *a);
            expand("ours.rtl", *b);
        });
    benchmark::DoNotOptimize(report);
}
BENCHMARK(BM_DiffAgainstExpandingBoth)
    ->UseManualTime()
    ->Iterations(samples(40))
    ->Unit(benchmark::kMillisecond);

// merge base.rtl ours.rtl theirs.rtl -o out.rtl: the three read and expanded, merged, the
// result compressed and written through a flushed temporary file, the report made.
void BM_MergeAgainstExpandingThree(benchmark::State& state) {
    make_files();
    auto base = std::make_unique<LevelSet>(), ours = std::make_unique<LevelSet>(),
         theirs = std::make_unique<LevelSet>();
    std::size_t report = 0;
    time_ratio(
        state,
        [&] {
            expand("base.rtl", *base);
            expand("ours.rtl", *ours);
            expand("theirs.rtl", *theirs);
            const MergeResult r = merge_level_sets(*base, *ours, *theirs);
            if (!r.conflicts.empty() || !write_level_set(*ours, "out.rtl", 0)) std::abort();
            report += merge_report(r).size();
        },
        [&] {
            expand("base.rtl", *base);
            expand("ours.rtl", *ours);
            expand("theirs.rtl", *theirs);
        });
    benchmark::DoNotOptimize(report);
}
BENCHMARK(BM_MergeAgainstExpandingThree)
    ->UseManualTime()
    ->Iterations(samples(40))
    ->Unit(benchmark::kMillisecond);

}  // namespace
