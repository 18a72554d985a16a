#include "gfx/display.h"

namespace gfx {

namespace {

int32_t null_clock = 0;
const DisplayOps null_ops = [] {
    DisplayOps d;
    d.name = "none";
    d.open = [] { return true; };
    d.close = [] {};
    d.mode_changed = [] {};
    d.pump = [](bool) {};
    d.idle = [] { return 1; };
    d.present = [] {};
    d.tone = [](int) {};
    d.warp = [](int, int) {};
    d.cursor_changed = [] {};
    d.limits_changed = [] {};
    d.sleep = [](int ms) { null_clock += ms; };
    d.ticks = [] { return null_clock; };
    d.title = [](const char*) {};
    return d;
}();

const DisplayOps* active = &null_ops;
// Only a program that links the window display knows it, so that the drawing library and
// the tools built on it need no SDL.
const DisplayOps* window = nullptr;

}  // namespace

const DisplayOps& display() { return *active; }

const DisplayOps& null_display() { return null_ops; }

void set_display(const DisplayOps* ops) { active = ops ? ops : &null_ops; }

const DisplayOps* window_display() { return window; }

void set_window_display(const DisplayOps* ops) { window = ops; }

}  // namespace gfx
