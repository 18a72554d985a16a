// The kit's shared state, for the kit's own modules and the displays. Editor code uses
// the public headers instead.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/event.h"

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

    // Main-loop passes the last poll stands for (see last_poll_passes in event.h).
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

// A display shows the kit's screen and feeds its queue. Both displays fill one of these.
struct DisplayOps {
    const char* name = "";
    // A person watches it: screens that report and then end wait for them.
    bool watched = false;
    bool (*open)() = nullptr;
    void (*close)() = nullptr;
    // The mode (size or text/graphics) changed.
    void (*mode_changed)() = nullptr;
    // Moves pending input into the queue. `waiting` is true when the caller blocks until an
    // event arrives; a display may then sleep, for a short slice only (callers loop), so
    // that a quit request or a change of the frame is seen. When it has nothing left to
    // deliver, ever (the headless script ran out), the display ends the program itself.
    void (*pump)(bool waiting) = nullptr;
    // Called by polls that found nothing pending, so an idle loop costs little: a nap until
    // input arrives or a frame falls due, of at most IDLE_NAP_MS. Returns the main-loop
    // passes the poll stands for (1 when it did not sleep), so that work counted in passes
    // keeps its pace in time.
    int (*idle)() = nullptr;
    // Shows the frame if it changed since the last present, at most once per display
    // refresh; a change held back is shown by a later pump, idle or sleep.
    void (*present)() = nullptr;
    void (*tone)(int hz) = nullptr;  // 0 = off; silent when there is no sound device
    // The kit has already moved its own position; the display moves the pointer to match
    // (the SDL display only while the pointer is over its window).
    void (*warp)(int x, int y) = nullptr;
    // The shape, the cursor mode or the mouse's on/off state changed. Hide and show only
    // bump cursor_serial (they come with every drawing); the display reads that itself.
    void (*cursor_changed)() = nullptr;
    void (*limits_changed)() = nullptr;
    // Sleeps ms milliseconds while staying live: input arriving meanwhile is queued.
    void (*sleep)(int ms) = nullptr;
    int32_t (*ticks)() = nullptr;
    void (*title)(const char* text) = nullptr;  // the window's title, where there is one
    // The desktop clipboard's text: put returns false when the desktop refused it; get
    // returns false when it holds no text (or cannot be read), else true and *text.
    bool (*put_clipboard)(const std::string& text) = nullptr;
    bool (*get_clipboard)(std::string* text) = nullptr;
};

// The longest sleep of an idle poll, and the time one main-loop pass stands for: an idle
// editor wakes about 20 times a second, and each wake counts as the passes the loop made
// in that time when it napped 2 ms a pass (some 450 a second, 4011 in under ten seconds).
constexpr int IDLE_NAP_MS = 50;
constexpr int PASS_MS = 2;

const DisplayOps& sdl_display();
const DisplayOps& headless_display();
// The display in use (the headless one until open_display chose).
const DisplayOps& display();

}  // namespace gfx
