// What one fill of the map drawing area costs, the unit the redraw and first-person figures
// are counted in, depending on what ran before it: each case against the warm fill
// (time_against_fill's unit: a fill right after a fill of the same rows), alternated in one
// run; "ratio" is the case over the warm fill.
//   0 the fill right after a full redraw at cell size 3 (copied from the 8 MB whole-map
//     picture), as time_ratio measured it next to that redraw
//   1 the fill right after a full redraw at cell size 200 (little memory touched)
//   2 a plain memset of the same rows in a buffer allocated for it (its pages touched the
//     first time)
//   3 a plain memset of the same rows of the frame, warm
//   4 a plain memset of the same rows of the frame after 8 MB of other memory was written
//   5 the fill right after a full redraw at cell size 3 with nothing kept (every picture
//     and tile made again, megabytes written)
// At 640x480, 800x600 and 1024x768, level 0 of the demo file.
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/demo_map.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/main_screen.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/kit_state.h"
#include "gfx/mode.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "mapview/map_tiles.h"
#include "mapview/map_view.h"
#include "resources/colour_table.h"
#include "shell/screen_globals.h"

namespace {

std::unique_ptr<gfx::Font> draw_font;

void BM_FillUnit(benchmark::State& state) {
    const int kind = int(state.range(0));
    static const int sizes[][4] = {{640, 480, 6, 8}, {800, 600, 6, 14}, {1024, 768, 8, 14}};
    const int* r = sizes[state.range(1)];
    gfx::set_mode(gfx::MODE_GRAPHICS, r[0], r[1], 256);
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    static bool ready = false;
    int on = 2;
    if (!ready) {
        load_demo_definitions(draw_font);
        ready = open_demo_level(&on);
    }
    if (!ready) {
        state.SkipWithError("the demo level file cannot be read");
        return;
    }
    const MainScreenLayout l = main_screen_layout(r[0], r[1], r[2], r[3]);
    gfx::destroy_context(map_view.context);
    map_view.context = nullptr;
    init_map_view(l.map_window.x1, l.map_window.x2, l.map_window.y1, l.map_window.y2);
    map_view.grid_on = 2;
    redraw_map(3, 0, 0);
    redraw_map(200, 0, 0);
    // The map view's rows in the screen frame, those clear_context sets.
    gfx::Frame& frame = gfx::kit().screen_frame;
    const struct {
        int x1, y1, x2, y2;
    } a{map_view.view_left, map_view.view_top, map_view.view_right, map_view.view_bottom};
    const size_t row_w = size_t(a.x2 - a.x1 + 1), rows = size_t(a.y2 - a.y1 + 1);
    std::vector<uint8_t> other(8u << 20);
    int colour = 0;
    auto fill = [&] {
        gfx::set_context(map_view.context);
        gfx::clear_context(++colour & 0xff);
        gfx::set_context(nullptr);
    };
    auto memset_rows = [&](uint8_t* base, size_t stride) {
        const int v = ++colour & 0xff;
        for (size_t y = 0; y < rows; ++y) std::memset(base + y * stride, v, row_w);
        benchmark::DoNotOptimize(base);
    };
    using clock = std::chrono::steady_clock;
    std::vector<double> ratios, cases, warms;
    for (auto _ : state) {
        // The warm fill: a fill right after a fill.
        fill();
        auto t0 = clock::now();
        fill();
        const double warm = std::chrono::duration<double>(clock::now() - t0).count();
        double t = 0;
        std::unique_ptr<uint8_t[]> fresh;
        switch (kind) {
            case 0: redraw_map(3, 0, 0); break;
            case 1: redraw_map(200, 0, 0); break;
            case 2: fresh.reset(new uint8_t[rows * frame.width]); break;
            case 3: memset_rows(frame.pixels.data() + size_t(a.y1) * frame.width + a.x1, frame.width); break;
            case 4: std::memset(other.data(), ++colour & 0xff, other.size()); break;
            case 5:
                drop_map_tiles();
                redraw_map(3, 0, 0);
                break;
        }
        benchmark::DoNotOptimize(other.data());
        t0 = clock::now();
        if (kind <= 1 || kind == 5) fill();
        else if (kind == 2) memset_rows(fresh.get() + a.x1, frame.width);
        else memset_rows(frame.pixels.data() + size_t(a.y1) * frame.width + a.x1, frame.width);
        t = std::chrono::duration<double>(clock::now() - t0).count();
        state.SetIterationTime(t);
        cases.push_back(t);
        warms.push_back(warm);
        ratios.push_back(warm > 0 ? t / warm : 0);
    }
    state.counters["ratio"] = bench_detail::quantile(ratios, 0.5);
    state.counters["ratio_lo"] = bench_detail::quantile(ratios, 0.1);
    state.counters["ratio_hi"] = bench_detail::quantile(ratios, 0.9);
    state.counters["base_us"] = bench_detail::quantile(warms, 0.5) * 1e6;
    state.counters["work_us"] = bench_detail::quantile(cases, 0.5) * 1e6;
    static const char* const names[] = {
        "fill after a redraw at cell 3",         "fill after a redraw at cell 200",
        "memset of the rows in a new buffer",    "memset of the rows, warm",
        "memset of the rows after writing 8 MB", "fill after a redraw at cell 3 with nothing kept"};
    state.SetLabel(std::string(names[kind]) + ", " + std::to_string(row_w) + "x" + std::to_string(rows));
}
BENCHMARK(BM_FillUnit)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(samples(300))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
