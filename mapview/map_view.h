// The map view: the current level drawn as 128 x 128 cells, its zoom and scroll, the cell
// writer and the position under the mouse.
#pragma once
#include <string>

#include "gfx/context.h"
#include "mapview/draw_options.h"

constexpr int MIN_CELL_SIZE = 3;
constexpr int MAX_CELL_SIZE = 200;

struct MapView {
    // The drawing area in screen coordinates, inclusive.
    int view_left = 0, view_top = 0, view_right = 0, view_bottom = 0;
    gfx::Context* context = nullptr;  // owned, over the drawing area
    int first_column = 0, first_row = 0;
    int cell_size = MIN_CELL_SIZE;
    int drawn_cell_size = MIN_CELL_SIZE;
    int scroll_step = 20;
    int level_number = 0;
    // What the view draws, given by its owner (the editor takes it from the Pref menu).
    MapDrawOptions options;
    int edit_unused = 1;  // menu check states: 2 on
    int grid_on = 2;
    // Bumped by every drawing of cells (a redraw, the single-code view, a cell write), so
    // that whatever is drawn over the view can tell that the pixels beneath it changed.
    unsigned draw_count = 0;
    // The cells of a find, marked over the cells: plane 0..2 and its code; -1 no find.
    int find_plane = -1;
    int find_code = 0;
};

// The one map view.
extern MapView map_view;

// The palette index the grid lines are drawn in.
constexpr int GRID_COLOUR = 12;

// Sets the view up over the map window (x1, y1)-(x2, y2), screen coordinates: the drawing
// area is inset 4 at left and top, 5 at right and bottom. Returns 0 when the kit gives no
// context (the view stays unusable).
int init_map_view(int x1, int x2, int y1, int y2);

// Stores the zoom and origin and draws the whole view; nothing while no file is open.
void redraw_map(int cell_size, int first_column, int first_row);
void redraw_map_current();

// Clears the view and draws only the cells of plane (0 wall, 1 object, 2 info) holding
// code, whatever the view's options say, without the grid.
void show_single_code(int plane, int code);

// Writes code into the current level's plane (1 wall, 2 object, 3 info) at (column, row),
// records it in the level's undo step, keeps the statistics and redraws the cell in the current context (the caller selects the
// view's). Nothing happens outside the map, with no file open, or while the planes hold no
// level.
void write_cell(int column, int row, int code, int plane);

// The map position under screen (x, y): 1 inside the drawing area (edges included), else 0
// with 0, 0. The position may lie past the map's end.
int cell_at(int x, int y, int* column, int* row);

// What the status panels show for the cell under screen (x, y).
struct CellStatus {
    int column = 0, row = 0;
    int wall = 0, object = 0, info = 0;
    std::string location;  // "%d,%d  0x%02x,0x%02x"
    std::string wall_text, object_text, info_text;
};
// Fills status for (x, y); 0 when no file is open or the position is outside the view or
// the map.
int cell_status(int x, int y, CellStatus* status);

// Fills the current context with ColourTable[colour_index].
void clear_view(int colour_index);

// Zoom and scroll, each followed by a full redraw (scroll only when the origin moved).
void zoom_in_at(int column, int row, int fast);
void zoom_out(int fast);
void zoom_step(int delta);  // +1 or -1
void zoom_scale(int up);
void fit_map();
// One zoom step in (in 1) or out at screen (x, y) inside the view, the cell under that
// point staying under it; a full redraw. Nothing at the size's end.
void zoom_at(int x, int y, int in);
// Makes (first_column, first_row) the origin, clamped to the map, and redraws when it
// moved. Returns 1 when it moved.
int scroll_to(int first_column, int first_row);
// dx, dy in -1, 0, 1. Returns 1 when the origin moved.
int scroll(int dx, int dy, int fast);
// The fast-scroll step for the current cell size.
void update_scroll_step();
