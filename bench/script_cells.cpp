// A script that reads and writes every cell of a level (three planes of 128 x 128) through
// plandex.get and plandex.set, against the same loop in C++ through the same level store
// (script/script_levels.h: get_level_cell and set_level_cell, which the interface calls
// once it has its arguments). Both sides start from a fresh store and read level 0 of the demo file,
// so the Lua side also pays for starting its state and the sandbox. "passes" runs the
// loop that many times within one run, so that the cost of a cell stands out; a third
// case runs the script's loops without calling the interface.
// Baseline and work alternate within the run; "ratio" is the median of their ratios
// (bench_ratio.h).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_ratio.h"
#include "level/level_file.h"
#include "level/paths.h"
#include "script/script_engine.h"

namespace {

std::unique_ptr<LevelFile> demo;

const LevelFile* demo_file() {
    if (!demo) {
        game_path = std::string(PLANDEX_DATA_DIR) + "/";
        demo = open_level_file("velkrin.rtl");
        if (!demo || !demo->is_open) demo.reset();
    }
    return demo.get();
}

// The loop of the script; without the interface, the same loops and arithmetic alone,
// to show what of the ratio is Lua's own and what the calls of the interface add.
std::string script_text(int passes, bool calls) {
    return std::string("local get, set = plandex.get, plandex.set\nlocal c = 0\n") + "for pass = 1, " +
           std::to_string(passes) +
           " do\n"
           "  for p = 0, 2 do for y = 0, 127 do for x = 0, 127 do\n" +
           (calls ? "    set(0, p, x, y, (get(0, p, x, y) + 1) & 0xffff)\n"
                  : "    c = (c + x + y + p + 1) & 0xffff\n") +
           "  end end end\n"
           "end\n";
}

// The same loop in C++, through the store's own get and set of a cell, which check their
// arguments and look the level up at each call as the interface does.
int cpp_loop(ScriptLevels& s, int passes) {
    for (int pass = 0; pass < passes; ++pass)
        for (int p = 0; p < PLANE_COUNT; ++p)
            for (int y = 0; y < MAP_SIDE; ++y)
                for (int x = 0; x < MAP_SIDE; ++x) {
                    uint16_t code = 0;
                    if (!get_level_cell(s, 0, p, x, y, &code) ||
                        !set_level_cell(s, 0, p, x, y, uint16_t(code + 1)))
                        return 0;
                }
    return 1;
}

void BM_EveryCellByScript(benchmark::State& state) {
    const LevelFile* lf = demo_file();
    if (!lf) {
        state.SkipWithError("the demo file cannot be opened");
        return;
    }
    const int passes = int(state.range(0));
    const std::string text = script_text(passes, state.range(1) != 0);
    ScriptRun run;
    run.name = "cells.lua";
    run.file = lf;
    ScriptOutcome outcome;
    bool failed = false;
    time_ratio(
        state,
        [&] {
            run_script_text(text, run, outcome);
            failed |= !outcome.ok;
        },
        [&] {
            ScriptLevels s;
            start_script_levels(s, *lf);
            failed |= !cpp_loop(s, passes);
            benchmark::DoNotOptimize(s.copies[0]->planes[0].cells[0]);
        });
    if (failed) state.SkipWithError(outcome.error.empty() ? "the C++ loop failed" : outcome.error.c_str());
    state.counters["cells"] = double(passes) * PLANE_COUNT * PLANE_CELLS;
}
// Arguments: passes, and 1 for the script through the interface, 0 for its loop alone.
BENCHMARK(BM_EveryCellByScript)
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Iterations(samples(41))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
