/*
 * Applies paste, fill, replace, flip and turn to the planes of the current level, each as a single
 * undo step. An operation checks that a level is loaded, settles its rectangle, and then sends its
 * writes through a Change, which filters out cells that already hold the new code and records the
 * others. Calling done() at the end is part of the job: it closes the step, marks the level and
 * refreshes the statistics. Moves within the map work from a copied region, so no cell is
 * overwritten before it has been read.
 */
#include "level/region_edit.h"

#include "level/edit_history.h"

namespace {

// Collects one change of the planes as one undo step.
struct Change {
    LevelFile& lf;
    int changed = 0;
    // Closes a step that may still be open, so that earlier edits do not merge with this change.
    explicit Change(LevelFile& l) : lf(l) { close_step(lf.history); }
    void write(int plane, int column, int row, uint16_t code) {
        const std::size_t i = std::size_t(row) * MAP_SIDE + std::size_t(column);
        uint16_t& cell = lf.planes[plane].cells[i];
        // Equal cells are neither recorded nor counted, so the history and the returned number
        // cover real changes only.
        if (cell == code) return;
        // Must come before the assignment, while `cell` still holds the old code that undo needs.
        record_cell(lf.history, plane, i, cell, code);
        cell = code;
        ++changed;
    }
    int done() {
        close_step(lf.history);
        // With nothing changed, the level keeps its unmodified state and the statistics stay valid
        // as they are.
        if (changed) {
            mark_modified(lf);
            recount(lf);
        }
        return changed;
    }
};

void write_region(Change& c, const Region& r, int column, int row) {
    // The loop runs over the clipped rectangle but subtracts the unclipped corner. Pasted at
    // column -2, map column 0 takes region column 2, and the region is never indexed outside its
    // size.
    const CellRect on_map = paste_rect(r, column, row);
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (int y = on_map.row; y < on_map.row + on_map.height; ++y)
            for (int x = on_map.column; x < on_map.column + on_map.width; ++x)
                c.write(p, x, y, r.at(p, x - column, y - row));
}

bool valid_plane(int plane) { return plane >= 0 && plane < PLANE_COUNT; }

}  // namespace

int paste_region_into(LevelFile& lf, const Region& region, int column, int row) {
    if (!lf.loaded) return -1;
    Change c(lf);
    write_region(c, region, column, row);
    return c.done();
}

int fill_rect_in(LevelFile& lf, int plane, CellRect rect, uint16_t code, bool outline_only) {
    if (!lf.loaded) return -1;
    rect = clip_to_map(rect);
    // Tested before the Change is made, so a call with nothing to do does not even close an open
    // step.
    if (!valid_plane(plane) || rect_empty(rect)) return 0;
    Change c(lf);
    const int right = rect.column + rect.width - 1, bottom = rect.row + rect.height - 1;
    // Each cell is visited once, so corners are not written twice. A rectangle one or two cells
    // wide is all outline.
    for (int y = rect.row; y <= bottom; ++y)
        for (int x = rect.column; x <= right; ++x)
            if (!outline_only || x == rect.column || x == right || y == rect.row || y == bottom)
                c.write(plane, x, y, code);
    return c.done();
}

int replace_in(LevelFile& lf, int plane, CellRect rect, uint16_t from, uint16_t to) {
    if (!lf.loaded) return -1;
    rect = clip_to_map(rect);
    if (!valid_plane(plane) || rect_empty(rect)) return 0;
    Change c(lf);
    // When `from` equals `to`, write() drops each match and the result is 0.
    for (int y = rect.row; y < rect.row + rect.height; ++y)
        for (int x = rect.column; x < rect.column + rect.width; ++x)
            if (lf.planes[plane].cells[std::size_t(y) * MAP_SIDE + x] == from) c.write(plane, x, y, to);
    return c.done();
}

int flip_in(LevelFile& lf, CellRect rect, bool left_right) {
    if (!lf.loaded) return -1;
    const Region r = copy_region(lf.planes, rect);
    if (region_empty(r)) return 0;
    // copy_region clipped only its own copy of the rectangle. Clipping again here makes the corner
    // match the region: a rectangle starting at column -3 is written back from column 0.
    rect = clip_to_map(rect);
    Change c(lf);
    write_region(c, left_right ? flipped_left_right(r) : flipped_top_bottom(r), rect.column, rect.row);
    return c.done();
}

int turn_in(LevelFile& lf, CellRect rect, uint16_t empty_wall, CellRect* turned) {
    if (!lf.loaded) return -1;
    rect = clip_to_map(rect);
    if (rect_empty(rect)) return 0;
    // Width and height change places, so each is tested against the other axis: column 120 with
    // height 10 would reach 130 on a map 128 wide.
    if (rect.column + rect.height > MAP_SIDE || rect.row + rect.width > MAP_SIDE) return -2;
    const Region r = turned_quarter(copy_region(lf.planes, rect));
    const CellRect to{rect.column, rect.row, r.width, r.height};
    Change c(lf);
    // The cells the turned region leaves free first, so that the step records each cell once.
    for (int y = rect.row; y < rect.row + rect.height; ++y)
        for (int x = rect.column; x < rect.column + rect.width; ++x) {
            // A rectangle 5 wide and 2 high turns into one 2 wide and 5 high, which leaves columns
            // 2 to 4 of both rows free, 6 cells in all.
            if (x < to.column + to.width && y < to.row + to.height) continue;
            c.write(0, x, y, empty_wall);
            c.write(1, x, y, 0);
            c.write(2, x, y, 0);
        }
    write_region(c, r, to.column, to.row);
    if (turned) *turned = to;
    return c.done();
}
