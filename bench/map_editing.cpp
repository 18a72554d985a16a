// The map editor's two loops that touch many cells or run on every pointer move, on level 0
// of the demo file at 640 x 480, cell size 3, with the status panels shown:
// - a flood fill of the whole wall plane (16 384 cells of one code) against its floor:
//   the same 16 384 codes copied into the plane and the pixels the fill leaves copied
//   into the screen, row by row;
// - one drag step (a pointer move with the left button held onto a new cell, through the
//   editor's wants_event and handle_event, status panels and all) against one write_cell.
// Baseline and work alternate within the run; "ratio" is the median of their ratios
// (bench_ratio.h).
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/demo_map.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <memory>
#include <string>

#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/kit_state.h"
#include "gfx/mode.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "editor/main_screen.h"
#include "editor/map_editor.h"
#include "mapview/map_view.h"
#include "editor/menu_entries.h"
#include "pick/pick_window.h"
#include "editor/status_panels.h"
#include "editor/tool_bar.h"
#include "resources/colour_table.h"
#include "ui/menu_items.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480, CW = 6, CH = 8;
// Two wall codes of the demo definitions.
constexpr uint16_t CODE_A = 1, CODE_B = 2;

std::unique_ptr<gfx::Font> main_font, draw_font;
InputState* events = nullptr;
int on = 2;

// The left button's code in the pick window; changed only when it differs, so that a
// drag step does not time the pick window's redraw.
void set_left_code(uint16_t code) {
    static int held = -1;
    if (held == code) return;
    pick_set_code(gfx::EV_LEFT_DOWN, code);
    held = code;
}

// The editor as the program has it after an open: the demo file current at level 0, the
// view over the 640 x 480 map area, the status panels shown, the Edit tool on the wall
// plane. Returns 0 when the demo data cannot be read.
int set_up() {
    if (level_file) return 1;
    gfx::set_mode(gfx::MODE_GRAPHICS, WIDTH, HEIGHT, 256);
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    const int drawn = load_demo_definitions(draw_font);
    main_font.reset(gfx::load_font(demo_data_dir + "pc6x8.fnt"));
    if (!main_font || !drawn) return 0;
    main_text_options.font = main_font.get();
    char_width = CW;
    char_height = CH;
    build_menu_items();

    if (!open_demo_level(&on)) return 0;

    gfx::set_context(nullptr);
    screen_context = gfx::create_subcontext(0, 0, WIDTH, HEIGHT, nullptr);
    const MainScreenLayout l = main_screen_layout(WIDTH, HEIGHT, CW, CH);
    gfx::Context* status = gfx::create_subcontext(l.status_panel.x1, l.status_panel.y1, l.status_panel.x2,
                                                  l.status_panel.y2, nullptr);
    create_status_panels(status, l.pick_area.x1);
    for (ValueFieldPanel* p : {level_panel.get(), code_panel.get(), description_panel.get()})
        if (p) p->set_shown(1);

    init_map_view(l.map_window.x1, l.map_window.x2, l.map_window.y1, l.map_window.y2);
    redraw_map(MIN_CELL_SIZE, 0, 0);
    set_file_entries(1);

    events = new InputState;
    input = events;
    create_pick_window(l.pick_area.x1, l.pick_area.y1, l.pick_area.x2, l.pick_area.y2, nullptr);
    build_pick_lists();
    set_left_code(CODE_A);
    current_tool = TOOL_EDIT;
    editor_mode = MODE_STATS | PLANE_WALL;
    return 1;
}

// Every wall cell set to `code` without drawing, so that a fill from any cell reaches all.
void fill_plane_directly(uint16_t code) {
    for (uint16_t& c : level_file->planes[0].cells) c = code;
}

void BM_FloodFillWholeWallPlane(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("the demo data cannot be read");
        return;
    }
    fill_plane_directly(CODE_A);
    redraw_map(MIN_CELL_SIZE, 0, 0);
    // Each run, of either side, turns the whole plane from the code it holds to the other
    // one, so every run writes all 16 384 cells.
    const auto other = [] { return level_file->planes[0].cells[0] == CODE_A ? CODE_B : CODE_A; };
    // The floor: what the fill leaves, put in place with plain copies. The map area's
    // pixels as a fill to each code leaves them, and the plane of that code.
    const gfx::Context& area = *map_view.context;
    gfx::Frame& frame = gfx::kit().screen_frame;
    const int x1 = area.clip_x1, y1 = area.clip_y1, w = area.clip_x2 - x1 + 1, h = area.clip_y2 - y1 + 1;
    std::vector<uint8_t> shown[2];
    MapPlane planes[2];
    for (int k = 0; k < 2; ++k) {
        const uint16_t from = level_file->planes[0].cells[0];
        flood_fill(0, 0, other(), from);
        const int code = level_file->planes[0].cells[0] == CODE_A ? 0 : 1;
        planes[code] = level_file->planes[0];
        shown[code].resize(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(shown[code].data() + size_t(y) * w,
                        frame.pixels.data() + size_t(y1 + y) * frame.width + x1, size_t(w));
    }
    int fewest = MAP_SIDE * MAP_SIDE;
    time_ratio(
        state,
        [&] {
            const uint16_t from = level_file->planes[0].cells[0];
            fewest = std::min(fewest, flood_fill(0, 0, other(), from));
        },
        [&] {
            const int to = other() == CODE_A ? 0 : 1;
            std::memcpy(level_file->planes[0].cells, planes[to].cells, sizeof planes[to].cells);
            for (int y = 0; y < h; ++y)
                std::memcpy(frame.pixels.data() + size_t(y1 + y) * frame.width + x1,
                            shown[to].data() + size_t(y) * w, size_t(w));
            benchmark::ClobberMemory();
        });
    gfx::set_context(nullptr);
    state.counters["cells"] = fewest;
    if (fewest != MAP_SIDE * MAP_SIDE) state.SkipWithError("a fill did not reach every cell");
}
BENCHMARK(BM_FloodFillWholeWallPlane)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(samples(60));

// Screen position of the middle of cell (c, r).
int cell_x(int c) { return map_view.view_left + c * MIN_CELL_SIZE + 1; }
int cell_y(int r) { return map_view.view_top + r * MIN_CELL_SIZE + 1; }

void BM_DragStep(benchmark::State& st) {
    if (!set_up()) {
        st.SkipWithError("the demo data cannot be read");
        return;
    }
    redraw_map(MIN_CELL_SIZE, 0, 0);
    // The stroke sweeps along 50 cells of row 40, a new cell every step, the code changing
    // from one sweep to the next; the baseline writes row 41 the same way.
    int step = 0, base_step = 0;
    const auto column = [](int i) { return 10 + i % 50; };
    time_ratio(
        st,
        [&] {
            gfx::Event e;
            e.flags = gfx::EV_MOTION;
            e.x = cell_x(column(step));
            e.y = cell_y(40);
            e.buttons = gfx::BUTTON_LEFT;
            set_left_code((step / 50) & 1 ? CODE_B : CODE_A);
            ++step;
            gfx::push_event(e);
            events->poll();
            if (wants_event(*events)) handle_event(*events);
        },
        [&] {
            gfx::set_context(map_view.context);
            write_cell(column(base_step), 41, (base_step / 50) & 1 ? CODE_B : CODE_A, PLANE_WALL);
            ++base_step;
            gfx::set_context(nullptr);
        },
        200);
    st.SetLabel("a new cell every step");
}
BENCHMARK(BM_DragStep)->UseManualTime()->Iterations(samples(100))->Unit(benchmark::kMicrosecond);

}  // namespace
