// One frame of the first-person view against one fill of the map drawing area, at
// 640x480, 800x600 and 1024x768, on level 0 of the demo level file with the demo
// definitions and resource file. The walker stands in the demo's longest corridor and
// turns a little between frames, so that every frame is cast anew. Work and baseline
// alternate within the run; "ratio" is the median of their ratios, in warm fills
// (time_against_fill, bench_ratio.h).
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"

#include <memory>
#include <string>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/mode.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "editor/main_screen.h"
#include "resources/colour_table.h"
#include "resources/wad.h"
#include "walkview/walk_frame.h"
#include "walkview/walk_world.h"
#include "walkview/walker.h"

namespace {

const std::string data_dir = std::string(PLANDEX_DATA_DIR) + "/";

struct Resolution {
    int width, height, cw, ch;
};
const Resolution resolutions[] = {{640, 480, 6, 8}, {800, 600, 6, 14}, {1024, 768, 8, 14}};

std::unique_ptr<WalkWorld> world;
Walker start;

bool floor_at(const MapPlane& p, int c, int r) {
    if (c < 0 || r < 0 || c >= MAP_SIDE || r >= MAP_SIDE) return false;
    const DefinitionEntry* e = find_definition(DEF_PLANE_MAP, p.cells[r * MAP_SIDE + c]);
    return e && e->kind == MAPFLOOR;
}

bool set_up_world() {
    if (world) return true;
    reset_definitions();
    read_definition_file((data_dir + "mapdata.kvr").c_str(), DEF_PLANE_MAP);
    read_definition_file((data_dir + "objdata.kvr").c_str(), DEF_PLANE_OBJECT);
    read_definition_file((data_dir + "infodata.kvr").c_str(), DEF_PLANE_INFO);
    if (!open_wad((data_dir + "velkrin.wad").c_str())) return false;
    game_path = data_dir;
    std::unique_ptr<LevelFile> lf = open_level_file("velkrin.rtl");
    if (!lf || !lf->is_open || !switch_level(*lf, 0, 0)) return false;
    world = std::make_unique<WalkWorld>();
    build_walk_world(lf->planes[0], lf->planes[1], load_wad_picture, world.get());
    // The south end of the longest run of floor going north.
    int longest = -1, column = 0, row = 0;
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c) {
            int run = 0;
            while (floor_at(lf->planes[0], c, r - run)) ++run;
            if (run > longest) {
                longest = run;
                column = c;
                row = r;
            }
        }
    return place_walker(*world, column, row, &start) == 1;
}

void BM_WalkFrame(benchmark::State& state) {
    const Resolution& r = resolutions[state.range(0)];
    gfx::set_mode(gfx::MODE_GRAPHICS, r.width, r.height, 256);
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    if (!set_up_world()) {
        state.SkipWithError("the demo data cannot be read");
        return;
    }
    const ScreenRect m = main_screen_layout(r.width, r.height, r.cw, r.ch).map_area;
    gfx::Context* area = gfx::create_subcontext(m.x1, m.y1, m.x2, m.y2, nullptr);
    const int w = m.x2 - m.x1 + 1, h = m.y2 - m.y1 + 1;
    Walker walker = start;
    int colour = 0, frame = 0;
    gfx::set_context(area);
    time_against_fill(
        state,
        [&] {
            turn_walker(&walker, (++frame & 1) ? 0.01 : -0.01);
            draw_walk_frame(*world, walker, w, h);
        },
        [&] { gfx::clear_context(++colour & 0xff); });
    gfx::set_context(nullptr);
    gfx::destroy_context(area);
    state.SetLabel(std::to_string(r.width) + "x" + std::to_string(r.height) + " view " + std::to_string(w) +
                   "x" + std::to_string(h));
}
BENCHMARK(BM_WalkFrame)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
