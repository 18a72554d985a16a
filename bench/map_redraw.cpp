// The map view's full redraw at the three resolutions against one fill of the map drawing
// area: the same view at cell sizes 3, 16 and 200, with nothing kept at every zoom, and
// scrolling across the whole map a cell at a time, and the first redraw after a cell
// changed; and one cell write against filling that cell three times. On level 0 of the
// demo level file with the demo definitions (all four display options and the grid on). Baseline and work alternate within the run;
// "ratio" is the median of their ratios (bench_ratio.h).
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/demo_map.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "editor/main_screen.h"
#include "level/cell_links.h"
#include "mapview/map_tiles.h"
#include "mapview/map_view.h"
#include "resources/colour_table.h"

namespace {


struct Resolution {
    int width, height, cw, ch;
};
const Resolution resolutions[] = {{640, 480, 6, 8}, {800, 600, 6, 14}, {1024, 768, 8, 14}};

LevelFile* demo = nullptr;  // the open file, level_file
std::unique_ptr<gfx::Font> draw_font;
int on = 2;

void set_up(const Resolution& r) {
    gfx::set_mode(gfx::MODE_GRAPHICS, r.width, r.height, 256);
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    if (!demo) {
        // The redraws are timed whether or not the marks' font could be read.
        load_demo_definitions(draw_font);
        if (!open_demo_level(&on)) return;
        demo = level_file.get();
    }
    const MainScreenLayout l = main_screen_layout(r.width, r.height, r.cw, r.ch);
    gfx::destroy_context(map_view.context);
    map_view.context = nullptr;
    init_map_view(l.map_window.x1, l.map_window.x2, l.map_window.y1, l.map_window.y2);
    map_view.grid_on = 2;
}

// The screen of the benchmark's first argument with the demo level open; false, the
// benchmark skipped, when the level cannot be read.
bool start(benchmark::State& state, const Resolution& r) {
    set_up(r);
    if (!demo) state.SkipWithError("the demo level file cannot be read");
    return demo != nullptr;
}

enum class Redraw { Same, Uncached, Scroll, AfterChange };

// Redraws against one fill of the map drawing area. Same: the view as it was; Uncached:
// with every picture and tile the map view keeps dropped first, as after a display option
// or a definition changed; Scroll: the view one cell further each time, across the whole
// map row by row, turning at its edges (each pair of samples a new place, as a person
// scrolling sees); AfterChange: a cell the view shows written just before (the write is
// timed with the redraw). The first redraw at a size makes its tiles; it is reported apart.
// The fill is time_against_fill's unit, warm.
void redraw_against_fill(benchmark::State& state, Redraw kind) {
    const Resolution& r = resolutions[state.range(0)];
    const int size = int(state.range(1));
    if (!start(state, r)) return;
    drop_map_tiles();
    const auto t0 = std::chrono::steady_clock::now();
    redraw_map(size, 0, 0);
    state.counters["first_us"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e6;
    int colour = 0, step = 0, changes = 0;
    const uint16_t was = demo->planes[0].cells[1 * MAP_SIDE + 1], other = was == 1 ? 2 : 1;
    time_against_fill(
        state,
        [&] {
            if (kind == Redraw::Uncached) drop_map_tiles();
            // Cell (1, 1), which the view from the map's corner shows at every size.
            if (kind == Redraw::AfterChange) write_cell(1, 1, (++changes & 1) ? other : was, 1);
            int column = 0, row = 0;
            if (kind == Redraw::Scroll) {
                ++step;
                row = (step / MAP_SIDE) % MAP_SIDE;
                column = step % MAP_SIDE;
                if (row & 1) column = MAP_SIDE - 1 - column;
            }
            redraw_map(size, column, row);
        },
        [&] {
            gfx::set_context(map_view.context);
            gfx::clear_context(++colour & 0xff);
            gfx::set_context(nullptr);
        });
    if (kind == Redraw::AfterChange) {
        demo->planes[0].cells[1 * MAP_SIDE + 1] = was;
        demo->level_state[0].modified = 0;
        ++demo->change_count;
        drop_map_tiles();
    }
    state.SetLabel(std::to_string(r.width) + "x" + std::to_string(r.height) + " cell " +
                   std::to_string(size));
}

// Every zoom from the smallest cell to the largest, in the steps the zoom keys take.
const std::vector<int64_t> zooms = {3, 4, 5, 6, 8, 10, 12, 16, 24, 32, 48, 64, 100, 150, 200};

void BM_FullRedraw(benchmark::State& state) { redraw_against_fill(state, Redraw::Same); }
BENCHMARK(BM_FullRedraw)->ArgsProduct({{0, 1, 2}, zooms})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UncachedRedraw(benchmark::State& state) { redraw_against_fill(state, Redraw::Uncached); }
BENCHMARK(BM_UncachedRedraw)->ArgsProduct({{0, 1, 2}, zooms})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScrollRedraw(benchmark::State& state) { redraw_against_fill(state, Redraw::Scroll); }
BENCHMARK(BM_ScrollRedraw)->ArgsProduct({{0, 1, 2}, zooms})->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RedrawAfterChange(benchmark::State& state) { redraw_against_fill(state, Redraw::AfterChange); }
BENCHMARK(BM_RedrawAfterChange)
    ->ArgsProduct({{0, 1, 2}, zooms})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A redraw with " display linKs " on against the same redraw with it off, alternated: the
// arrows and labels drawn over the cells, and the check that the links kept are the
// level's (the look through its cells happens once, before the samples).
// Arg 1: 0 the demo level as it is; 1 with 512 more switches scattered over it, each
// naming a cell 9 columns and 5 rows on (a level far busier than any the game has).
void BM_RedrawWithLinks(benchmark::State& state) {
    const Resolution& r = resolutions[state.range(0)];
    const int size = int(state.range(1));
    if (!start(state, r)) return;
    MapPlane saved[PLANE_COUNT];
    for (int p = 0; p < PLANE_COUNT; ++p) saved[p] = demo->planes[p];
    int switch_code = -1;
    for (int c = 1; c < MAP_DEFINITION_COUNT && switch_code < 0; ++c)
        if (map_definitions[c].modifier == MOD_POINTER) switch_code = c;
    if (state.range(2) && switch_code > 0)
        for (int k = 0; k < 512; ++k) {
            const int i = (k * 2654435761u) % (MAP_SIDE * MAP_SIDE);
            const int c = i % MAP_SIDE, row = i / MAP_SIDE;
            demo->planes[0].cells[i] = uint16_t(switch_code);
            demo->planes[2].cells[i] = uint16_t((((c + 9) % MAP_SIDE) << 8) | ((row + 5) % MAP_SIDE));
        }
    ++demo->change_count;
    state.counters["links"] = double(level_links(*demo).size());
    const MapDrawOptions off = map_view.options;
    MapDrawOptions with = off;
    with.links = true;
    redraw_map(size, 0, 0);  // the tiles and pictures, shared by both
    time_ratio(
        state,
        [&] {
            map_view.options = with;
            redraw_map(size, 0, 0);
        },
        [&] {
            map_view.options = off;
            redraw_map(size, 0, 0);
        });
    map_view.options = off;
    for (int p = 0; p < PLANE_COUNT; ++p) demo->planes[p] = saved[p];
    ++demo->change_count;
    state.SetLabel(std::to_string(r.width) + "x" + std::to_string(r.height) + " cell " +
                   std::to_string(size) + (state.range(2) ? " +512 switches" : " demo level"));
}
BENCHMARK(BM_RedrawWithLinks)
    ->ArgsProduct({{0, 2}, {3, 8, 16, 48, 200}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One cell write (wall plane, the code changing every time) against three fills of the
// cell's size x size box.
void BM_WriteCell(benchmark::State& state) {
    const int size = int(state.range(0));
    set_up(resolutions[0]);
    if (!demo) {
        state.SkipWithError("the demo level file cannot be read");
        return;
    }
    redraw_map(size, 0, 0);
    gfx::set_context(map_view.context);
    const uint16_t a = demo->planes[0].cells[1 * 128 + 1], b = a == 1 ? 2 : 1;
    const int x0 = 1 * size, y0 = 1 * size;
    int i = 0, colour = 0;
    time_against_fill(
        state, [&] { write_cell(1, 1, (++i & 1) ? b : a, 1); },
        [&] {
            for (int k = 0; k < 3; ++k)
                gfx::filled_box(x0, y0, x0 + size - 1, y0 + size - 1, ++colour & 0xff);
        },
        size < 50 ? 200 : 10);
    gfx::set_context(nullptr);
    demo->level_state[0].modified = 0;
    state.SetLabel("cell " + std::to_string(size));
}
// A fixed number of samples: the manual time is one write, far less than a sample takes.
BENCHMARK(BM_WriteCell)
    ->Arg(16)
    ->Arg(200)
    ->Iterations(samples(2000))
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
