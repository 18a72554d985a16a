// The map view's full redraw at the three resolutions and cell sizes 3, 16 and 200 against
// one fill of the map drawing area, and one cell write against filling that cell three
// times, on level 0 of the demo level file with the demo definitions (all four display
// options and the grid on); also a redraw that scrolls by one cell each time. Baseline and work alternate within the run; "ratio" is the
// median of their ratios (bench_ratio.h).
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/demo_map.h"

#include <chrono>
#include <memory>
#include <string>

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

// Redraws against one fill of the map drawing area; `scroll` moves the view one cell each
// time. The first redraw at a size makes its tiles; it is reported apart, and the samples
// are the redraws after it.
void redraw_against_fill(benchmark::State& state, bool scroll) {
    const Resolution& r = resolutions[state.range(0)];
    const int size = int(state.range(1));
    set_up(r);
    if (!demo) {
        state.SkipWithError("the demo level file cannot be read");
        return;
    }
    drop_map_tiles();
    const auto t0 = std::chrono::steady_clock::now();
    redraw_map(size, 0, 0);
    state.counters["first_us"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1e6;
    int colour = 0, step = 0;
    time_ratio(
        state,
        [&] {
            const int at = scroll ? ++step & 1 : 0;
            redraw_map(size, at, at);
        },
        [&] {
            gfx::set_context(map_view.context);
            gfx::clear_context(++colour & 0xff);
            gfx::set_context(nullptr);
        });
    state.SetLabel(std::to_string(r.width) + "x" + std::to_string(r.height) + " cell " +
                   std::to_string(size));
}

void BM_FullRedraw(benchmark::State& state) { redraw_against_fill(state, false); }
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{0, 1, 2}, {3, 16, 200}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A redraw one cell further each time (the view scrolled back and forth): unlike the
// redraw of the same view, the picture of the whole map is copied from another place, and
// made again where pattern fills no longer line up.
void BM_ScrollRedraw(benchmark::State& state) { redraw_against_fill(state, true); }
BENCHMARK(BM_ScrollRedraw)
    ->ArgsProduct({{0, 1, 2}, {3, 16, 200}})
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
    time_ratio(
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
    ->Arg(3)
    ->Arg(16)
    ->Arg(200)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
