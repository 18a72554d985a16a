// The event record the queue hands out, and the bits of its fields.
#pragma once
#include <cstdint>

namespace gfx {

constexpr int EV_MOTION = 0x01;
constexpr int EV_LEFT_DOWN = 0x02;
constexpr int EV_LEFT_UP = 0x04;
constexpr int EV_RIGHT_DOWN = 0x08;
constexpr int EV_RIGHT_UP = 0x10;
constexpr int EV_MIDDLE_DOWN = 0x20;
constexpr int EV_MIDDLE_UP = 0x40;
constexpr int EV_KEY = 0x80;
constexpr int EV_BUTTONS = 0x7e;
constexpr int EV_ANY = 0xff;
constexpr int EV_NOWAIT = 0x100;  // passed to next_event: return at once

constexpr int BUTTON_LEFT = 1;
constexpr int BUTTON_RIGHT = 2;
constexpr int BUTTON_MIDDLE = 4;

constexpr int SHIFT_RIGHT = 0x01;
constexpr int SHIFT_LEFT = 0x02;
constexpr int SHIFT_CTRL = 0x04;
constexpr int SHIFT_ALT = 0x08;
constexpr int SHIFT_SCROLL_LOCK = 0x10;
constexpr int SHIFT_NUM_LOCK = 0x20;
constexpr int SHIFT_CAPS_LOCK = 0x40;

struct Event {
    int32_t flags = 0;
    int32_t x = 0, y = 0;
    int32_t buttons = 0;
    int32_t key = 0;
    int32_t shift_state = 0;
    int32_t time = 0;  // milliseconds since the display opened
    // For the key presses the mouse wheel makes: +1 a notch away from the user, -1 toward;
    // 0 for every other event, so a wheel tells itself apart from the arrow keys.
    int32_t wheel = 0;
};

}  // namespace gfx
