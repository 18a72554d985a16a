// Translation of SDL key presses to the PC key codes the editor reads.
#pragma once
#include <cstdint>

namespace gfx {

// One row of the table: an SDL key code (SDL_Keycode value) and the PC codes it gives
// plain, with Shift, with Ctrl and with Alt. 0 means the combination gives no key.
struct KeyRow {
    int32_t sdl_key;
    int32_t plain, shift, ctrl, alt;
};

// The whole table (keys without a printable character; printable characters come from
// the text the keyboard layout produces).
const KeyRow* key_table(int* count);
// The PC key code for an SDL key code and shift state (SHIFT_* bits), or 0 when the key
// gives no code by itself (a printable key without Ctrl or Alt, a modifier key).
int translate_key(int32_t sdl_key, int shift_state);
// Shift state bits from SDL modifier bits (SDL_Keymod).
int translate_modifiers(uint32_t sdl_mod);

}  // namespace gfx
