// Opening, switching and saving: the open against reading the header and directory it
// reads; the switch and the save, which write through a flushed temporary file renamed
// into place, against a copy of the same bytes written the same way; the save's peak
// memory against reading the file whole.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>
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

// Opening reads the header and the directory and checks them; its floor is reading those
// same bytes.
void BM_LevelOpen(benchmark::State& state) {
    make_full_file("full.rtl");
    std::vector<uint8_t> head;
    time_ratio(
        state,
        [] {
            auto lf = open_level_file("full.rtl");
            benchmark::DoNotOptimize(lf->is_open);
        },
        [&] {
            InputFile in;
            if (!open_input("full.rtl", in) || !read_range(in, 0, DIRECTORY_END, head)) std::abort();
            benchmark::DoNotOptimize(head.data());
        });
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

// A file of 100 levels of random codes, which hardly compress: some 9.8 MB.
void make_random_file(const char* name) {
    static bool made = false;
    if (made) return;
    made = true;
    make_full_file("full.rtl");
    auto lf = new_level_file(name);
    std::mt19937 rng(7);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (!switch_level(*lf, n, 1)) std::abort();
        for (auto& plane : lf->planes)
            for (auto& cell : plane.cells) cell = uint16_t(rng());
        mark_modified(*lf);
    }
    if (!save_level_file(*lf, name)) std::abort();
}

// The peak resident memory a child adds doing `work` after `prepare`, in bytes: the peak is
// reset once prepared, so only what the work itself takes counts.
template <class Prepare, class Work>
double peak_added(Prepare prepare, Work work) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto kept = prepare();
        const auto hwm = [] {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) * 1024;
            return -1.0;
        };
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
        const double before = hwm();
        work(kept);
        const double added = hwm() - before;
        if (write(fds[1], &added, sizeof added) != sizeof added) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double added = -1;
    if (read(fds[0], &added, sizeof added) != sizeof added) added = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (added < 0) std::abort();
    return added;
}

// The memory a save of the random file adds at its peak against what reading the file
// whole adds (its size in memory), each in a child of its own, alternated.
void BM_LevelSavePeakMemory(benchmark::State& state) {
    make_random_file("random.rtl");
    const double size = double(fs::file_size("random.rtl"));
    std::vector<double> ratios, saves, reads;
    bool save_first = false;
    const auto save = [] {
        return peak_added(
            [] {
                auto lf = open_level_file("random.rtl");
                // A changed level, the rest copied from the old file, the ".bak" made: the
                // user's save.
                if (!switch_level(*lf, 0, 0)) std::abort();
                lf->planes[0].cells[0] ^= 1;
                mark_modified(*lf);
                return lf;
            },
            [](std::unique_ptr<LevelFile>& lf) {
                if (!save_level_file(*lf, "random.rtl")) std::abort();
            });
    };
    const auto read = [] {
        return peak_added([] { return 0; },
                          [](int) {
                              std::vector<uint8_t> bytes;
                              if (!read_whole_file("random.rtl", 64u << 20, bytes)) std::abort();
                              benchmark::DoNotOptimize(bytes.data());
                          });
    };
    for (auto _ : state) {
        double a, b;
        if (save_first) {
            a = save();
            b = read();
        } else {
            b = read();
            a = save();
        }
        save_first = !save_first;
        saves.push_back(a);
        reads.push_back(b);
        ratios.push_back(a / b);
    }
    const auto at = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
    };
    state.counters["ratio"] = at(ratios, 0.5);
    state.counters["ratio_lo"] = at(ratios, 0.1);
    state.counters["ratio_hi"] = at(ratios, 0.9);
    state.counters["save_MB"] = at(saves, 0.5) / 1e6;
    state.counters["read_MB"] = at(reads, 0.5) / 1e6;
    state.counters["file_MB"] = size / 1e6;
    state.counters["aim_MB"] = (size + 4 * 1024 * 1024) / 1e6;
}

BENCHMARK(BM_LevelOpen)->UseManualTime();
BENCHMARK(BM_LevelSavePeakMemory)->Iterations(samples(15));
BENCHMARK(BM_LevelSwitchChanged)->UseManualTime();
BENCHMARK(BM_LevelSave100)->UseManualTime();

}  // namespace
