// A region: the three planes of a rectangle of cells, cut out of a level, changed on its
// own (flips, quarter turns) and written back; fills, outlines and replacements within a
// rectangle of one plane; and the region's text form for the desktop clipboard.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "level/map_plane.h"

// A rectangle of map cells; width or height 0 means no cells.
struct CellRect {
    int column = 0, row = 0, width = 0, height = 0;
};

// The rectangle between two cells, both included, in any order, cut to the map; empty
// when it lies wholly outside.
CellRect rect_between(int column_1, int row_1, int column_2, int row_2);
// `r` cut to the map (empty when nothing of it lies on the map).
CellRect clip_to_map(CellRect r);
bool rect_empty(const CellRect& r);

struct Region {
    int width = 0, height = 0;  // 0 x 0: the empty region
    // Per plane (wall, object, info) width * height codes, row after row.
    std::vector<uint16_t> cells[PLANE_COUNT];
    uint16_t at(int plane, int x, int y) const { return cells[plane][std::size_t(y) * width + x]; }
};

constexpr int REGION_MAX_SIDE = MAP_SIDE;

bool region_empty(const Region& r);
// The three planes' cells of `rect` (cut to the map); the empty region when none is left.
Region copy_region(const MapPlane* planes, CellRect rect);
// The cells a paste with its top-left corner at (column, row) writes: the part on the map.
CellRect paste_rect(const Region& r, int column, int row);

// The region mirrored left to right, top to bottom, and turned a quarter clockwise
// (width and height swap).
Region flipped_left_right(const Region& r);
Region flipped_top_bottom(const Region& r);
Region turned_quarter(const Region& r);

// The text form: a line "plandex-region W H", then H rows of W hexadecimal numbers for
// the wall plane, the object plane and the info plane in turn, a blank line between
// planes. An empty region gives an empty text.
std::string region_text(const Region& r);

// What parse_region_text found.
constexpr int REGION_TEXT_OK = 1;       // a region, in *out
constexpr int REGION_TEXT_OTHER = 0;    // text of another kind (not the region form)
constexpr int REGION_TEXT_DAMAGED = 2;  // the region form, but unusable; *why says why
// Reads the text form from untrusted text. *out is changed only on REGION_TEXT_OK.
int parse_region_text(std::string_view text, Region* out, std::string* why);
// Longest text parse_region_text reads; a longer one is damaged.
constexpr std::size_t REGION_TEXT_LIMIT = std::size_t(4) << 20;
