// How the map view draws the layers of its cells: directly with the symbol routines, or
// from tiles recorded once per code, layer variant and cell size and then copied row by
// row. Both give the same pixels; the tiles are what makes a full redraw cheap.
#pragma once
#include "mapview/cell_box.h"

struct LevelFile;
struct MapDrawOptions;

// Draws map cell (column, row) of lf at view cell (view_column, view_row) of the current
// context directly: wall, object and info layer, as `options` says.
void draw_cell_direct(const LevelFile& lf, const MapDrawOptions& options, int column, int row,
                      int view_column, int view_row, int size);
// One plane (0 wall, 1 object, 2 info) of a cell, directly, a floor's symbols included:
// the single-code view.
void draw_plane_direct(const LevelFile& lf, int plane, int column, int row, int view_column, int view_row,
                       int size);

// The map area's drawing into the current context, the one way every view of the map is
// drawn: the background (ColourTable[0]), the grid from (first_column, first_row) when
// grid_colour >= 0, then what `options` shows of the cells of `cells`, each at its view
// cell counted from the origin, from tiles (as draw_cells_from_tiles) or, with direct, each by draw_cell_direct.
// From cell size 8, when no cell's drawing leaves its box, the same pixels come from whole
// cells kept once per combination of codes (8 MB of them at most, more only by the cells
// one drawing shows).
void draw_map_area(const LevelFile& lf, const MapDrawOptions& options, int first_column, int first_row,
                   const CellBox& cells, int size, int grid_colour, bool direct = false);

// Pixels beyond its own box that drawing a cell of this size may reach (a mark's
// character can be wider than the cell).
int cell_spill(int size);

// Draws the map cells (c1..c2) x (r1..r2), row by row, each at its view cell counted from
// (first_column, first_row), from tiles: the same pixels draw_cell_direct gives, cell by
// cell in the same order. Tiles are made when first needed and thrown away when the cell
// size, the floor option, the colour table, the drawing font or a definition they came
// from changed.
void draw_cells_from_tiles(const LevelFile& lf, const MapDrawOptions& options, int first_column,
                           int first_row, int c1, int r1, int c2, int r2, int size);

// One cell the same way, for the cell writer: only the tiles it uses are checked against
// the definitions, so a single cell costs little more than copying its tiles.
void draw_cell_from_tiles(const LevelFile& lf, const MapDrawOptions& options, int column, int row,
                          int view_column, int view_row, int size);

// Draws the whole map view into the current context (background, the grid when
// grid_colour >= 0, what `options` shows of every cell seen from (first_column,
// first_row)) by copying from a picture
// of the whole map kept at cell sizes up to 16: the same pixels as clearing, drawing the
// grid and then the cells from tiles. The picture follows the planes, the options,
// the tiles and the pattern phase by itself (a few are kept, one per phase seen). Returns
// 0, having drawn nothing, when it cannot stand for the view (a larger cell size, or a cell
// whose drawing leaves its box). Lazily, when the view shows under half the map, a
// picture that must be drawn afresh (after a change of what the drawing depends on, or of
// many cells) is drawn only by the second call that needs it: the first returns 0, so that
// one redraw after a change costs only the cells the view shows.
int draw_map_from_picture(const LevelFile& lf, const MapDrawOptions& options, int first_column, int first_row,
                          int size, int grid_colour, bool lazily = false);

// Frees every tile, the map pictures and the kept cells.
void drop_map_tiles();

// 1 (the default): the map view draws from tiles; 0: it draws every cell directly, from
// the origin to the map's end, as a reference for tests and benchmarks.
extern int map_tiles_enabled;
