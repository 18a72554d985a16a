// Opening, switching and saving, against copying the files involved: a plain copy for the
// open, which writes nothing; for the switch and the save, which write through a flushed
// temporary file renamed into place, a copy of the same bytes written the same way.
#include <cstring>
#include <filesystem>
#include <memory>

#include "bench/level_bench.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "io/file_io.h"

namespace {

namespace fs = std::filesystem;

// A level file of 100 used levels, built once per program run.
void make_full_file(const char* name) {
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

void copy_file(const char* from, const char* to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// Read whole, written to a temporary file that is flushed and renamed over `to`, whose
// directory is then flushed: the two flushes that make a replaced file safe.
void flushed_copy(const char* from, const char* to) {
    InputFile in;
    std::vector<uint8_t> bytes;
    if (!open_input(from, in) || !read_range(in, 0, in.size, bytes) || !replace_file(to, bytes)) std::abort();
}

void BM_LevelOpen(benchmark::State& state) {
    make_full_file("full.rtl");
    time_against_copy(
        state,
        [] {
            auto lf = open_level_file("full.rtl");
            benchmark::DoNotOptimize(lf->is_open);
        },
        [] { copy_file("full.rtl", "copy.rtl"); });
}

void BM_LevelSwitchChanged(benchmark::State& state) {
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
        // The switch writes the level it leaves and reads the one it enters.
        [] { flushed_copy("level010.sav", "copy10.sav"); });
}

void BM_LevelSave100(benchmark::State& state) {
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
        [] { flushed_copy("save.rtl", "copy.rtl"); });
    state.counters["bytes"] = double(fs::file_size("save.rtl"));
}

BENCHMARK(BM_LevelOpen)->UseManualTime();
BENCHMARK(BM_LevelSwitchChanged)->UseManualTime();
BENCHMARK(BM_LevelSave100)->UseManualTime();

}  // namespace
