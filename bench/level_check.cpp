// The level checker on level 0 of the demo file, with the demo's rules.lua (the rules
// script run and every check, as the problems list does after a change), against:
// - the editor's flood fill of the whole wall plane (16 384 cells through the cell writer,
//   at 640 x 480, cell size 3), the measure the check is held to (at most 5 times);
// - a bare 4-connected fill of the same 16 384 cells in memory, with no drawing (the
//   check with its rules script, and the checks alone).
// Baseline and work alternate within the run (bench_ratio.h).
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/demo_map.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check/check_rules.h"
#include "check/level_check.h"
#include "editor/map_editor.h"
#include "editor/tool_bar.h"
#include "gfx/mode.h"
#include "resources/colour_table.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr uint16_t CODE_A = 1, CODE_B = 2;

std::unique_ptr<gfx::Font> draw_font;
std::unique_ptr<MapPlane[]> level0;  // the demo's level 0 as read
int on = 2;

int set_up() {
    if (level_file) return 1;
    gfx::set_mode(gfx::MODE_GRAPHICS, WIDTH, HEIGHT, 256);
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    if (!load_demo_definitions(draw_font) || !open_demo_level(&on)) return 0;
    level0.reset(new MapPlane[PLANE_COUNT]);
    std::memcpy(level0.get(), level_file->planes, sizeof(MapPlane) * PLANE_COUNT);
    init_map_view(45, 472, 27, 430);
    redraw_map(MIN_CELL_SIZE, 0, 0);
    editor_mode = PLANE_WALL;
    return 1;
}

// The check as the editor makes it: the rules script for the level, then every check.
size_t check_once() {
    CheckRules rules;
    std::string why;
    if (!run_rules_script(demo_data_dir + RULES_FILE_NAME, *level_file, "velkrin.rtl", 0, rules, &why,
                          RULES_LIVE_INSTRUCTION_BUDGET))
        return 0;
    std::vector<Finding> found;
    check_level(*level_file, 0, level0.get(), &rules, found);
    benchmark::DoNotOptimize(found.data());
    return found.size() + 1;
}

void BM_CheckAgainstEditorFloodFill(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("the demo data cannot be read");
        return;
    }
    for (uint16_t& c : level_file->planes[0].cells) c = CODE_A;
    redraw_map(MIN_CELL_SIZE, 0, 0);
    int fewest = MAP_SIDE * MAP_SIDE;
    size_t checked = 1;
    time_ratio(
        state, [&] { checked = std::min(checked, check_once()); },
        [&] {
            const uint16_t from = level_file->planes[0].cells[0];
            fewest = std::min(fewest, flood_fill(0, 0, from == CODE_A ? CODE_B : CODE_A, from));
        });
    gfx::set_context(nullptr);
    if (fewest != MAP_SIDE * MAP_SIDE) state.SkipWithError("a fill did not reach every cell");
    if (!checked) state.SkipWithError("the rules script failed");
}
BENCHMARK(BM_CheckAgainstEditorFloodFill)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(samples(60));

// A 4-connected fill of a whole plane of one code in memory, as plain as it gets.
int bare_fill(MapPlane& plane, uint16_t to) {
    const uint16_t from = plane.cells[0];
    std::vector<int> stack{0};
    stack.reserve(PLANE_CELLS);
    int n = 0;
    plane.cells[0] = to;
    while (!stack.empty()) {
        const int cell = stack.back(), c = cell % MAP_SIDE, r = cell / MAP_SIDE;
        stack.pop_back();
        ++n;
        const int next[4] = {c > 0 ? cell - 1 : -1, c < MAP_SIDE - 1 ? cell + 1 : -1,
                             r > 0 ? cell - MAP_SIDE : -1, r < MAP_SIDE - 1 ? cell + MAP_SIDE : -1};
        for (int k : next)
            if (k >= 0 && plane.cells[k] == from) plane.cells[k] = to, stack.push_back(k);
    }
    return n;
}

// The checks alone, with the rules already taken from the script once.
size_t checks_once() {
    static CheckRules rules;
    static const bool ruled = [] {
        std::string why;
        return run_rules_script(demo_data_dir + RULES_FILE_NAME, *level_file, "velkrin.rtl", 0, rules,
                                &why) == 1;
    }();
    std::vector<Finding> found;
    check_level(*level_file, 0, level0.get(), ruled ? &rules : nullptr, found);
    benchmark::DoNotOptimize(found.data());
    return found.size();
}

void BM_CheckAgainstBareFill(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("the demo data cannot be read");
        return;
    }
    auto plane = std::make_unique<MapPlane>();
    for (uint16_t& c : plane->cells) c = CODE_A;
    int fewest = MAP_SIDE * MAP_SIDE;
    time_ratio(
        state, [&] { benchmark::DoNotOptimize(state.range(0) ? check_once() : checks_once()); },
        [&] {
            fewest = std::min(fewest, bare_fill(*plane, plane->cells[0] == CODE_A ? CODE_B : CODE_A));
            benchmark::ClobberMemory();
        });
    if (fewest != MAP_SIDE * MAP_SIDE) state.SkipWithError("a fill did not reach every cell");
}
// 1: the rules script and the checks, as the editor runs them after a change; 0: the checks
// alone.
BENCHMARK(BM_CheckAgainstBareFill)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(samples(60));

}  // namespace
