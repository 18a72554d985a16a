// Named PC key codes, as the event record's `key` gives them.
#pragma once

namespace gfx {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;

constexpr int KEY_F2 = 316;
constexpr int KEY_F3 = 317;

constexpr int KEY_ALT_Q = 272, KEY_ALT_Y = 277, KEY_ALT_O = 280, KEY_ALT_C = 302,
              KEY_ALT_N = 305;

// Keypad codes (Num Lock off); the separate cursor block gives each of them
// CURSOR_BLOCK higher.
constexpr int KEY_UP = 328, KEY_PAGE_UP = 329, KEY_LEFT = 331, KEY_RIGHT = 333,
              KEY_DOWN = 336, KEY_PAGE_DOWN = 337, KEY_DELETE = 339;
constexpr int KEY_CTRL_LEFT = 371, KEY_CTRL_RIGHT = 372, KEY_CTRL_UP = 397,
              KEY_CTRL_DOWN = 401;
constexpr int CURSOR_BLOCK = 256;

// True when key is the keypad code or the same key of the cursor block.
constexpr bool is_cursor_key(int key, int keypad_code) {
    return key == keypad_code || key == keypad_code + CURSOR_BLOCK;
}

}  // namespace gfx
