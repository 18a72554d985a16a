// A definition file (its plane chosen by the first byte, the cell size by the second),
// then entries of the tables drawn on the map at that size: the first eight, the last
// four and a few dozen spread between (drawing all of them cost most of an input's time),
// and a block of them from tiles.
// Asserts: a regular file is read (a bad line is skipped, never the file refused).
#include <algorithm>
#include <memory>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "fuzz/fuzz_support.h"
#include "gfx/context.h"
#include "level/level_file.h"
#include "mapview/draw_options.h"
#include "mapview/map_tiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::start_screen();
    const int plane = data[0] % 3;
    const int sizes[] = {1, 2, 3, 4, 5, 8, 16, 33};
    const int cell = sizes[data[1] % 8];
    fuzz::enter_scratch_directory();
    // Through the file reader, as the editor reads it.
    fuzz::write_input("defs.kvr", data + 2, size - 2);
    reset_definitions();
    fuzz::check(read_definition_file("defs.kvr", plane) == 1, "a regular file was refused");

    static std::unique_ptr<LevelFile> lf;
    if (!lf) {
        lf = new_level_file("fuzz.rtl");
        lf->loaded = 1;
    }
    const MapDrawOptions all{true, true, true, true};
    // Every code of the plane's table, and a few past it, one a cell.
    const int count = definition_count(plane) + 4;
    for (int code = 0; code < count; ++code) {
        const int column = code % MAP_SIDE, row = code / MAP_SIDE;
        lf->planes[0].cells[row * MAP_SIDE + column] = uint16_t(plane == 0 ? code : 1);
        lf->planes[1].cells[row * MAP_SIDE + column] = uint16_t(plane == 1 ? code : 0);
        lf->planes[2].cells[row * MAP_SIDE + column] = uint16_t(plane == 2 ? code : 0);
    }
    gfx::set_context(nullptr);
    const int per_row = 640 / cell;
    const int step = count / 24 + 1;
    for (int code = 0; code < count; ++code) {
        if (code >= 8 && code < count - 4 && code % step != 0) continue;
        const int column = code % MAP_SIDE, row = code / MAP_SIDE;
        const int shown = code % (per_row * (480 / cell));
        draw_cell_direct(*lf, all, column, row, shown % per_row, shown / per_row, cell);
        for (int p = 0; p < 3; ++p)
            draw_plane_direct(*lf, p, column, row, shown % per_row, shown / per_row, cell);
    }
    // And the way the map view draws them, from tiles made once per code: the first 16
    // columns of the rows the codes fill, 16 codes of every 128 (each tile costs its
    // pixels to record, and whole rows were the greater part of an input's time).
    const int last_column = std::min({per_row - 1, MAP_SIDE - 1, 15});
    const int last_row = (count - 1) / MAP_SIDE < 480 / cell ? (count - 1) / MAP_SIDE : 480 / cell - 1;
    draw_cells_from_tiles(*lf, all, 0, 0, 0, 0, last_column, last_row, cell);
    return 0;
}
