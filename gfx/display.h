// What a display does for the kit, and which display is in use: for the kit's own modules
// and the displays. Editor code uses the public headers instead.
#pragma once
#include <cstdint>
#include <string>

namespace gfx {

// A display shows the kit's screen and feeds its queue. Each display fills one of these.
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

// The display in use: until open_display chose one (unit tests), the null display, which
// shows nothing and gets no input but what a test pushes.
const DisplayOps& display();
const DisplayOps& null_display();
// Makes ops the display in use; null: the null display again.
void set_display(const DisplayOps* ops);

// The display in a window that PLANDEX_DISPLAY=sdl names, where the program links one
// (gfx/sdl/sdl_display.h); null otherwise. The kit keeps the pointer, not a copy.
const DisplayOps* window_display();
void set_window_display(const DisplayOps* ops);

}  // namespace gfx
