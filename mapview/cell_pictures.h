// Whole map cells drawn once per combination of codes, cell size and grid, for the map
// drawing at the larger cell sizes: a cell is then copied in one pass instead of being
// cleared, gridded and drawn layer by layer. The map tiles draw through them; nothing else
// needs to.
#pragma once

struct CellBox;
struct LevelFile;
struct MapDrawOptions;

// Draws the map area into the current context as the map tiles' full drawing does (the
// background, the grid when grid_colour >= 0, the cells of `cells` counted from
// (first_column, first_row) as `options` shows them, the area past the map's end), every cell the clip box shows
// copied from its kept picture. The map tiles must have been brought in step for size.
// Returns false, having drawn nothing, when the pictures cannot stand for the drawing (a
// cell size under 8, a cell whose drawing leaves its box, a clip box reaching left of or
// above the origin, or no memory for the drawing context). The pictures are its own; up
// to 8 MB of them are kept, more only by the cells one drawing shows.
bool draw_area_from_cell_pictures(const LevelFile& lf, const MapDrawOptions& options, int first_column,
                                  int first_row, const CellBox& cells, int size, int grid_colour);

// Frees every kept cell picture.
void drop_cell_pictures();
