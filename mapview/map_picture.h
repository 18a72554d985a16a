// Pictures of a whole level for the command line, drawn by the map view's own cell and
// grid drawing: the 128 x 128 cells from the top-left one and the closing grid line, as a
// full redraw with the origin at 0, 0 would show them on a view large enough.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

struct LevelFile;

struct MapPictureOptions {
    int cell_size = 3;  // 3..200
    // What is shown, as the map view's MapDrawOptions, and whether the grid is drawn.
    bool walls = true, floors = false, objects = true, info = false;
    bool grid = false;
    // Most pixels one band of rows may hold, and the widest and tallest piece drawn at
    // once (at most the kit's largest context, 16384); a band and a piece always hold at
    // least eight rows and columns of cells.
    std::size_t band_pixels = std::size_t{16} << 20;
    int piece_side = 16384;
    // Only the top-left cells x cells of the level (8..128, a multiple of 8), as a view
    // of that size shows them: a part drawn where the whole would cost too much.
    int cells = 128;
};

// Width and height of a level picture: 128 cells and one pixel for the closing grid line.
int map_picture_side(int cell_size);
// The same for the options' cells (0 for a cell size or cell count they do not take).
int map_picture_side(const MapPictureOptions& o);

// Gets one band of the picture: `rows` rows from row y on, each map_picture_side pixels
// of kit colour numbers, one after the other. Returns 0 to stop the drawing.
using MapPictureBand = std::function<int(const uint8_t* pixels, int rows, int y)>;

// Draws the level lf's planes hold, band by band from the top, with the colours of
// ColourTable and the marks of draw_text_options' font (none without one), handing every
// band to `band`: what is shown is the options', whatever lf's view links say. Returns 0
// when cell_size lies outside 3..200, cells is not taken, or `band` returned 0; else 1.
int draw_map_picture(const LevelFile& lf, const MapPictureOptions& o, const MapPictureBand& band);
