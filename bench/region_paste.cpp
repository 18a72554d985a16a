// Pasting a region of 128 x 128 cells (all three planes) on level 0 of the demo file at
// 640 x 480, cell size 3:
// - the editor's paste (one undo step, the statistics, a full redraw) against 16 384
//   single write_cell calls over the wall plane, what a paste made of cell writes would
//   cost for one plane;
// - the level's paste alone (undo step and statistics, no drawing) against copying the
//   three planes, the floor of any paste.
// Baseline and work alternate within the run; "ratio" is the median of their ratios
// (bench_ratio.h).
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/demo_map.h"

#include <algorithm>
#include <memory>
#include <string>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "editor/main_screen.h"
#include "editor/selection.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/region.h"
#include "level/region_edit.h"
#include "mapview/edit_mode.h"
#include "mapview/map_view.h"
#include "resources/colour_table.h"
#include "shell/screen_globals.h"
#include "ui/menu_items.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr uint16_t CODE_A = 1, CODE_B = 2;

std::unique_ptr<gfx::Font> draw_font;
int on = 2;

int set_up() {
    if (level_file) return 1;
    gfx::set_mode(gfx::MODE_GRAPHICS, WIDTH, HEIGHT, 256);
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    if (!load_demo_definitions(draw_font)) return 0;
    build_menu_items();
    if (!open_demo_level(&on)) return 0;
    const MainScreenLayout l = main_screen_layout(WIDTH, HEIGHT, 6, 8);
    init_map_view(l.map_window.x1, l.map_window.x2, l.map_window.y1, l.map_window.y2);
    redraw_map(MIN_CELL_SIZE, 0, 0);
    editor_mode = MODE_STATS | PLANE_WALL;
    return 1;
}

// The level's objects and info values under a wall plane of one code: every paste of one
// of two such regions changes all 16 384 wall cells and keeps the rest of a real level.
Region whole_level_with_walls(uint16_t code) {
    Region r = copy_region(level_file->planes, {0, 0, MAP_SIDE, MAP_SIDE});
    std::fill(r.cells[0].begin(), r.cells[0].end(), code);
    return r;
}

// Steps would pile up over the samples; each sample starts from an empty history.
void forget_steps() { clear_history(level_file->history); }

bool holds_a() { return level_file->planes[0].cells[0] == CODE_A; }

// Times `paste` (of the region it is given; it returns the cells it changed) against
// `baseline`. Each paste turns the whole wall plane from the code it holds to the other one.
template <typename Paste, typename Baseline>
void paste_against(benchmark::State& state, Paste paste, Baseline baseline) {
    if (!set_up()) {
        state.SkipWithError("the demo data cannot be read");
        return;
    }
    const Region a = whole_level_with_walls(CODE_A), b = whole_level_with_walls(CODE_B);
    int fewest = MAP_SIDE * MAP_SIDE;
    time_ratio(
        state,
        [&] {
            forget_steps();
            fewest = std::min(fewest, paste(holds_a() ? b : a));
        },
        baseline);
    state.counters["cells"] = fewest;
    if (fewest < MAP_SIDE * MAP_SIDE) state.SkipWithError("a paste did not change every wall cell");
}

void BM_PasteAgainstCellWrites(benchmark::State& state) {
    // The baseline turns the wall plane as the paste does.
    paste_against(
        state, [](const Region& r) { return paste_region_at(r, 0, 0); },
        [] {
            forget_steps();
            const uint16_t code = holds_a() ? CODE_B : CODE_A;
            gfx::set_context(map_view.context);
            for (int r = 0; r < MAP_SIDE; ++r)
                for (int c = 0; c < MAP_SIDE; ++c) write_cell(c, r, code, PLANE_WALL);
            gfx::set_context(nullptr);
        });
}
BENCHMARK(BM_PasteAgainstCellWrites)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(samples(60));

void BM_PasteAgainstPlaneCopy(benchmark::State& state) {
    static MapPlane copy[PLANE_COUNT];
    paste_against(
        state, [](const Region& r) { return paste_region_into(*level_file, r, 0, 0); },
        [] {
            std::copy(level_file->planes, level_file->planes + PLANE_COUNT, copy);
            benchmark::DoNotOptimize(copy[2].cells[PLANE_CELLS - 1]);
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_PasteAgainstPlaneCopy)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(samples(200));

}  // namespace
