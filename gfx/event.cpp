/*
 * Queues input for the program and keeps the pointer's position, limits and cursor shape, all in
 * the shared kit state. The display's pump fills the queue and next_event drains it, waiting or
 * giving an idle event when nothing wanted is there. Position, limit and shape changes are stored
 * before the display's hook is called, so a hook that reads them sees the new values.
 */
#include "gfx/event.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/display.h"
#include "gfx/key_codes.h"
#include "gfx/kit_state.h"
#include "gfx/system.h"

namespace gfx {

namespace {

// The environment is read once, at the first call; unset, empty or "0" means off.
bool trace_keys() {
    static const bool on = [] {
        const char* v = std::getenv("PLANDEX_TRACE_KEYS");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

// The kit's default arrow, 12 x 16: 1 = foreground, 2 = outline.
const char* const arrow_rows[16] = {
    "2...........", "22..........", "212.........", "2112........", "21112.......", "211112......",
    "2111112.....", "21111112....", "211111112...", "2111111112..", "21111122222.", "2112112.....",
    "212.2112....", "22..2112....", "2....2112...", ".....222....",
};

void build_default_cursor(int fg, int bg) {
    Cursor& c = kit().default_cursor;
    c = Cursor{};
    c.width = 12;
    c.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x) {
            const char ch = arrow_rows[y][x];
            // Rows are 16 pixels apart although the arrow is 12 wide, so row 2 starts at index 32.
            // Value 1 draws in colours[0], which is fg, and 2 in colours[1], which is bg.
            c.pixels[y * 16 + x] = ch == '1' ? 1 : ch == '2' ? 2 : 0;
        }
    c.colours[0] = fg;
    c.colours[1] = bg;
    c.colour_count = 2;
}

// An event with no flag set by this function, carrying the present pointer, buttons and shift
// state, so a caller that got no input can still follow the mouse.
Event idle_event() {
    const KitState& k = kit();
    Event ev;
    ev.x = k.mouse_x;
    ev.y = k.mouse_y;
    ev.buttons = k.buttons;
    ev.shift_state = k.shift_state;
    ev.time = ticks_ms();
    return ev;
}

}  // namespace

void event_init() { kit().queue_active = true; }

void event_uninit() {
    kit().queue_active = false;
    kit().queue.clear();
}

void push_event(const Event& ev) { kit().queue.push_back(ev); }

void wheel_turned(int steps) {
    const KitState& k = kit();
    if (k.text_mode || !k.mouse_on || steps == 0) return;
    const int key = (steps > 0 ? KEY_UP : KEY_DOWN) + CURSOR_BLOCK;
    Event ev = idle_event();
    ev.flags = EV_KEY;
    ev.key = key;
    ev.wheel = steps > 0 ? 1 : -1;
    // One key event a step, at most 10 a call: steps = -3 queues three KEY_DOWN events with wheel
    // -1, and 25 queues ten KEY_UP ones.
    for (int n = std::min(steps < 0 ? -steps : steps, 10); n > 0; --n) push_event(ev);
}

namespace {
// Holds a single path: a second drop before the first is taken replaces it.
std::string dropped;
bool drop_waiting = false;
}  // namespace

void file_dropped(const std::string& path) {
    dropped = path;
    drop_waiting = true;
}

bool take_dropped_file(std::string* path) {
    if (!drop_waiting) return false;
    drop_waiting = false;
    *path = dropped;
    return true;
}

void request_quit() { kit().quit_requested = true; }

// Reading the request clears it, so each is reported once.
bool take_quit_request() {
    const bool q = kit().quit_requested;
    kit().quit_requested = false;
    return q;
}

int last_poll_passes() { return kit().poll_passes; }

void next_event(Event* ev, int wanted) {
    KitState& k = kit();
    k.poll_passes = 1;
    for (;;) {
        display().pump(false);
        display().present();
        while (!k.queue.empty()) {
            const Event e = k.queue.front();
            k.queue.pop_front();
            // An event must share a flag with wanted inside EV_ANY; EV_NOWAIT only chooses between
            // polling and blocking.
            if (!(e.flags & wanted & EV_ANY)) continue;  // not asked for: dropped, as polled
            *ev = e;
            if ((e.flags & EV_KEY) && trace_keys()) std::fprintf(stderr, "key %d\n", e.key);
            return;
        }
        if (wanted & EV_NOWAIT) {
            *ev = idle_event();
            // At least 1, so that work counted in passes still advances if the display returns 0.
            k.poll_passes = std::max(display().idle(), 1);
            return;
        }
        // In text mode nothing polls for the quit request, so closing the window while
        // the program waits for a key simply ends it.
        if (k.quit_requested && k.text_mode) std::exit(0);
        // A screen that waits for any key (the title picture) is dismissed by the close,
        // which stays pending for the editor's own quit path.
        if (k.quit_requested && (wanted & EV_KEY)) {
            *ev = idle_event();
            ev->flags = EV_KEY;
            ev->key = KEY_ESCAPE;
            return;
        }
        // Reached only with the queue drained; the loop then presents and checks the queue and the
        // quit request again.
        display().pump(true);
    }
}

// The limits are set before the final warp because mouse_warp clamps to them. A cursor chosen
// earlier is kept; width 0 marks one not yet built.
void mouse_init() {
    KitState& k = kit();
    k.mouse_on = true;
    k.held_limits = false;
    k.limit_x1 = 0;
    k.limit_y1 = 0;
    k.limit_x2 = k.screen_frame.width - 1;
    k.limit_y2 = k.screen_frame.height - 1;
    k.hide_count = 0;
    if (k.default_cursor.width == 0) build_default_cursor(15, 0);
    if (k.cursor.width == 0) k.cursor = k.default_cursor;
    ++k.cursor_serial;
    display().limits_changed();
    display().cursor_changed();
    // Like a mouse reset, the pointer starts in the middle of the screen rather than
    // wherever it last was (the top-left corner, over the menu bar, before any motion).
    mouse_warp(k.screen_frame.width / 2, k.screen_frame.height / 2);
}

void mouse_uninit() {
    kit().mouse_on = false;
    ++kit().cursor_serial;
    display().cursor_changed();
}

void mouse_set_limits(int x1, int y1, int x2, int y2) {
    KitState& k = kit();
    k.held_limits = false;
    k.limit_x1 = x1;
    k.limit_y1 = y1;
    k.limit_x2 = x2;
    k.limit_y2 = y2;
    int x = k.mouse_x, y = k.mouse_y;
    // Clamped against the new limits, so the pointer is warped only when it now lies outside them.
    clamp_to_limits(&x, &y);
    display().limits_changed();
    if (x != k.mouse_x || y != k.mouse_y) mouse_warp(x, y);
}

void mouse_confine_while_held(int x1, int y1, int x2, int y2) {
    KitState& k = kit();
    if (k.buttons == 0) return;
    // A second call during the same hold keeps the limits saved by the first, so the release
    // restores the original ones and not the first confinement.
    const bool held = k.held_limits;
    const int fx1 = held ? k.free_x1 : k.limit_x1, fy1 = held ? k.free_y1 : k.limit_y1;
    const int fx2 = held ? k.free_x2 : k.limit_x2, fy2 = held ? k.free_y2 : k.limit_y2;
    mouse_set_limits(x1, y1, x2, y2);
    // Set after mouse_set_limits, which clears the flag because limits set directly are meant to
    // outlast the hold.
    k.held_limits = true;
    k.free_x1 = fx1;
    k.free_y1 = fy1;
    k.free_x2 = fx2;
    k.free_y2 = fy2;
}

// Acts only once no button is down; letting go of one of two held buttons keeps the confinement.
void mouse_buttons_changed() {
    KitState& k = kit();
    if (k.buttons != 0 || !k.held_limits) return;
    k.held_limits = false;
    k.limit_x1 = k.free_x1;
    k.limit_y1 = k.free_y1;
    k.limit_x2 = k.free_x2;
    k.limit_y2 = k.free_y2;
    display().limits_changed();
}

void mouse_get_limits(int* x1, int* y1, int* x2, int* y2) {
    const KitState& k = kit();
    *x1 = k.limit_x1;
    *y1 = k.limit_y1;
    *x2 = k.limit_x2;
    *y2 = k.limit_y2;
}

void mouse_warp(int x, int y) {
    KitState& k = kit();
    clamp_to_limits(&x, &y);
    k.mouse_x = x;
    k.mouse_y = y;
    display().warp(x, y);
}

Cursor* build_cursor(const uint8_t* pixels, int pitch, int w, int h, int hot_x, int hot_y, const int* colours,
                     int colour_count) {
    if (!pixels || w <= 0 || h <= 0 || w > 16 || h > 16 || pitch < w || colour_count < 0 || colour_count > 16)
        return nullptr;
    auto* c = new Cursor;
    c->width = w;
    c->height = h;
    c->hot_x = hot_x;
    c->hot_y = hot_y;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t v = pixels[y * pitch + x];
            // A value with no colour becomes transparent: with colour_count 2, a 3 is stored as 0.
            // This keeps v - 1 inside the colours given.
            c->pixels[y * 16 + x] = v <= colour_count ? v : 0;
        }
    for (int i = 0; i < colour_count; ++i) c->colours[i] = colours[i];
    c->colour_count = colour_count;
    return c;
}

Cursor* default_cursor() {
    KitState& k = kit();
    if (k.default_cursor.width == 0) build_default_cursor(15, 0);
    return &k.default_cursor;
}

void set_default_cursor_colours(int fg, int bg) {
    KitState& k = kit();
    // Compared before the rebuild, since afterwards the active copy would no longer match the
    // default and would keep its old colours.
    const bool active_is_default =
        k.cursor.width == 0 || std::memcmp(&k.cursor, &k.default_cursor, sizeof(Cursor)) == 0;
    build_default_cursor(fg, bg);
    if (active_is_default) set_cursor(nullptr);
}

void set_cursor(const Cursor* c) {
    KitState& k = kit();
    // The shape is copied, so the caller may free or change its own afterwards.
    k.cursor = c ? *c : *default_cursor();
    ++k.cursor_serial;
    display().cursor_changed();
}


void set_cursor_mode(int mode, int x, int y, int colour, int x2, int y2) {
    KitState& k = kit();
    k.cursor_mode = mode;
    k.cursor_mode_x = x;
    k.cursor_mode_y = y;
    k.cursor_mode_x2 = x2;
    k.cursor_mode_y2 = y2;
    k.cursor_mode_colour = colour;
    ++k.cursor_serial;
    display().cursor_changed();
}

// Hides nest: two hides need two shows. Only the serial tells the display.
void hide_cursor() {
    ++kit().hide_count;
    ++kit().cursor_serial;
}

void show_cursor() {
    // Stops at 0, so a surplus show does not cancel a later hide.
    if (kit().hide_count > 0) --kit().hide_count;
    ++kit().cursor_serial;
}


}  // namespace gfx
