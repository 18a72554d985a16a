// Translation of SDL key presses to the PC key codes the editor reads.
#pragma once
#include <cstdint>

namespace gfx {

// One row of the table: an SDL key code (SDL_Keycode value) and the PC codes it gives
// plain, with Shift, with Ctrl and with Alt. 0 means the combination gives no key; in the
// plain and Shift columns of a printable key it means the character comes from the text
// the keyboard layout produces. On the keypad's digit and point keys Num Lock swaps the
// plain and Shift columns, as on a PC.
struct KeyRow {
    int32_t sdl_key;
    int32_t plain, shift, ctrl, alt;
};

// The whole table (owned by the kit, never null).
const KeyRow* key_table(int* count);
// The row of an SDL key code; null when the table has none.
const KeyRow* find_key_row(int32_t sdl_key);
// The PC key code for an SDL key code and shift state (SHIFT_* bits), or 0 when the key
// gives no code by itself (a printable key without Ctrl or Alt, a modifier key).
int translate_key(int32_t sdl_key, int shift_state);
// Shift state bits from SDL modifier bits (SDL_Keymod).
int translate_modifiers(uint32_t sdl_mod);
// The key codes (PC character set) of UTF-8 text from the keyboard layout; characters
// the PC set lacks and malformed bytes are skipped. Returns how many were stored, at most max.
int text_key_codes(const char* utf8, int32_t* codes, int max);

}  // namespace gfx
