/*
 * Turns wheel and middle-button events over the map into zooming, scrolling and panning. A middle
 * press stores the pointer, the cell and the view origin in pan; motion scrolls from that stored
 * origin, and release ends the drag. If the view never left its origin by a cell, the release
 * counts as a click and shows the pressed cell's code for the current edit plane.
 */
#include "editor/map_mouse.h"

#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/edit_mode.h"
#include "mapview/map_view.h"
#include "shell/input_state.h"

namespace {

// A middle-button press being dragged: where it began, and the origin then.
struct Pan {
    bool active = false;
    bool moved = false;
    int x = 0, y = 0;
    int column = 0, row = 0;  // the cell pressed on
    int first_column = 0, first_row = 0;
} pan;

// Rounds down for negative a too, for b above 0: floor_div(-1, 16) is -((1 + 15) / 16) = -1, where
// plain division gives 0. Cell steps thus stay equally wide on both sides of the press point.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int map_mouse_event(const InputState& in, int x, int y, int column, int row) {
    const gfx::Event& e = in.event;
    const int kind = in.kind();
    if (kind == gfx::EV_KEY && e.wheel) {
        if (e.shift_state & gfx::SHIFT_CTRL) {
            zoom_at(x, y, e.wheel > 0);
            return 1;
        }
        if (e.shift_state & (gfx::SHIFT_LEFT | gfx::SHIFT_RIGHT)) {
            scroll(e.wheel > 0 ? -1 : 1, 0, 0);
            return 1;
        }
        return 0;  // the designed one-step keys
    }
    if (kind == gfx::EV_MIDDLE_DOWN) {
        pan = Pan{true, false, x, y, column, row, map_view.first_column, map_view.first_row};
        return 1;
    }
    if (!pan.active) return 0;
    if (kind == gfx::EV_MOTION) {
        if (!(e.buttons & gfx::BUTTON_MIDDLE)) {
            pan.active = false;  // the release was lost (outside the window)
            return 0;
        }
        const int size = map_view.cell_size;
        const int dc = floor_div(pan.x - x, size), dr = floor_div(pan.y - y, size);
        if (dc || dr) pan.moved = true;
        // Counted from the origin at the press, not from the last motion, so rounding to whole
        // cells does not add up.
        scroll_to(pan.first_column + dc, pan.first_row + dr);
        return 1;
    }
    if (kind == gfx::EV_MIDDLE_UP) {
        pan.active = false;
        if (!pan.moved && open_file() && pan.column < MAP_SIDE && pan.row < MAP_SIDE) {
            const int plane = edit_plane();
            const CellCodes c = get_cell(*open_file(), pan.column, pan.row);
            show_single_code(plane - 1, plane == PLANE_WALL     ? c.wall
                                        : plane == PLANE_OBJECT ? c.object
                                                                : c.info);
        }
        return 1;
    }
    return 0;
}
