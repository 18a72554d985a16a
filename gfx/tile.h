// Tiles: the effect of a drawing sequence on a small area, recorded once and drawn again
// anywhere at the cost of copying its rows.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace gfx {

// Each pixel of the tile's box becomes (old & keep) | put, which holds plain writes, OR and
// AND writes and untouched pixels alike, so a tile drawn over anything gives exactly what
// the recorded drawing would have given there. Rows are marked so that untouched rows are
// skipped and rows of plain writes are copied whole.
struct Tile {
    int x = 0, y = 0;           // the box's top-left, relative to the drawing origin
    int width = 0, height = 0;  // 0 x 0: the drawing changes nothing
    std::vector<uint8_t> put;   // width x height
    std::vector<uint8_t> keep;  // width x height; empty when no row needs it
    std::vector<uint8_t> rows;  // per row: 0 untouched, 1 plain copy of put, 2 masked
};

// Runs `draw` twice into an off-screen area of w x h pixels (first cleared to 0, then to
// 255), with the current context's (0, 0) at (origin_x, origin_y) of the area, and keeps
// what it did in *tile, box relative to that origin. The current context is restored
// afterwards. Returns 0 when the drawing reached the area's edge (it may have been cut
// off there, so the tile is not to be trusted), 1 otherwise. The drawing must not use XOR
// writes and must not depend on what it draws over other than through its write modes.
int record_tile(int w, int h, int origin_x, int origin_y, const std::function<void()>& draw, Tile* tile);

// Draws the tile with its origin at (x, y) of the current context, clipped.
void draw_tile(const Tile& tile, int x, int y);

// Copies `count` opaque squares of side x side pixels (each held row after row) side by
// side into the current context, the first with its top-left at (x, y), clipped: one pass
// over the pixels, for a row of cells each drawn whole beforehand.
void draw_square_row(const uint8_t* const* squares, int count, int side, int x, int y);

}  // namespace gfx
