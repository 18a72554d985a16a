/*
 * Plays an event script in place of a user, for a display that has no window. open loads the
 * script, and pump tops up the kit's event queue by having feed run commands until one of them
 * gives the program something to see. The script position, shift mask, clipboard and clock sit in
 * one Headless record, while the pointer and the held buttons live in the kit state. Time is
 * virtual, moved on only by pump and sleep, so it does not depend on the speed of the machine.
 */
#include "gfx/headless_display.h"

#include <cstdio>
#include <cstdlib>

#include "gfx/event.h"
#include "gfx/event_script.h"
#include "gfx/kit_state.h"
#include "gfx/screenshot.h"
#include "io/failure.h"
#include "io/text_file.h"

namespace gfx {

namespace {

// A clipboard text longer than this is not read from a script's file.
constexpr uint64_t CLIPBOARD_FILE_LIMIT = 64u << 20;

struct Headless {
    std::vector<ScriptCommand> script;
    size_t next = 0;
    int idle_left = 0;
    int shift = 0;
    int32_t clock = 0;      // virtual milliseconds: waits pass at once, deterministically
    std::string clipboard;  // the desktop clipboard's text
};

// The single record that the display's callbacks share, built on first use.
Headless& state() {
    static Headless h;
    return h;
}

[[noreturn]] void script_ended() {
    std::fflush(stdout);
    std::fputs("event script ended\n", stderr);
    std::exit(3);
}

// Takes a snapshot of the pointer, buttons, shift mask and clock, so callers must update those
// before they call it. The key stays 0 unless the caller fills it in.
Event make_event(int flags) {
    const KitState& k = kit();
    Event ev;
    ev.flags = flags;
    ev.x = k.mouse_x;
    ev.y = k.mouse_y;
    ev.buttons = k.buttons;
    ev.shift_state = state().shift;
    ev.time = state().clock;
    return ev;
}

// Events report the position as clamp_to_limits leaves it, which need not be the one written in
// the script.
void move_to(int x, int y) {
    clamp_to_limits(&x, &y);
    kit().mouse_x = x;
    kit().mouse_y = y;
}

// Each up bit is the down bit shifted left by one, which the release code relies on: right is 0x08
// down and 0x10 up.
int down_bit(int button) {
    return button == BUTTON_LEFT ? EV_LEFT_DOWN : button == BUTTON_RIGHT ? EV_RIGHT_DOWN : EV_MIDDLE_DOWN;
}

// Runs script commands until one produced an event or an idle stretch; false at the end.
bool feed() {
    Headless& h = state();
    KitState& k = kit();
    while (h.next < h.script.size()) {
        // The position moves on before the command runs, so a return from any case resumes at the
        // command after it.
        const ScriptCommand& c = h.script[h.next++];
        switch (c.op) {
            case ScriptOp::Key: {
                Event ev = make_event(EV_KEY);
                ev.key = c.value;
                push_event(ev);
                return true;
            }
            case ScriptOp::Type:
                // Unsigned, so that bytes above 127 give keys 128 to 255 and not negative ones.
                // The whole text is queued at once, one event a byte.
                for (unsigned char ch : c.text) {
                    Event ev = make_event(EV_KEY);
                    ev.key = ch;
                    push_event(ev);
                }
                if (!c.text.empty()) return true;
                break;
            case ScriptOp::Shift:
                h.shift = c.value;
                // The kit state gets the mask as well, since the copy in Headless only stamps the
                // events made here.
                k.shift_state = c.value;
                break;
            case ScriptOp::Move:
                move_to(c.x, c.y);
                push_event(make_event(EV_MOTION));
                return true;
            case ScriptOp::Press:
            case ScriptOp::Release:
            case ScriptOp::Click: {
                move_to(c.x, c.y);
                // The order fixes the buttons each event carries. With none held before, a left
                // click gives a motion with 0, a down with 1 and an up with 0.
                if (c.op == ScriptOp::Click) push_event(make_event(EV_MOTION));
                if (c.op != ScriptOp::Release) {
                    k.buttons |= c.value;
                    push_event(make_event(down_bit(c.value)));
                }
                if (c.op != ScriptOp::Press) {
                    k.buttons &= ~c.value;
                    push_event(make_event(down_bit(c.value) << 1));
                    // Called after the up event is queued, so that event keeps the position found
                    // under the limits in force while the button was held.
                    mouse_buttons_changed();
                }
                return true;
            }
            case ScriptOp::Idle:
                if (c.value > 0) {
                    h.idle_left = c.value;
                    return true;
                }
                break;
            case ScriptOp::Shot:
                if (!write_screenshot(c.text))
                    std::fprintf(stderr, "event script line %d: cannot write %s\n", c.line, c.text.c_str());
                break;
            case ScriptOp::Clipboard: {
                std::string text;
                Failure why;
                // The clipboard is replaced only after a successful read; on failure it keeps its
                // text and the script goes on.
                if (read_text_file(c.text, CLIPBOARD_FILE_LIMIT, text, &why)) h.clipboard = text;
                else std::fprintf(stderr, "event script line %d: %s\n", c.line, why.what.c_str());
                break;
            }
            case ScriptOp::ClipboardSave: {
                std::FILE* f = std::fopen(c.text.c_str(), "wb");
                if (!f || std::fwrite(h.clipboard.data(), 1, h.clipboard.size(), f) != h.clipboard.size())
                    std::fprintf(stderr, "event script line %d: cannot write %s\n", c.line, c.text.c_str());
                if (f) std::fclose(f);
                break;
            }
            case ScriptOp::Wheel: {
                // A turn may queue nothing, for example with the mouse off, so the growth of the
                // queue decides whether the script runs on.
                const size_t before = k.queue.size();
                wheel_turned(c.value);
                if (k.queue.size() != before) return true;
                break;
            }
            // Stops here although nothing is queued, which leaves the editor a chance to take the
            // path before a second drop replaces it.
            case ScriptOp::Drop: file_dropped(c.text); return true;
            case ScriptOp::Close:
                request_quit();
                // A quit request is no event of the queue; the next poll finds it.
                return true;
        }
    }
    // Closing commands that give no event, such as a last "shot", have run by the time this is
    // reached.
    return false;
}

bool open() {
    const char* name = std::getenv("PLANDEX_EVENTS");
    // Without a script there is no input: the program ends at its first poll.
    if (!name || !*name) return true;
    std::string why;
    if (!load_event_script(name, &state().script, &why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::exit(2);
    }
    return true;
}

void pump(bool waiting) {
    Headless& h = state();
    ++h.clock;
    // Commands run only once the queue is empty, so a "shot" after a key waits until that key has
    // been taken. A pending close request holds back a poll, but not a wait.
    if (!kit().queue.empty() || (kit().quit_requested && !waiting)) return;
    if (h.idle_left > 0) {
        if (!waiting) {
            --h.idle_left;
            return;
        }
        h.idle_left = 0;  // a blocking wait cannot find nothing: skip the idle stretch
    }
    if (!feed()) script_ended();
    // The poll that reads "idle" counts as its first. For "idle 3" it leaves 2, the next two polls
    // bring that to 0, and the fourth runs the following command.
    if (h.idle_left > 0 && !waiting) --h.idle_left;
}

}  // namespace

const DisplayOps& headless_display() {
    static const DisplayOps ops = [] {
        DisplayOps d;
        d.name = "headless";
        d.open = open;
        d.close = [] {};
        d.mode_changed = [] {};
        d.pump = pump;
        d.idle = [] { return 1; };  // virtual time: a poll is one pass
        d.present = [] {};
        d.tone = [](int) {};
        d.warp = [](int, int) {};
        d.cursor_changed = [] {};
        d.limits_changed = [] {};
        // Only moves the clock on, without any real delay.
        d.sleep = [](int ms) { state().clock += ms; };
        d.ticks = [] { return state().clock; };
        d.title = [](const char*) {};
        d.put_clipboard = [](const std::string& text) {
            state().clipboard = text;
            return true;
        };
        d.get_clipboard = [](std::string* text) {
            // An empty clipboard counts as having no text, and *text is left untouched.
            if (state().clipboard.empty()) return false;
            *text = state().clipboard;
            return true;
        };
        return d;
    }();
    return ops;
}

}  // namespace gfx
