// The map view's full redraw at the three resolutions and cell sizes 3, 16 and 200, and one
// cell write, on level 0 of the demo level file with the demo definitions (all four
// display options and the grid on). Each redraw reports "x_fill": its time as a multiple
// of filling the map drawing area once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/shell/screen_globals.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "mapview/main_screen.h"
#include "mapview/map_view.h"
#include "resources/colour_table.h"

namespace {

const std::string data_dir = std::string(PLANDEX_DATA_DIR) + "/";

struct Resolution {
    int width, height, cw, ch;
};
const Resolution resolutions[] = {{640, 480, 6, 8}, {800, 600, 6, 14}, {1024, 768, 8, 14}};

std::unique_ptr<LevelFile> demo;
std::unique_ptr<gfx::Font> draw_font;
int on = 2;

void set_up(const Resolution& r) {
    gfx::set_mode(gfx::MODE_GRAPHICS, r.width, r.height, 256);
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    if (!demo) {
        reset_definitions();
        read_definition_file((data_dir + "mapdata.kvr").c_str(), DEF_PLANE_MAP);
        read_definition_file((data_dir + "objdata.kvr").c_str(), DEF_PLANE_OBJECT);
        read_definition_file((data_dir + "infodata.kvr").c_str(), DEF_PLANE_INFO);
        install_definition_kinds();
        draw_font.reset(gfx::load_font(data_dir + "draw.fnt"));
        draw_text_options.font = draw_font.get();
        draw_text_options.x_align = gfx::ALIGN_CENTER;
        draw_text_options.y_align = gfx::ALIGN_CENTER;
        game_path = data_dir;
        demo = open_level_file("velkrin.rtl");
        if (!demo || !demo->is_open || !switch_level(*demo, 0, 0)) {
            demo.reset();
            return;
        }
        set_view_links(*demo, &on, &on, &on, &on);
    }
    const MainScreenLayout l = main_screen_layout(r.width, r.height, r.cw, r.ch);
    gfx::destroy_context(map_view.context);
    map_view.context = nullptr;
    init_map_view(l.map_window.x1, l.map_window.x2, l.map_window.y1, l.map_window.y2);
    map_view.level_file = demo.get();
    map_view.grid_on = 2;
}

// Seconds for one fill of the drawing area, from many.
double fill_seconds() {
    gfx::set_context(map_view.context);
    const int rounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) gfx::clear_context(i & 0xff);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    gfx::set_context(nullptr);
    return d.count() / rounds;
}

void BM_FullRedraw(benchmark::State& state) {
    const Resolution& r = resolutions[state.range(0)];
    const int size = int(state.range(1));
    set_up(r);
    if (!demo) {
        state.SkipWithError("the demo level file cannot be read");
        return;
    }
    const double fill = fill_seconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) redraw_map(size, 0, 0);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    state.counters["x_fill"] = d.count() / double(state.iterations()) / fill;
    state.SetLabel(std::to_string(r.width) + "x" + std::to_string(r.height) + " cell " + std::to_string(size));
}
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{0, 1, 2}, {3, 16, 200}})
    ->Unit(benchmark::kMillisecond);

void BM_WriteCell(benchmark::State& state) {
    set_up(resolutions[0]);
    if (!demo) {
        state.SkipWithError("the demo level file cannot be read");
        return;
    }
    redraw_map(16, 0, 0);
    gfx::set_context(map_view.context);
    // Alternating codes so each write changes the counters and the picture.
    const uint16_t a = demo->planes[0].cells[5 * 128 + 5], b = a == 1 ? 2 : 1;
    int i = 0;
    for (auto _ : state) write_cell(5, 5, (++i & 1) ? b : a, 1);
    gfx::set_context(nullptr);
    demo->level_state[0].modified = 0;
}
BENCHMARK(BM_WriteCell)->Unit(benchmark::kMicrosecond);

}  // namespace
