// What the map view draws over its cells: the links of the level (an arrow from each
// switch to the cell it names, the level each exit leads to) and the marks of a find.
#pragma once
#include "level/level_file.h"
#include "mapview/cell_box.h"

// ColourTable indexes: a link, a link to nothing, a found cell's mark.
constexpr int LINK_COLOUR = 1, LINK_WARNING_COLOUR = 48, FIND_MARK_COLOUR = 155;

// Draws the links of lf's current level into the current context, the view's cell (0, 0)
// being map cell (first_column, first_row) of `size` pixels. Returns the links drawn. The
// links found are kept until the level changes (its change count, number, info plane or
// the levels the file uses).
int draw_links(const LevelFile& lf, int first_column, int first_row, int size);
// Forgets the links kept: for a change of the wall or object plane that did not count.
void drop_kept_links();

// The mark of a found cell at view cell (view_column, view_row).
void draw_find_mark(int view_column, int view_row, int size);
// The marks of every cell of `plane` (0..2) holding `code` among the map cells `shown`, the
// view's first cell at (first_column, first_row).
void draw_find_marks(const LevelFile& lf, int plane, int code, int first_column, int first_row,
                     const CellBox& shown, int size);
