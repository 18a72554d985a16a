#include "mapview/map_picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/context.h"
#include "gfx/draw.h"
#include "level/level_file.h"
#include "mapview/draw_options.h"
#include "mapview/map_tiles.h"
#include "mapview/map_view.h"

namespace {

// Pattern fills are anchored to their frame's pixel positions modulo 8. Starting every
// piece at a multiple of eight cells keeps each cell at the same position modulo 8 as in
// the whole picture, so the pieces put together are the picture drawn at once.
int whole_eights(long long cells) {
    return static_cast<int>(std::clamp<long long>(cells / 8 * 8, 8, MAP_SIDE));
}

// One piece: cells (c0, r0) on, `width` x `height` pixels, copied into the band at x.
bool draw_piece(const LevelFile& lf, const MapDrawOptions& shown, int grid_colour, int c0, int r0, int width,
                int height, int size, int reach, int last, std::vector<uint8_t>& band, int side) {
    gfx::Context* c = gfx::create_context(width, height);
    if (!c) return false;
    const int columns = (width + size - 1) / size, rows = (height + size - 1) / size;
    // The steps of the map view's full redraw, with the piece's first cell as origin. A
    // mark's character may reach past its cell into other pieces; the cells around are
    // drawn too (clipped), in the map's order, so overlaps come out as in one drawing.
    gfx::Context* const selected = gfx::current_context();
    gfx::set_context(c);
    const CellBox cells{std::max(0, c0 - reach), std::max(0, r0 - reach),
                        std::min(last, c0 + columns - 1 + reach), std::min(last, r0 + rows - 1 + reach)};
    draw_map_area(lf, shown, c0, r0, cells, size, grid_colour);
    gfx::set_context(selected);
    const int x = c0 * size;
    for (int y = 0; y < height; ++y)
        std::memcpy(band.data() + static_cast<size_t>(y) * side + x,
                    c->frame->pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width));
    gfx::destroy_context(c);
    return true;
}

}  // namespace

int map_picture_side(int cell_size) { return MAP_SIDE * cell_size + 1; }

int map_picture_side(const MapPictureOptions& o) {
    if (o.cell_size < MIN_CELL_SIZE || o.cell_size > MAX_CELL_SIZE) return 0;
    if (o.cells < 8 || o.cells > MAP_SIDE || o.cells % 8 != 0) return 0;
    return o.cells * o.cell_size + 1;
}

int draw_map_picture(const LevelFile& lf, const MapPictureOptions& o, const MapPictureBand& band) {
    const int size = o.cell_size;
    const int side = map_picture_side(o);
    if (side == 0) return 0;
    const int cells = o.cells;
    const int piece = std::clamp(o.piece_side, 1, gfx::MAX_CONTEXT_SIDE);
    // A piece with the closing grid line stays within the kit's largest context; eight
    // cells of 200 pixels always do.
    const int piece_cells = whole_eights((piece - 1) / size);
    const int band_rows =
        std::min(piece_cells, whole_eights(static_cast<long long>(o.band_pixels / side) / size));
    const int reach = (cell_spill(size) + size - 1) / size + 1;

    MapDrawOptions shown;
    shown.walls = o.walls;
    shown.floors = o.floors;
    shown.objects = o.objects;
    shown.info = o.info;
    const int grid_colour = o.grid ? GRID_COLOUR : -1;

    int ok = 1;
    std::vector<uint8_t> pixels;
    for (int r0 = 0; ok && r0 < cells; r0 += band_rows) {
        // The last band and the last piece of a band take the closing grid line too.
        const int y = r0 * size;
        const int height = r0 + band_rows >= cells ? side - y : band_rows * size;
        pixels.assign(static_cast<size_t>(side) * height, 0);
        for (int c0 = 0; ok && c0 < cells; c0 += piece_cells) {
            const int width = c0 + piece_cells >= cells ? side - c0 * size : piece_cells * size;
            if (!draw_piece(lf, shown, grid_colour, c0, r0, width, height, size, reach, cells - 1, pixels,
                            side))
                ok = 0;
        }
        if (ok) ok = band(pixels.data(), height, y) ? 1 : 0;
    }
    return ok;
}
