#include "mapview/region_drawing.h"

#include <algorithm>
#include <memory>
#include <new>

#include "gfx/context.h"
#include "level/level_file.h"
#include "mapview/draw_options.h"
#include "mapview/map_tiles.h"
#include "mapview/tile_symbols.h"

namespace {

// The cell drawing reads a level: the region is put into one of its own, kept between
// calls since a preview that follows the pointer draws again at every step.
LevelFile* scratch_level() {
    static std::unique_ptr<LevelFile> lf(new (std::nothrow) LevelFile);
    return lf.get();
}

}  // namespace

void draw_region_cells(const Region& region, const MapDrawOptions& options, int view_column, int view_row,
                       int size, int columns, int rows) {
    if (region_empty(region) || size < 1) return;
    LevelFile* lf = scratch_level();
    if (!lf) return;
    columns = std::min(columns, region.width);
    rows = std::min(rows, region.height);
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) lf->planes[p].cells[y * MAP_SIDE + x] = region.at(p, x, y);
    const gfx::Context* c = gfx::current_context();
    const int spill = cell_spill(size);
    // The view cells whose drawing can reach the clip box.
    const int x1 = c->clip_x1 - c->x_offset - spill, x2 = c->clip_x2 - c->x_offset + spill;
    const int y1 = c->clip_y1 - c->y_offset - spill, y2 = c->clip_y2 - c->y_offset + spill;
    const auto seen = [&](int vc, int vr) {
        return (vr + 1) * size >= y1 && vr * size <= y2 && (vc + 1) * size >= x1 && vc * size <= x2;
    };
    // All boxes first: a cell's mark may reach into its neighbours, as in a full redraw.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                const int vc = view_column + x, vr = view_row + y;
                if (!seen(vc, vr)) continue;
                if (pass == 0) draw_symbol(1, vc, vr, 0, 0, size);
                else draw_cell_direct(*lf, options, x, y, vc, vr, size);
            }
    // Cells past the ones drawn keep nothing of this region for the next call.
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (int y = 0; y < rows; ++y) std::fill_n(lf->planes[p].cells + y * MAP_SIDE, columns, uint16_t(0));
}
