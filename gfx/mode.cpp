/*
 * Opens and closes displays, switches screen modes and keeps the window title. A display is picked
 * from the environment and installed only once it has opened; mode and title changes then reach it
 * through display(). A mode change rewrites the shared kit state first and notifies the display
 * last, so the new sizes are already in place.
 */
#include "gfx/mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/colour.h"
#include "gfx/display.h"
#include "gfx/headless_display.h"
#include "gfx/kit_state.h"
#include "gfx/text_screen.h"

namespace gfx {

namespace {

std::string title = "Plandex";

}  // namespace

int open_display() {
    const char* choice = std::getenv("PLANDEX_DISPLAY");
    std::string name = choice && *choice ? choice : "sdl";
    const DisplayOps* ops = nullptr;
    if (name == "sdl") {
        ops = window_display();
        if (!ops) {
            std::fprintf(stderr,
                         "this program has no window display: run it with PLANDEX_DISPLAY=headless\n");
            return 0;
        }
    } else if (name == "headless") {
        ops = &headless_display();
    }
    if (!ops) {
        std::fprintf(stderr, "PLANDEX_DISPLAY must be \"sdl\" or \"headless\", not \"%s\"\n", name.c_str());
        return 0;
    }
    // A failed open leaves the display installed until now in place.
    if (!ops->open()) return 0;
    set_display(ops);  // a title set before this is already the new window's (window_title)
    display().mode_changed();
    return 1;
}

void close_display() {
    if (&display() == &null_display()) return;
    display().tone(0);
    display().close();
    set_display(nullptr);
}

int set_mode(int kind, int width, int height, int colours) {
    KitState& k = kit();
    if (kind == MODE_TEXT) {
        k.text_mode = true;
        text_clear();
        display().mode_changed();
        return 1;
    }
    // All checks come before the first write, so a refused mode leaves the kit state untouched.
    if (kind != MODE_GRAPHICS || colours != 256) return 0;
    const bool known = (width == 640 && height == 480) || (width == 800 && height == 600) ||
                       (width == 1024 && height == 768);
    if (!known) return 0;
    k.text_mode = false;
    k.screen_frame.width = width;
    k.screen_frame.height = height;
    k.screen_frame.pixels.assign(static_cast<size_t>(width) * height, 0);
    Context& s = k.screen_context;
    s.frame = &k.screen_frame;
    s.x_offset = s.y_offset = 0;
    s.width = width;
    s.height = height;
    s.clip_x1 = s.clip_y1 = 0;
    // Clip edges are inclusive: a width of 640 gives 0 to 639.
    s.clip_x2 = width - 1;
    s.clip_y2 = height - 1;
    k.current = nullptr;
    reset_colours();
    k.limit_x1 = k.limit_y1 = 0;
    k.limit_x2 = width - 1;
    k.limit_y2 = height - 1;
    // Needs the new limits set first: a pointer at x 900 moves to 639 when the width becomes 640.
    clamp_to_limits(&k.mouse_x, &k.mouse_y);
    ++k.screen_serial;
    display().mode_changed();
    return 1;
}


void set_window_title(const std::string& text) {
    if (text == title) return;
    title = text;
    // The pointer is into the stored title, so the next change may invalidate it.
    display().title(title.c_str());
}

const std::string& window_title() { return title; }

}  // namespace gfx
