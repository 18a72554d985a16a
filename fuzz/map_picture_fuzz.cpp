// The level picture of plandex-levels render: a level's planes from the input (its first
// two bytes choose the cell size 3..6 and the display options, the rest are the cells,
// 16-bit words over the three planes), drawn with the demo definitions. A whole level is
// 16384 cells of tiles and marks: the top-left 16 x 16 of them are drawn, so that an
// input costs a millisecond, not a hundred. Asserts:
// the bands cover the picture's rows once each, from the top, each a whole number of rows
// of the picture's width; and the picture is the same when drawn in small bands and pieces
// as in one.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "level/level_file.h"
#include "mapview/map_picture.h"

namespace {

// The picture drawn with `o`, band by band; empty when a band broke the rules.
std::vector<uint8_t> draw(LevelFile& lf, const MapPictureOptions& o) {
    const int side = map_picture_side(o);
    std::vector<uint8_t> picture;
    int next_row = 0;
    bool ok = true;
    const int drawn = draw_map_picture(lf, o, [&](const uint8_t* pixels, int rows, int y) {
        if (rows < 1 || y != next_row || y + rows > side) {
            ok = false;
            return 0;
        }
        picture.insert(picture.end(), pixels, pixels + size_t(rows) * size_t(side));
        next_row = y + rows;
        return 1;
    });
    fuzz::check(drawn == 1 && ok, "a band out of order, empty or past the picture");
    fuzz::check(next_row == side, "the bands do not reach the picture's end");
    return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static std::unique_ptr<LevelFile> lf;
    static int on = 2, off = 1;
    if (!lf) {
        fuzz::start_screen();
        fuzz::read_demo_definitions();
        lf = new_level_file("fuzz.rtl");
        lf->loaded = 1;
    }
    const int flags = data[1];
    MapPictureOptions o;
    o.cell_size = 3 + data[0] % 4;
    o.cells = 16;
    o.walls = flags & 1;
    o.floors = flags & 2;
    o.objects = flags & 4;
    o.info = flags & 8;
    o.grid = flags & 16;
    set_view_links(*lf, &on, &off, &off, &off);
    for (int p = 0; p < PLANE_COUNT; ++p) std::memset(lf->planes[p].cells, 0, sizeof lf->planes[p].cells);
    // The cells drawn (and those around them whose marks may reach in), a row of the
    // input after the other, plane after plane.
    constexpr int ROWS = 24, PER_PLANE = ROWS * ROWS;
    const size_t words = (size - 2) / 2;
    for (size_t i = 0; i < words && i < size_t(PLANE_COUNT) * PER_PLANE; ++i) {
        const size_t p = i / PER_PLANE, cell = i % PER_PLANE;
        lf->planes[p].cells[(cell / ROWS) * MAP_SIDE + cell % ROWS] =
            uint16_t(data[2 + 2 * i] | data[3 + 2 * i] << 8);
    }
    const std::vector<uint8_t> whole = draw(*lf, o);
    // The smallest bands and pieces the drawing takes: eight rows and columns of cells.
    MapPictureOptions small = o;
    small.band_pixels = 1;
    small.piece_side = 1;
    fuzz::check(draw(*lf, small) == whole, "the picture differs when drawn in pieces");
    fuzz::check(lf->show_map == &on && lf->show_objects == &off, "the view links were not put back");
    return 0;
}
