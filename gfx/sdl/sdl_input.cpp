#include "gfx/sdl/sdl_input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <cstdint>

#include "gfx/event.h"
#include "gfx/kit_state.h"
#include "gfx/sdl/key_table.h"
#include "gfx/sdl/sdl_picture.h"
#include "gfx/sdl/sdl_state.h"
#include "gfx/sdl/sdl_window.h"

namespace gfx::sdl_detail {

namespace {

// Asking SDL for events costs a dozen system calls on X, so idle polls watch the X
// connection instead and ask SDL only when it has data, or at least this often.
constexpr uint32_t PUMP_EVERY_MS = 50;

Event make_event(int flags, uint32_t timestamp) {
    const KitState& k = kit();
    Event ev;
    ev.flags = flags;
    ev.x = k.mouse_x;
    ev.y = k.mouse_y;
    ev.buttons = k.buttons;
    ev.shift_state = k.shift_state;
    ev.time = since_open(timestamp);
    return ev;
}

void push_key(int code, uint32_t timestamp) {
    Event ev = make_event(EV_KEY, timestamp);
    ev.key = code;
    push_event(ev);
}

// Moves the kit's pointer to where the window's pointer is; true when it moved.
bool track_pointer(int wx, int wy) {
    KitState& k = kit();
    int x, y;
    window_to_picture(wx, wy, &x, &y);
    clamp_to_limits(&x, &y);
    if (x == k.mouse_x && y == k.mouse_y) return false;
    k.mouse_x = x;
    k.mouse_y = y;
    return true;
}

void on_motion(const SDL_MouseMotionEvent& m) {
    if (!graphics_pointer() || !track_pointer(m.x, m.y)) return;
    KitState& k = kit();
    const Event ev = make_event(EV_MOTION, m.timestamp);
    // A run of motion queued behind an editor that is busy drawing becomes one step, so
    // the pointer does not trail behind.
    if (!k.queue.empty() && k.queue.back().flags == EV_MOTION) k.queue.back() = ev;
    else push_event(ev);
}

void on_button(const SDL_MouseButtonEvent& b) {
    if (!graphics_pointer() || b.which == SDL_TOUCH_MOUSEID) return;
    int bit = 0, down = 0;
    switch (b.button) {
        case SDL_BUTTON_LEFT:
            bit = BUTTON_LEFT;
            down = EV_LEFT_DOWN;
            break;
        case SDL_BUTTON_RIGHT:
            bit = BUTTON_RIGHT;
            down = EV_RIGHT_DOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = BUTTON_MIDDLE;
            down = EV_MIDDLE_DOWN;
            break;
        default: return;
    }
    KitState& k = kit();
    track_pointer(b.x, b.y);
    const bool pressed = b.state == SDL_PRESSED;
    if (pressed == ((k.buttons & bit) != 0)) return;  // no change (lost while unfocused)
    if (pressed) k.buttons |= bit;
    else k.buttons &= ~bit;
    push_event(make_event(pressed ? down : down << 1, b.timestamp));
    // A confinement for the press ends here, so the motion after the release is not held
    // to it.
    mouse_buttons_changed();
}

void on_wheel(const SDL_MouseWheelEvent& w) {
    if (!graphics_pointer() || w.which == SDL_TOUCH_MOUSEID) return;
    const int y = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    wheel_turned(y);
}

bool is_modifier(SDL_Keycode key) {
    return (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_MODE || key == SDLK_CAPSLOCK ||
           key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK;
}

// True when the next event is the text of this key press turned into another character
// by the layout (AltGr on many keyboards reports as Alt), so the character is meant.
bool layout_made_character(SDL_Keycode key) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
        next.type != SDL_TEXTINPUT)
        return false;
    const unsigned char first = static_cast<unsigned char>(next.text.text[0]);
    if (!first) return false;
    const int base = key < 0x80 ? static_cast<int>(key) : -1;
    const int lower = first >= 'A' && first <= 'Z' ? first + 32 : first;
    return lower != base;
}

void on_key_down(const SDL_KeyboardEvent& e) {
    Sdl& s = sdl();
    KitState& k = kit();
    const SDL_Keycode key = e.keysym.sym;
    k.shift_state = translate_modifiers(e.keysym.mod);
    if (is_modifier(key)) return;
    const KeyRow* row = find_key_row(key);
    if (!row) {  // not ours: whatever text the layout makes of it is the key
        s.drop_text = false;
        return;
    }
    const bool printable = row->plain == 0;
    const bool held = (k.shift_state & (SHIFT_CTRL | SHIFT_ALT)) != 0;
    if (printable && (!held || ((k.shift_state & SHIFT_ALT) && layout_made_character(key)))) {
        s.drop_text = false;
        return;
    }
    s.drop_text = true;
    s.drop_key = key;
    const int code = translate_key(key, k.shift_state);
    if (code) push_key(code, e.timestamp);
}

void on_key_up(const SDL_KeyboardEvent& e) {
    Sdl& s = sdl();
    kit().shift_state = translate_modifiers(e.keysym.mod);
    if (s.drop_text && e.keysym.sym == s.drop_key) s.drop_text = false;
}

void on_text(const SDL_TextInputEvent& t) {
    if (sdl().drop_text) return;
    int32_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    const int n = text_key_codes(t.text, codes, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    for (int i = 0; i < n; ++i) push_key(codes[i], t.timestamp);
}

void on_window(const SDL_WindowEvent& w) {
    Sdl& s = sdl();
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            compute_view();
            apply_mouse_rect();
            s.cursor_dirty = true;
            s.view_dirty = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: s.view_dirty = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The lock keys may have changed while another window had the keyboard.
            kit().shift_state = translate_modifiers(SDL_GetModState());
            break;
        default: break;
    }
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: request_quit(); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:  // an accelerated renderer lost what the texture held
            sdl().texture_valid = false;
            sdl().view_dirty = true;
            break;
        case SDL_WINDOWEVENT: on_window(e.window); break;
        case SDL_KEYDOWN: on_key_down(e.key); break;
        case SDL_KEYUP: on_key_up(e.key); break;
        case SDL_TEXTINPUT: on_text(e.text); break;
        case SDL_MOUSEMOTION: on_motion(e.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: on_button(e.button); break;
        case SDL_MOUSEWHEEL: on_wheel(e.wheel); break;
        case SDL_DROPFILE:
            if (e.drop.file) file_dropped(e.drop.file);
            SDL_free(e.drop.file);
            break;
        default: break;
    }
}

}  // namespace

void drain() {
    Sdl& s = sdl();
    s.must_pump = false;
    s.last_pump = SDL_GetTicks();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) handle(e);
}

// Waits up to ms for input, waking early for a present that falls due.
void nap(int ms) {
    const int due = present_due_in();
    if (due == 0) {
        present_now();
    } else if (due > 0 && due < ms) {
        ms = due;
    }
    if (ms <= 0) return;
    Sdl& s = sdl();
    if (s.x_fd < 0 || s.must_pump) {
        // A real event record: asked with none, SDL counts its own poll marker as an event.
        SDL_Event e;
        const bool found = SDL_WaitEventTimeout(&e, ms) != 0;
        s.quiet = !found;
        s.must_pump = found;  // the rest of what it found waits in SDL's queue
        s.last_pump = SDL_GetTicks();
        if (found) handle(e);
        return;
    }
    pollfd p{s.x_fd, POLLIN, 0};
    s.quiet = poll(&p, 1, ms) == 0;
}

// Whether a poll must ask SDL for events now.
bool pump_needed() {
    Sdl& s = sdl();
    if (s.x_fd < 0 || s.must_pump || SDL_GetTicks() - s.last_pump >= PUMP_EVERY_MS) return true;
    if (s.quiet) return false;
    pollfd p{s.x_fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
}

int x_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

}  // namespace gfx::sdl_detail
