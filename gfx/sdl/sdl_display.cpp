// The display in a window: shows the kit's screen and feeds its queue from SDL. The
// operations the kit calls, over the window, picture, cursor, input and sound parts.
#include "gfx/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/display.h"
#include "gfx/kit_state.h"
#include "gfx/sdl/key_table.h"
#include "gfx/sdl/sdl_clipboard.h"
#include "gfx/sdl/sdl_cursor.h"
#include "gfx/sdl/sdl_input.h"
#include "gfx/sdl/sdl_picture.h"
#include "gfx/sdl/sdl_sound.h"
#include "gfx/sdl/sdl_state.h"
#include "gfx/sdl/sdl_window.h"

namespace gfx {

namespace {

using namespace sdl_detail;

// Longest wait of a blocked caller before it looks at the frame again; input and frames
// that fall due end it sooner, so it only bounds how often a blocked editor wakes.
constexpr int WAIT_SLICE_MS = IDLE_NAP_MS;

// Opening twice is harmless: the second call returns true and changes nothing. When the window
// cannot be made, open stays false and the other operations keep to their closed behaviour.
bool op_open() {
    Sdl& s = sdl();
    if (s.open) return true;
    if (!open_window()) return false;
    s.open_ticks = SDL_GetTicks();
    s.x_fd = x_connection(s.window);
    s.must_pump = true;
    SDL_StartTextInput();
    s.open = true;
    // A lock key may already be on at the start, and no key event would report it.
    kit().shift_state = translate_modifiers(SDL_GetModState());
    fit_texture();
    return true;
}

// Releases what depends on the window before the window itself, shuts SDL down last, and then puts
// the state back so that a later op_open starts afresh.
void op_close() {
    Sdl& s = sdl();
    if (!s.open) return;
    if (const char* t = std::getenv("PLANDEX_TRACE_PRESENTS"); t && *t)
        std::fprintf(stderr, "window updates: %llu whole, %llu of rectangles holding %llu pixels\n",
                     static_cast<unsigned long long>(s.updates_whole),
                     static_cast<unsigned long long>(s.updates_partial),
                     static_cast<unsigned long long>(s.partial_pixels));
    // Cleared after the report, so each opening counts its own updates.
    s.updates_whole = s.updates_partial = s.partial_pixels = 0;
    close_sound();
    if (s.cursor) SDL_FreeCursor(s.cursor);
    s.cursor = nullptr;
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    s.surface = nullptr;
    s.surface_w = s.surface_h = 0;
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_Quit();
    s.pic_w = s.pic_h = 0;
    s.shown = Shown{};
    s.texture_valid = false;
    s.texture_index.clear();
    s.overlay_x1 = s.overlay_y1 = 1;
    s.overlay_x2 = s.overlay_y2 = 0;
    s.idle_ms_carry = 0;
    s.built = CursorBuilt{};
    s.mouse_rect_set = false;
    s.lut_serial = ~uint64_t{0};
    s.x_fd = -1;
    s.open = false;
}

void op_mode_changed() {
    Sdl& s = sdl();
    if (!s.open) return;
    const int old_w = s.pic_w, old_h = s.pic_h;
    fit_texture();
    // A mode change that keeps the picture's size leaves the window's size and place alone.
    if (s.pic_w != old_w || s.pic_h != old_h) {
        // A new size of picture gets a window of its own best size.
        int ww, wh;
        window_size_for(s.pic_w, s.pic_h, &ww, &wh);
        // A maximized or full-screen window keeps its size, and the picture is fitted into it
        // instead.
        if (!(SDL_GetWindowFlags(s.window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
            SDL_SetWindowSize(s.window, ww, wh);
            SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        // Worked out now because present_now below runs before the window's size event is handled.
        compute_view();
    }
    apply_mouse_rect();
    s.view_dirty = true;
    s.cursor_dirty = true;
    present_now();
}

void op_pump(bool waiting) {
    Sdl& s = sdl();
    if (!s.open) return;
    if (waiting) nap(WAIT_SLICE_MS);
    // When nap has taken an event it sets must_pump, so this test passes and drain collects the
    // rest.
    if (pump_needed()) drain();
    // The quiet result of a nap holds for this call only; the next pump has to look at the
    // connection again.
    s.quiet = false;
    update_cursor();
}

// Sleeps for a short while and returns how many passes that time was worth, at least 1. A closed
// display returns 1 without sleeping.
int op_idle() {
    Sdl& s = sdl();
    if (!s.open) return 1;
    update_cursor();
    const uint64_t start = SDL_GetTicks64();
    nap(IDLE_NAP_MS);
    // The time slept becomes passes; a poll woken at once still counts as one.
    s.idle_ms_carry += static_cast<uint32_t>(std::min<uint64_t>(SDL_GetTicks64() - start, 1000));
    const int passes = std::max<int>(static_cast<int>(s.idle_ms_carry / PASS_MS), 1);
    // The remainder is carried over: two and a half passes of time return 2 and keep the half. The
    // minimum stops the unsigned carry from wrapping when a short sleep is rounded up to one pass.
    s.idle_ms_carry -= std::min<uint32_t>(s.idle_ms_carry, static_cast<uint32_t>(passes) * PASS_MS);
    return passes;
}

void op_present() {
    if (!sdl().open) return;
    update_cursor();
    present_if_due();
}

void op_tone(int hz) {
    if (sdl().open) play_tone(hz);
}

void op_warp(int x, int y) {
    Sdl& s = sdl();
    if (!s.open || !graphics_pointer()) return;
    // Only a pointer over our window is ours to move.
    if (SDL_GetMouseFocus() != s.window) return;
    int wx, wy;
    picture_to_window(x, y, &wx, &wy);
    SDL_WarpMouseInWindow(s.window, wx, wy);
    // Makes the next pump ask SDL even if the X connection shows no data.
    s.must_pump = true;
}

void op_cursor_changed() {
    if (!sdl().open) return;
    // Only marks the cursor; the next update_cursor does the rebuilding, so several changes in a
    // row cost one build.
    sdl().cursor_dirty = true;
    apply_mouse_rect();
}

void op_limits_changed() {
    if (!sdl().open) return;
    apply_mouse_rect();
}

// Keeps input, cursor and picture going while it waits. Even a wait of zero or less makes one
// round of these when the display is open.
void op_sleep(int ms) {
    Sdl& s = sdl();
    if (!s.open) {
        SDL_Delay(ms > 0 ? ms : 0);
        return;
    }
    const uint32_t end = SDL_GetTicks() + static_cast<uint32_t>(ms > 0 ? ms : 0);
    for (;;) {
        drain();
        update_cursor();
        present_if_due();
        // The signed difference stays right when the 32-bit tick count wraps: with end at 5 and
        // the clock at 0xfffffffb, 10 ms are left.
        const int32_t left = static_cast<int32_t>(end - SDL_GetTicks());
        if (left <= 0) break;
        nap(std::min<int32_t>(left, WAIT_SLICE_MS));
    }
}

void op_title(const char* text) {
    if (sdl().open) SDL_SetWindowTitle(sdl().window, text);
}

int32_t op_ticks() {
    // A closed display has no starting point to count from, so its time is 0.
    if (!sdl().open) return 0;
    return since_open(SDL_GetTicks());
}

const DisplayOps& sdl_display() {
    // Filled once, on the first call, and static, so the address given to set_window_display stays
    // valid.
    static const DisplayOps ops = [] {
        DisplayOps d;
        d.name = "sdl";
        d.open = op_open;
        d.close = op_close;
        d.mode_changed = op_mode_changed;
        d.pump = op_pump;
        d.idle = op_idle;
        d.present = op_present;
        d.tone = op_tone;
        d.warp = op_warp;
        d.cursor_changed = op_cursor_changed;
        d.limits_changed = op_limits_changed;
        d.sleep = op_sleep;
        d.ticks = op_ticks;
        d.title = op_title;
        d.put_clipboard = sdl_put_clipboard;
        d.get_clipboard = sdl_get_clipboard;
        d.watched = true;
        return d;
    }();
    return ops;
}

}  // namespace

void install_sdl_display() { set_window_display(&sdl_display()); }

}  // namespace gfx
