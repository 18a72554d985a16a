// The demo data set as the map benchmarks draw it: its definitions, its draw font as the
// map's text font, and its level file open at level 0 with every display option on.
#pragma once
#include <memory>
#include <string>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/font.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "mapview/map_view.h"
#include "shell/screen_globals.h"

inline const std::string demo_data_dir = std::string(PLANDEX_DATA_DIR) + "/";

// Reads the demo definitions, and its draw font into `font` as the map's centred text font.
// Returns 0 when the font cannot be read (the definitions are read all the same).
inline int load_demo_definitions(std::unique_ptr<gfx::Font>& font) {
    reset_definitions();
    read_definition_file((demo_data_dir + "mapdata.kvr").c_str(), DEF_PLANE_MAP);
    read_definition_file((demo_data_dir + "objdata.kvr").c_str(), DEF_PLANE_OBJECT);
    read_definition_file((demo_data_dir + "infodata.kvr").c_str(), DEF_PLANE_INFO);
    font.reset(gfx::load_font(demo_data_dir + "draw.fnt"));
    draw_text_options.font = font.get();
    draw_text_options.x_align = gfx::ALIGN_CENTER;
    draw_text_options.y_align = gfx::ALIGN_CENTER;
    return font != nullptr;
}

// Opens the demo level file as the open file (level_file) at level 0, its four view links
// to `*on` and the map view showing all four layers. Returns 0, with no file open, when it
// cannot be read.
inline int open_demo_level(int* on) {
    game_path = demo_data_dir;
    level_file = open_level_file("velkrin.rtl");
    if (!level_file || !level_file->is_open || !switch_level(*level_file, 0, 0)) {
        level_file.reset();
        return 0;
    }
    set_view_links(*level_file, on, on, on, on);
    map_view.options = MapDrawOptions{true, true, true, true};
    return 1;
}
