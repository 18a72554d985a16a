// Opening, switching and saving, against copying the files involved (what cp does).
#include <cstring>
#include <filesystem>
#include <memory>

#include "bench/level_bench.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"

namespace {

namespace fs = std::filesystem;

// A level file of 100 used levels, built once per program run.
void make_full_file(const char* name)
{
    static bool made = false;
    if (made) return;
    made = true;
    enter_scratch_dir();
    game_path = export_path = work_path = "./";
    auto lf = new_level_file(name);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (!switch_level(*lf, n, 1)) std::abort();
        fill_level_like(lf->planes, unsigned(n));
        mark_modified(*lf);
    }
    if (!save_level_file(*lf, name)) std::abort();
}

void copy_file(const char* from, const char* to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void BM_LevelOpen(benchmark::State& state)
{
    make_full_file("full.rtl");
    time_against_copy(
        state, [] { auto lf = open_level_file("full.rtl"); benchmark::DoNotOptimize(lf->is_open); },
        [] { copy_file("full.rtl", "copy.rtl"); });
}

void BM_LevelSwitchChanged(benchmark::State& state)
{
    make_full_file("full.rtl");
    auto lf = open_level_file("full.rtl");
    for (int n : {10, 20}) {
        switch_level(*lf, n, 0);
        lf->planes[1].cells[n] = 7;
        mark_modified(*lf);
    }
    switch_level(*lf, 10, 0);  // both swap files now exist
    int next = 20;
    time_against_copy(
        state,
        [&] {
            if (!switch_level(*lf, next, 0)) state.SkipWithError("switch failed");
            next = next == 10 ? 20 : 10;
        },
        [] {
            copy_file("level010.sav", "copy10.sav");
            copy_file("level020.sav", "copy20.sav");
        });
}

void BM_LevelSave100(benchmark::State& state)
{
    make_full_file("full.rtl");
    copy_file("full.rtl", "save.rtl");
    auto lf = open_level_file("save.rtl");
    switch_level(*lf, 0, 0);
    mark_modified(*lf);
    time_against_copy(
        state,
        [&] {
            // Same name: the backup is made every time, as the user's save does.
            if (!save_level_file(*lf, "save.rtl")) state.SkipWithError("save failed");
            mark_modified(*lf);
        },
        [] { copy_file("save.rtl", "copy.rtl"); });
    state.counters["bytes"] = double(fs::file_size("save.rtl"));
}

BENCHMARK(BM_LevelOpen)->UseManualTime();
BENCHMARK(BM_LevelSwitchChanged)->UseManualTime();
BENCHMARK(BM_LevelSave100)->UseManualTime();

}  // namespace
