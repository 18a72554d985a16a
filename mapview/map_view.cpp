/*
 * Keeps the zoom, origin and drawing context of the map in the shared map_view and turns them into
 * pixels, cell writes and position lookups. The zoom and scroll functions only change the size or
 * origin there and then pass through redraw_map, which clamps both, draws cells, find marks and
 * links in that order, and records the drawn size. Single-cell drawing and mouse lookups use that
 * recorded size, so they match what is on screen. init_map_view has to succeed before anything
 * draws, and redraws do nothing while no file is open.
 */
#include "mapview/map_view.h"

#include <algorithm>
#include <cstdio>

#include "defs/definitions.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "level/cell_links.h"
#include "level/level_counts.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/cell_figures.h"
#include "mapview/map_overlays.h"
#include "mapview/map_tiles.h"
#include "mapview/tile_symbols.h"
#include "resources/colour_table.h"
#include "shell/commands.h"
#include "ui/menu_items.h"

MapView map_view;

namespace {

// The cells of view context c that drawing may reach, from origin (fc, fr). Cells further
// out are clipped away entirely, so leaving them out changes no pixel.

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The clip box is moved into view coordinates, widened by the spill and divided into cells. The
// low side takes one cell more, because neighbouring cells meet at a grid line: with size 10,
// spill 0 and x1 = 25 it starts at view cell (25 - 10) / 10 = 1. An empty clip box gives the
// default CellBox.
CellBox visible_cells(const gfx::Context* c, int fc, int fr, int size) {
    const int spill = cell_spill(size);
    const int x1 = c->clip_x1 - c->x_offset, x2 = c->clip_x2 - c->x_offset;
    const int y1 = c->clip_y1 - c->y_offset, y2 = c->clip_y2 - c->y_offset;
    CellBox r;
    if (x1 > x2 || y1 > y2) return r;
    r.c1 = fc + std::max(0, floor_div(x1 - size - spill, size));
    r.r1 = fr + std::max(0, floor_div(y1 - size - spill, size));
    // The division must round down, not towards zero: with size 10, x2 + spill = -1 gives cell -1,
    // so c2 falls below c1 and nothing is drawn, where plain division would give cell 0.
    r.c2 = std::min(MAP_SIDE - 1, fc + floor_div(x2 + spill, size));
    r.r2 = std::min(MAP_SIDE - 1, fr + floor_div(y2 + spill, size));
    return r;
}

// One cell drawn again over its background, as a redraw draws it (the links are drawn over
// whole redraws only), with its find mark.
void draw_one_cell(const LevelFile& lf, int column, int row, int vc, int vr, int size) {
    MapDrawOptions cells = map_view.options;
    cells.links = false;
    if (map_tiles_enabled) draw_cell_from_tiles(lf, cells, column, row, vc, vr, size);
    else draw_cell_direct(lf, cells, column, row, vc, vr, size);
    // The plane is range-checked before it indexes lf.planes. The mark comes after the cell, since
    // it lies on top of it.
    if (map_view.find_plane >= 0 && map_view.find_plane < PLANE_COUNT &&
        lf.planes[map_view.find_plane].cells[row * MAP_SIDE + column] == map_view.find_code)
        draw_find_mark(vc, vr, size);
}

}  // namespace

// The parameters come as both x values, then both y values. On failure the context is null and the
// drawing area is already changed, while size, origin and grid state keep their former values.
int init_map_view(int x1, int x2, int y1, int y2) {
    MapView& v = map_view;
    v.view_left = x1 + 4;
    v.view_top = y1 + 4;
    v.view_right = x2 - 5;
    v.view_bottom = y2 - 5;
    // The former context is released first, so setting the view up again does not leak it.
    gfx::destroy_context(v.context);
    v.context = gfx::create_subcontext(v.view_left, v.view_top, v.view_right, v.view_bottom, nullptr);
    if (!v.context) return 0;
    v.cell_size = v.drawn_cell_size = MIN_CELL_SIZE;
    v.scroll_step = 20;
    v.first_column = v.first_row = 0;
    v.level_number = 0;
    v.grid_on = menu_check(COMMAND_GRID);
    v.edit_unused = menu_check(COMMAND_EDIT_UNUSED);
    return 1;
}

// The new context is made before the old one is destroyed, so a failure returns 0 with the view
// still usable at its old width.
int set_map_view_right(int view_right) {
    MapView& v = map_view;
    gfx::Context* c = gfx::create_subcontext(v.view_left, v.view_top, view_right, v.view_bottom, nullptr);
    if (!c) return 0;
    gfx::destroy_context(v.context);
    v.context = c;
    v.view_right = view_right;
    redraw_map_current();
    return 1;
}

// An origin outside the map is clamped to 0..127 here, so callers may pass one that overshoots.
// With no file open the function returns before storing anything.
void redraw_map(int cell_size, int first_column, int first_row) {
    LevelFile* open = open_file();
    if (!open) return;
    LevelFile& lf = *open;
    // Must run before lf.grid is read below, which decides whether the grid is drawn. Only menu
    // state 2 counts as on.
    set_grid(lf, map_view.grid_on == 2 ? 1 : 0);
    // A zero size would divide by zero in every position lookup.
    map_view.cell_size = std::max(cell_size, 1);
    map_view.first_column = std::clamp(first_column, 0, MAP_SIDE - 1);
    map_view.first_row = std::clamp(first_row, 0, MAP_SIDE - 1);
    // From here on lookups and single-cell drawing use this size. It is set together with the
    // drawing, because cell_size can change before a redraw happens.
    map_view.drawn_cell_size = map_view.cell_size;
    ++map_view.draw_count;
    const int size = map_view.cell_size, fc = map_view.first_column, fr = map_view.first_row;

    // The links are drawn over the cells, which are drawn (and kept) the same either way.
    MapDrawOptions cells = map_view.options;
    cells.links = false;

    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    // At small cell sizes the view is a copy from the picture of the whole map.
    if (!map_tiles_enabled ||
        !draw_map_from_picture(lf, cells, fc, fr, size, lf.grid ? GRID_COLOUR : -1, true)) {
        // Without tiles every cell is drawn, from the origin to the map's end.
        const CellBox shown = map_tiles_enabled ? visible_cells(map_view.context, fc, fr, size)
                                                : CellBox{fc, fr, MAP_SIDE - 1, MAP_SIDE - 1};
        draw_map_area(lf, cells, fc, fr, shown, size, lf.grid ? GRID_COLOUR : -1, !map_tiles_enabled);
    }
    // The marks go over finished cells; drawn earlier, the cells would cover them.
    if (map_view.find_plane >= 0)
        draw_find_marks(lf, map_view.find_plane, map_view.find_code, fc, fr,
                        visible_cells(map_view.context, fc, fr, size), size);
    if (map_view.options.links) draw_links(lf, fc, fr, size);
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

void redraw_map_current() { redraw_map(map_view.cell_size, map_view.first_column, map_view.first_row); }

// Size and origin stay as last drawn, so the next redraw_map brings the full view back at the same
// place.
void show_single_code(int plane, int code) {
    const LevelFile* open = open_file();
    if (!open) return;
    const LevelFile& lf = *open;
    const int size = std::max(map_view.drawn_cell_size, 1);
    const int fc = map_view.first_column, fr = map_view.first_row;
    ++map_view.draw_count;
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    gfx::clear_context(ColourTable[0]);
    // Code 0 or a plane outside the map's planes leaves the view just cleared.
    if (code != 0 && plane >= 0 && plane < PLANE_COUNT) {
        const CellBox v = map_tiles_enabled ? visible_cells(map_view.context, fc, fr, size)
                                            : CellBox{fc, fr, MAP_SIDE - 1, MAP_SIDE - 1};
        for (int r = v.r1; r <= v.r2; ++r)
            for (int c = v.c1; c <= v.c2; ++c)
                if (lf.planes[plane].cells[r * MAP_SIDE + c] == code)
                    draw_plane_direct(lf, plane, c, r, c - fc, r - fr, size);
    }
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

// The plane is counted from 1 here but from 0 in lf.planes and in the undo record, hence each
// plane - 1 below. All checks come before the first change, so a refused write leaves pixels,
// counts and history alone.
void write_cell(int column, int row, int code, int plane) {
    if (column < 0 || row < 0 || column >= MAP_SIDE || row >= MAP_SIDE) return;
    LevelFile* open = open_file();
    if (plane < 1 || plane > 3 || !open) return;
    LevelFile& lf = *open;
    // Planes that belong to no level must not be stored as one.
    if (!mark_modified(lf)) return;

    const int size = std::max(map_view.drawn_cell_size, 1);
    const int vc = column - map_view.first_column, vr = row - map_view.first_row;
    ++map_view.draw_count;
    // Clears the cell's box first. Marks are ORed onto the cell, so pixels of the old code would
    // otherwise mix with the new ones.
    draw_symbol(1, vc, vr, 0, 0, size);

    // Only the low 16 bits are kept: 0x10005 is stored, counted and recorded as 5.
    const uint16_t value = static_cast<uint16_t>(code);
    // This is a reference into the plane, so it yields the old code until the assignment below.
    // Counting and the undo record both need that old code and must stay ahead of it.
    uint16_t& cell = lf.planes[plane - 1].cells[row * MAP_SIDE + column];
    // An info value past the counted ones is only stored: the old value stays counted.
    if (plane != 3 || value < COUNTED_INFO_VALUES) {
        count_code(lf, plane, cell, counted_kind(plane, cell), -1);
        count_code(lf, plane, value, counted_kind(plane, value), 1);
    }
    record_cell(lf.history, plane - 1, std::size_t(row) * MAP_SIDE + std::size_t(column), cell, value);
    // Stored before drawing, because draw_one_cell reads the code back from the plane.
    cell = value;

    draw_one_cell(lf, column, row, vc, vr, size);
}

// Draws a cell from its stored codes without changing them. Unlike write_cell it selects the
// view's context itself and leaves no context selected afterwards.
void draw_map_cell(int column, int row) {
    const LevelFile* lf = open_file();
    if (!lf || column < 0 || row < 0 || column >= MAP_SIDE || row >= MAP_SIDE) return;
    const int size = std::max(map_view.drawn_cell_size, 1);
    const int vc = column - map_view.first_column, vr = row - map_view.first_row;
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    draw_symbol(1, vc, vr, 0, 0, size);
    draw_one_cell(*lf, column, row, vc, vr, size);
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

int cell_at(int x, int y, int* column, int* row) {
    *column = 0;
    *row = 0;
    if (x < map_view.view_left || x > map_view.view_right || y < map_view.view_top ||
        y > map_view.view_bottom)
        return 0;
    // With view_left 4, size 10 and first_column 5, x = 37 gives 33 / 10 + 5 = column 8. The
    // bounds check above keeps the dividend from being negative.
    const int size = std::max(map_view.drawn_cell_size, 1);
    *column = (x - map_view.view_left) / size + map_view.first_column;
    *row = (y - map_view.view_top) / size + map_view.first_row;
    return 1;
}

// cell_at accepts positions past the map's end; cell_status_at then rejects them.
int cell_status(int x, int y, CellStatus* status) {
    int column = 0, row = 0;
    if (!cell_at(x, y, &column, &row)) return 0;
    return cell_status_at(column, row, status);
}

// On a 0 return status is left untouched.
int cell_status_at(int column, int row, CellStatus* status) {
    const LevelFile* open = open_file();
    if (!open || column < 0 || row < 0 || column >= MAP_SIDE || row >= MAP_SIDE) return 0;
    const CellCodes codes = get_cell(*open, column, row);
    status->column = column;
    status->row = row;
    status->wall = codes.wall;
    status->object = codes.object;
    status->info = codes.info;
    char text[64];
    // Column 12, row 100 reads "12,100  0x0c,0x64".
    std::snprintf(text, sizeof text, "%d,%d  0x%02x,0x%02x", column, row, column, row);
    status->location = text;
    // Each code is compared with its table's limit before it is used as an index, since a level
    // can hold codes without a definition.
    status->wall_text = codes.wall < MAP_DEFINITION_COUNT ? map_definitions[codes.wall].description
                                                          : "Undefine Map Information";
    status->object_text = codes.object < OBJECT_DEFINITION_COUNT
                              ? object_definitions[codes.object].description
                              : "Undefine Obj Information";
    status->info_text = codes.info > LAST_DRAWN_INFO_VALUE ? "Undefine LHV Information"
                                                           : info_definitions[codes.info].description;
    // With the links shown the info row names where the value leads.
    CellLink link;
    if (map_view.options.links && cell_link(*open, column, row, &link)) status->info_text = link_text(link);
    return 1;
}

// The mask keeps the index in 0..255, so -1 selects entry 255.
void clear_view(int colour_index) { gfx::clear_context(ColourTable[colour_index & 0xff]); }

void zoom_in_at(int column, int row, int fast) {
    MapView& v = map_view;
    if (v.cell_size > MAX_CELL_SIZE - 1) return;
    // A fast step adds half the size, 10 to 15, and stops at MAX_CELL_SIZE.
    v.cell_size = std::min(v.cell_size + (fast ? v.cell_size / 2 : 1), MAX_CELL_SIZE);
    const int w = v.view_right / v.cell_size, h = v.view_bottom / v.cell_size;
    // Puts the cell about halfway across: view_right 635 and size 20 give w = 31, so column 50
    // makes the origin 50 - 15 = 35.
    v.first_column = std::max(column - w / 2, 0);
    v.first_row = std::max(row - h / 2, 0);
    redraw_map_current();
    // Moves the pointer to the middle of the same cell at its new place, so repeated zooming stays
    // on it.
    gfx::mouse_warp((column - v.first_column) * v.cell_size + v.view_left + v.cell_size / 2,
                    (row - v.first_row) * v.cell_size + v.view_top + v.cell_size / 2);
}

// Keeps the middle of the view in place by moving the origin back by the growth in half the
// visible cells. If the edges add up to 640, going from size 20 to 10 raises that half from 16 to
// 32, so origin 40 becomes 24 and column 56 stays central. An origin stopped at 0 shifts the
// centre instead.
void zoom_out(int fast) {
    MapView& v = map_view;
    if (v.cell_size <= MIN_CELL_SIZE) return;
    const int a = ((v.view_left + v.view_right) / v.cell_size) / 2;
    const int b = ((v.view_top + v.view_bottom) / v.cell_size) / 2;
    v.cell_size -= fast ? v.cell_size / 2 : 1;
    // Size 4 halves to 2 and is raised to 3 here, before the new cell counts are taken from it.
    if (v.cell_size <= 2) v.cell_size = MIN_CELL_SIZE;
    const int a2 = ((v.view_left + v.view_right) / v.cell_size) / 2;
    const int b2 = ((v.view_top + v.view_bottom) / v.cell_size) / 2;
    v.first_column = std::max(v.first_column - (a2 - a), 0);
    v.first_row = std::max(v.first_row - (b2 - b), 0);
    redraw_map_current();
    gfx::mouse_warp(a2 * v.cell_size + v.view_left + v.cell_size / 2,
                    b2 * v.cell_size + v.view_top + v.cell_size / 2);
}

// Only the sign of delta matters. The origin is kept, and the view is redrawn even when the size
// is already at its end.
void zoom_step(int delta) {
    MapView& v = map_view;
    if (delta > 0 && v.cell_size <= MAX_CELL_SIZE - 1) v.cell_size = std::min(v.cell_size + 1, MAX_CELL_SIZE);
    else if (delta < 0 && v.cell_size >= 4) v.cell_size = std::max(v.cell_size - 1, MIN_CELL_SIZE);
    redraw_map_current();
}

void zoom_scale(int up) {
    MapView& v = map_view;
    if (up) {
        if (v.cell_size <= MAX_CELL_SIZE - 1)
            v.cell_size = std::min(v.cell_size + v.cell_size / 2, MAX_CELL_SIZE);
    } else if (v.cell_size >= 4) {
        // Halving rounds up, so it does not exactly undo a step up: 10 grows to 15, which shrinks
        // to 8.
        v.cell_size -= v.cell_size / 2;
        if (v.cell_size <= 2) v.cell_size = MIN_CELL_SIZE;
    }
    redraw_map_current();
}

void fit_map() {
    MapView& v = map_view;
    // No lower bound but 1: a view under 128 pixels would otherwise give size 0.
    v.cell_size = std::max((v.view_bottom - v.view_top) / MAP_SIDE, 1);
    v.first_column = v.first_row = 0;
    redraw_map_current();
}

namespace {

// Moves one origin coordinate by the sign of d and tells whether it moved, so that a scroll
// against the edge costs no redraw. Fast steps are cut at the map's ends: 120 with step 20 becomes
// 127.
bool scroll_axis(int& origin, int d, int fast, int step) {
    if (d < 0 && origin >= 1) {
        origin = fast ? std::max(origin - step, 0) : origin - 1;
        return true;
    }
    if (d > 0 && origin <= MAP_SIDE - 2) {
        origin = fast ? std::min(origin + step, MAP_SIDE - 1) : origin + 1;
        return true;
    }
    return false;
}

}  // namespace

void zoom_at(int x, int y, int in) {
    MapView& v = map_view;
    const int size = v.cell_size;
    // A quarter a notch, at least one pixel: the whole range is some twenty notches.
    const int next = in ? std::min(size + std::max(size / 4, 1), MAX_CELL_SIZE)
                        : std::max(size - std::max(size / 5, 1), MIN_CELL_SIZE);
    if (next == size) return;
    const int dx = x - v.view_left, dy = y - v.view_top;
    // The cell under the point is found with the old size, then the origin is set so that the new
    // size puts it there again. With dx = 100, origin 10 and size 20 to 25, column 15 gives origin
    // 15 - 4 = 11, and 11 + 4 is 15 again. Clamping at the map's edge can shift it.
    const int column = v.first_column + dx / size, row = v.first_row + dy / size;
    v.cell_size = next;
    v.first_column = std::clamp(column - dx / next, 0, MAP_SIDE - 1);
    v.first_row = std::clamp(row - dy / next, 0, MAP_SIDE - 1);
    redraw_map_current();
}

int scroll_to(int first_column, int first_row) {
    MapView& v = map_view;
    // Clamped before the comparison, so a request beyond the edge while already there counts as no
    // move.
    first_column = std::clamp(first_column, 0, MAP_SIDE - 1);
    first_row = std::clamp(first_row, 0, MAP_SIDE - 1);
    if (first_column == v.first_column && first_row == v.first_row) return 0;
    v.first_column = first_column;
    v.first_row = first_row;
    redraw_map_current();
    return 1;
}

int scroll(int dx, int dy, int fast) {
    MapView& v = map_view;
    // Both axes are tried before the test, so a diagonal scroll still slides along one axis when
    // the other is at its end, with a single redraw.
    const bool moved_x = scroll_axis(v.first_column, dx, fast, v.scroll_step);
    const bool moved_y = scroll_axis(v.first_row, dy, fast, v.scroll_step);
    if (!moved_x && !moved_y) return 0;
    redraw_map_current();
    return 1;
}

// Larger cells get a smaller step, since fewer of them fit the view. Sizes 1 and 2 leave the step
// as it was. The zoom functions do not call this, so fast scrolling keeps the former step until it
// runs.
void update_scroll_step() {
    const int s = map_view.cell_size;
    if (s > 100) map_view.scroll_step = 3;
    else if (s > 15) map_view.scroll_step = 5;
    else if (s > 10) map_view.scroll_step = 10;
    else if (s > 7) map_view.scroll_step = 15;
    else if (s > 2) map_view.scroll_step = 20;
}
