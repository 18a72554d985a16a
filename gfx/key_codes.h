// Named PC key codes, as the event record's `key` gives them.
#pragma once

namespace gfx {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;

constexpr int KEY_TAB = 9;
constexpr int KEY_SPACE = 32;

constexpr int KEY_F1 = 315, KEY_F2 = 316, KEY_F3 = 317, KEY_F4 = 318, KEY_F5 = 319, KEY_F6 = 320,
              KEY_F7 = 321, KEY_F8 = 322, KEY_F9 = 323, KEY_F10 = 324, KEY_F11 = 389;

constexpr int KEY_ALT_Q = 272, KEY_ALT_W = 273, KEY_ALT_E = 274, KEY_ALT_R = 275, KEY_ALT_T = 276, KEY_ALT_Y = 277,
              KEY_ALT_O = 280, KEY_ALT_P = 281, KEY_ALT_S = 287, KEY_ALT_F = 289, KEY_ALT_G = 290,
              KEY_ALT_H = 291, KEY_ALT_C = 302, KEY_ALT_N = 305;

// Ctrl with a letter gives its control code.
constexpr int ctrl_key(char letter) { return letter - 'A' + 1; }

// Keypad codes (Num Lock off); the separate cursor block gives each of them
// CURSOR_BLOCK higher.
constexpr int KEY_HOME = 327, KEY_UP = 328, KEY_PAGE_UP = 329, KEY_LEFT = 331, KEY_RIGHT = 333, KEY_END = 335,
              KEY_DOWN = 336, KEY_PAGE_DOWN = 337, KEY_INSERT = 338, KEY_DELETE = 339;
// Ctrl with the keypad's plus and minus.
constexpr int KEY_CTRL_PAD_PLUS = 400, KEY_CTRL_PAD_MINUS = 398;
constexpr int KEY_CTRL_LEFT = 371, KEY_CTRL_RIGHT = 372, KEY_CTRL_UP = 397, KEY_CTRL_DOWN = 401;
constexpr int KEY_CTRL_INSERT = 402;
// Alt with the cursor block's Left and Right (the keypad gives no Alt codes).
constexpr int KEY_ALT_LEFT = 667, KEY_ALT_RIGHT = 669;
// Ctrl with the backslash and the minus key (Ctrl+\ and Ctrl+_).
constexpr int KEY_CTRL_BACKSLASH = 28, KEY_CTRL_MINUS = 31;
constexpr int CURSOR_BLOCK = 256;

// True when key is the keypad code or the same key of the cursor block.
constexpr bool is_cursor_key(int key, int keypad_code) {
    return key == keypad_code || key == keypad_code + CURSOR_BLOCK;
}

}  // namespace gfx
