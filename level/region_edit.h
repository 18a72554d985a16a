// Region changes of the current level: each is one undo step holding only the cells it
// changed, marks the level changed (and used) and keeps the statistics. Each returns the
// number of cells changed (0: nothing changed and no step was made), or -1 when the planes
// hold no level (nothing is done then). Planes are numbered 0 wall, 1 object, 2 info.
// Info values are moved as they are: a value that names a cell keeps naming that cell.
#pragma once
#include <cstdint>

#include "level/level_file.h"
#include "level/region.h"

// Writes all three planes of the region with its top-left corner at (column, row); cells
// past the map's edge are left out.
int paste_region_into(LevelFile& lf, const Region& region, int column, int row);
// Fills `rect` of one plane with `code`, or only its outline (the rectangle's edge cells).
int fill_rect_in(LevelFile& lf, int plane, CellRect rect, uint16_t code, bool outline_only);
// Every cell of `from` within `rect` of one plane becomes `to`.
int replace_in(LevelFile& lf, int plane, CellRect rect, uint16_t from, uint16_t to);
// Mirrors the three planes of `rect` left to right (left_right) or top to bottom.
int flip_in(LevelFile& lf, CellRect rect, bool left_right);
// Turns the three planes of `rect` a quarter clockwise about its top-left corner: the
// turned cells take the rectangle's height as their width. The cells of `rect` the turned
// ones leave free become empty: `empty_wall` on the wall plane, 0 on the others. Returns
// -2, changing nothing, when the turned rectangle would reach past the map's edge;
// *turned is the turned rectangle otherwise.
int turn_in(LevelFile& lf, CellRect rect, uint16_t empty_wall, CellRect* turned);
