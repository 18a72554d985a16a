// Opening the sheet of all levels on a file of 100 used levels (reading every level where
// it is, making the slots' pictures and exits, drawing the sheet over the map area of the
// largest screen) against expanding the three planes of every one of those levels.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "bench/level_bench.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "editor/main_screen.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "mapview/level_sheet.h"

namespace {

// 100 used levels like real ones, each with an exit to the next and a secret one back.
std::unique_ptr<LevelFile> full_file() {
    enter_scratch_dir();
    game_path = export_path = work_path = "./";
    auto lf = new_level_file("sheet.rtl");
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (!switch_level(*lf, n, 1)) std::abort();
        fill_level_like(lf->planes, unsigned(n));
        lf->planes[2].cells[1000] = uint16_t(0xE200 + (n + 1) % LEVEL_COUNT);
        lf->planes[2].cells[2000] = uint16_t(0xE400 + (n + 99) % LEVEL_COUNT);
        mark_modified(*lf);
    }
    if (!switch_level(*lf, 0, 0) || !save_level_file(*lf, "sheet.rtl")) std::abort();
    auto opened = open_level_file("sheet.rtl");
    if (!opened || !opened->is_open || !switch_level(*opened, 0, 0)) std::abort();
    return opened;
}

void BM_LevelSheetOpen(benchmark::State& state) {
    const std::string data = std::string(PLANDEX_DATA_DIR) + "/";
    read_definition_file((data + "mapdata.kvr").c_str(), DEF_PLANE_MAP);
    gfx::set_font_path(data);
    std::unique_ptr<gfx::Font> font(gfx::load_font("pc8x14.fnt"));
    std::unique_ptr<LevelFile> lf = full_file();
    const ScreenRect area = main_screen_layout(1024, 768, 8, 14).map_area;
    const int width = area.x2 - area.x1 + 1, height = area.y2 - area.y1 + 1;
    gfx::Context* c = gfx::create_context(width, height);
    auto sheet = std::make_unique<LevelSheet>();
    auto planes = std::make_unique<ThreePlanes>();
    SheetLook look;
    look.font = font.get();
    time_ratio(
        state,
        [&] {
            if (!read_level_sheet(*lf, *sheet)) std::abort();
            gfx::set_context(c);
            draw_level_sheet(*sheet, width, height, look);
            gfx::set_context(nullptr);
            benchmark::DoNotOptimize(c->frame->pixels.data());
        },
        [&] {
            for (int n = 0; n < LEVEL_COUNT; ++n)
                if (!load_level_planes(*lf, n, planes->planes)) std::abort();
            benchmark::DoNotOptimize(planes->planes[2].cells[7]);
        });
    gfx::destroy_context(c);
}

}  // namespace

BENCHMARK(BM_LevelSheetOpen)->UseManualTime()->Iterations(samples(40));
