// The kit's shared state, for the kit's own modules and the displays. Editor code uses
// the public headers instead.
#pragma once
#include <cstdint>
#include <deque>

#include "gfx/cursor_shape.h"
#include "gfx/event_record.h"
#include "gfx/frame.h"
#include "gfx/rgb.h"

namespace gfx {

struct KitState {
    Frame screen_frame;
    Context screen_context;
    Context* current = nullptr;
    bool text_mode = true;

    Rgb palette[256];
    bool slot_used[256] = {};
    uint64_t palette_serial = 0;  // bumped when a slot's colour changes

    // Bumped by every drawing operation that may have touched the screen frame; the
    // display presents when it differs from what it last showed.
    uint64_t screen_serial = 0;

    std::deque<Event> queue;
    bool queue_active = false;
    bool quit_requested = false;
    int mouse_x = 0, mouse_y = 0, buttons = 0, shift_state = 0;
    bool mouse_on = false;
    int limit_x1 = 0, limit_y1 = 0, limit_x2 = 0, limit_y2 = 0;
    // Limits of mouse_confine_while_held: the ones before, put back when no button is held.
    bool held_limits = false;
    int free_x1 = 0, free_y1 = 0, free_x2 = 0, free_y2 = 0;
    Cursor cursor;  // the active shape
    Cursor default_cursor;
    uint64_t cursor_serial = 0;  // bumped when the shape changes
    int hide_count = 0;
    int cursor_mode = CURSOR_NORMAL;
    int cursor_mode_x = 0, cursor_mode_y = 0, cursor_mode_x2 = 0, cursor_mode_y2 = 0;
    int cursor_mode_colour = 0;

    // Text screen, 80 x 25 characters, with its cursor.
    char text_cells[25][80] = {};
    int text_row = 0, text_column = 0;
    uint64_t text_serial = 0;

    // Main-loop passes the last poll stands for (see last_poll_passes in gfx/event.h).
    int poll_passes = 1;

    KitState();
};

// Inline, so that the primitives reach the state without a call each.
inline KitState& kit() {
    static KitState state;
    return state;
}

// Clamps a position to the mouse limits.
void clamp_to_limits(int* x, int* y);

}  // namespace gfx
