/*
 * Turns SDL key presses, modifier masks and layout text into the integer key codes that the event
 * queue carries. A press goes through translate_key, which finds the key's row in one constant
 * table and picks a column by shift state. Typed characters go through text_key_codes, which
 * decodes UTF-8 and maps each code point with pc_code_of. The two paths meet in the table: a 0 in
 * the plain and Shift columns of a printable key leaves that press to the text path, so filling in
 * such a 0 could deliver one press twice. Nothing here changes after start-up.
 */
#include "gfx/sdl/key_table.h"

#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <iterator>

#include "gfx/event.h"

namespace gfx {

namespace {

// Extended codes: the BIOS scan code with 0x100 (function keys, Alt combinations, the
// numeric keypad) or 0x200 (the separate cursor block).
constexpr int32_t X(int scan) { return 0x100 + scan; }
// The offset keeps keys with the same scan code apart: Home in the cursor block gives 0x247, while
// Home on the keypad gives 0x147.
constexpr int32_t C(int scan) { return 0x200 + scan; }
// Ctrl+letter.
constexpr int32_t K(char letter) { return letter - 'a' + 1; }

// One key a row, its codes in columns.
// clang-format off
const KeyRow rows[] = {
    // sdl key               plain     shift     ctrl      alt
    {SDLK_RETURN,            13,       13,       10,       X(0x1c)},
    {SDLK_ESCAPE,            27,       27,       27,       X(0x01)},
    {SDLK_BACKSPACE,         8,        8,        0x7f,     X(0x0e)},
    {SDLK_TAB,               9,        X(0x0f),  X(0x94),  X(0xa5)},

    {SDLK_F1,                X(0x3b),  X(0x54),  X(0x5e),  X(0x68)},
    {SDLK_F2,                X(0x3c),  X(0x55),  X(0x5f),  X(0x69)},
    {SDLK_F3,                X(0x3d),  X(0x56),  X(0x60),  X(0x6a)},
    {SDLK_F4,                X(0x3e),  X(0x57),  X(0x61),  X(0x6b)},
    {SDLK_F5,                X(0x3f),  X(0x58),  X(0x62),  X(0x6c)},
    {SDLK_F6,                X(0x40),  X(0x59),  X(0x63),  X(0x6d)},
    {SDLK_F7,                X(0x41),  X(0x5a),  X(0x64),  X(0x6e)},
    {SDLK_F8,                X(0x42),  X(0x5b),  X(0x65),  X(0x6f)},
    {SDLK_F9,                X(0x43),  X(0x5c),  X(0x66),  X(0x70)},
    {SDLK_F10,               X(0x44),  X(0x5d),  X(0x67),  X(0x71)},
    {SDLK_F11,               X(0x85),  X(0x87),  X(0x89),  X(0x8b)},
    {SDLK_F12,               X(0x86),  X(0x88),  X(0x8a),  X(0x8c)},

    // The cursor block: Shift leaves the codes as they are.
    {SDLK_HOME,              C(0x47),  C(0x47),  C(0x77),  C(0x97)},
    {SDLK_UP,                C(0x48),  C(0x48),  C(0x8d),  C(0x98)},
    {SDLK_PAGEUP,            C(0x49),  C(0x49),  C(0x84),  C(0x99)},
    {SDLK_LEFT,              C(0x4b),  C(0x4b),  C(0x73),  C(0x9b)},
    {SDLK_RIGHT,             C(0x4d),  C(0x4d),  C(0x74),  C(0x9d)},
    {SDLK_END,               C(0x4f),  C(0x4f),  C(0x75),  C(0x9f)},
    {SDLK_DOWN,              C(0x50),  C(0x50),  C(0x91),  C(0xa0)},
    {SDLK_PAGEDOWN,          C(0x51),  C(0x51),  C(0x76),  C(0xa1)},
    {SDLK_INSERT,            C(0x52),  C(0x52),  C(0x92),  C(0xa2)},
    {SDLK_DELETE,            C(0x53),  C(0x53),  C(0x93),  C(0xa3)},

    // The numeric keypad, Num Lock off (Num Lock swaps plain and Shift on the digits).
    // Alt with a keypad digit composed a character code on DOS; we give nothing.
    {SDLK_KP_7,              X(0x47),  '7',      X(0x77),  0},
    {SDLK_KP_8,              X(0x48),  '8',      X(0x8d),  0},
    {SDLK_KP_9,              X(0x49),  '9',      X(0x84),  0},
    {SDLK_KP_4,              X(0x4b),  '4',      X(0x73),  0},
    {SDLK_KP_5,              X(0x4c),  '5',      X(0x8f),  0},
    {SDLK_KP_6,              X(0x4d),  '6',      X(0x74),  0},
    {SDLK_KP_1,              X(0x4f),  '1',      X(0x75),  0},
    {SDLK_KP_2,              X(0x50),  '2',      X(0x91),  0},
    {SDLK_KP_3,              X(0x51),  '3',      X(0x76),  0},
    {SDLK_KP_0,              X(0x52),  '0',      X(0x92),  0},
    {SDLK_KP_PERIOD,         X(0x53),  '.',      X(0x93),  0},
    {SDLK_KP_MINUS,          '-',      '-',      X(0x8e),  X(0x4a)},
    {SDLK_KP_PLUS,           '+',      '+',      X(0x90),  X(0x4e)},
    {SDLK_KP_MULTIPLY,       '*',      '*',      X(0x96),  X(0x37)},
    {SDLK_KP_DIVIDE,         '/',      '/',      X(0x95),  X(0xa4)},
    {SDLK_KP_ENTER,          13,       13,       10,       X(0xa6)},

    // Printable keys: plain and Shift come from the layout's text.
    {SDLK_a,                 0,        0,        K('a'),   X(0x1e)},
    {SDLK_b,                 0,        0,        K('b'),   X(0x30)},
    {SDLK_c,                 0,        0,        K('c'),   X(0x2e)},
    {SDLK_d,                 0,        0,        K('d'),   X(0x20)},
    {SDLK_e,                 0,        0,        K('e'),   X(0x12)},
    {SDLK_f,                 0,        0,        K('f'),   X(0x21)},
    {SDLK_g,                 0,        0,        K('g'),   X(0x22)},
    {SDLK_h,                 0,        0,        K('h'),   X(0x23)},
    {SDLK_i,                 0,        0,        K('i'),   X(0x17)},
    {SDLK_j,                 0,        0,        K('j'),   X(0x24)},
    {SDLK_k,                 0,        0,        K('k'),   X(0x25)},
    {SDLK_l,                 0,        0,        K('l'),   X(0x26)},
    {SDLK_m,                 0,        0,        K('m'),   X(0x32)},
    {SDLK_n,                 0,        0,        K('n'),   X(0x31)},
    {SDLK_o,                 0,        0,        K('o'),   X(0x18)},
    {SDLK_p,                 0,        0,        K('p'),   X(0x19)},
    {SDLK_q,                 0,        0,        K('q'),   X(0x10)},
    {SDLK_r,                 0,        0,        K('r'),   X(0x13)},
    {SDLK_s,                 0,        0,        K('s'),   X(0x1f)},
    {SDLK_t,                 0,        0,        K('t'),   X(0x14)},
    {SDLK_u,                 0,        0,        K('u'),   X(0x16)},
    {SDLK_v,                 0,        0,        K('v'),   X(0x2f)},
    {SDLK_w,                 0,        0,        K('w'),   X(0x11)},
    {SDLK_x,                 0,        0,        K('x'),   X(0x2d)},
    {SDLK_y,                 0,        0,        K('y'),   X(0x15)},
    {SDLK_z,                 0,        0,        K('z'),   X(0x2c)},
    {SDLK_1,                 0,        0,        0,        X(0x78)},
    {SDLK_2,                 0,        0,        X(0x03),  X(0x79)},
    {SDLK_3,                 0,        0,        0,        X(0x7a)},
    {SDLK_4,                 0,        0,        0,        X(0x7b)},
    {SDLK_5,                 0,        0,        0,        X(0x7c)},
    {SDLK_6,                 0,        0,        0x1e,     X(0x7d)},
    {SDLK_7,                 0,        0,        0,        X(0x7e)},
    {SDLK_8,                 0,        0,        0,        X(0x7f)},
    {SDLK_9,                 0,        0,        0,        X(0x80)},
    {SDLK_0,                 0,        0,        0,        X(0x81)},
    {SDLK_MINUS,             0,        0,        0x1f,     X(0x82)},
    {SDLK_EQUALS,            0,        0,        0,        X(0x83)},
    {SDLK_LEFTBRACKET,       0,        0,        0x1b,     X(0x1a)},
    {SDLK_RIGHTBRACKET,      0,        0,        0x1d,     X(0x1b)},
    {SDLK_BACKSLASH,         0,        0,        0x1c,     X(0x2b)},
    {SDLK_SEMICOLON,         0,        0,        0,        X(0x27)},
    {SDLK_QUOTE,             0,        0,        0,        X(0x28)},
    {SDLK_BACKQUOTE,         0,        0,        0,        X(0x29)},
    {SDLK_COMMA,             0,        0,        0,        X(0x33)},
    {SDLK_PERIOD,            0,        0,        0,        X(0x34)},
    {SDLK_SLASH,             0,        0,        0,        X(0x35)},
    {SDLK_SPACE,             0,        0,        ' ',      ' '},
};
// clang-format on

bool num_lock_swaps(int32_t sdl_key) {
    // SDL numbers the keypad digits 1 to 9 and then 0 in a row, so this range holds all ten
    // digits; the point key lies outside it and is tested by itself. The operator keys and Enter
    // are left out because their plain and Shift codes are equal.
    return (sdl_key >= SDLK_KP_1 && sdl_key <= SDLK_KP_0) || sdl_key == SDLK_KP_PERIOD;
}

// Unicode code points of the PC character set's upper half (codes 128 to 255).
const uint16_t pc_upper[128] = {
    0x00c7, 0x00fc, 0x00e9, 0x00e2, 0x00e4, 0x00e0, 0x00e5, 0x00e7,  // 0x80
    0x00ea, 0x00eb, 0x00e8, 0x00ef, 0x00ee, 0x00ec, 0x00c4, 0x00c5,
    0x00c9, 0x00e6, 0x00c6, 0x00f4, 0x00f6, 0x00f2, 0x00fb, 0x00f9,  // 0x90
    0x00ff, 0x00d6, 0x00dc, 0x00a2, 0x00a3, 0x00a5, 0x20a7, 0x0192,
    0x00e1, 0x00ed, 0x00f3, 0x00fa, 0x00f1, 0x00d1, 0x00aa, 0x00ba,  // 0xa0
    0x00bf, 0x2310, 0x00ac, 0x00bd, 0x00bc, 0x00a1, 0x00ab, 0x00bb,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xb0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255d, 0x255c, 0x255b, 0x2510,
    0x2514, 0x2534, 0x252c, 0x251c, 0x2500, 0x253c, 0x255e, 0x255f,  // 0xc0
    0x255a, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256c, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256b,  // 0xd0
    0x256a, 0x2518, 0x250c, 0x2588, 0x2584, 0x258c, 0x2590, 0x2580,
    0x03b1, 0x00df, 0x0393, 0x03c0, 0x03a3, 0x03c3, 0x00b5, 0x03c4,  // 0xe0
    0x03a6, 0x0398, 0x03a9, 0x03b4, 0x221e, 0x03c6, 0x03b5, 0x2229,
    0x2261, 0x00b1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00f7, 0x2248,  // 0xf0
    0x00b0, 0x2219, 0x00b7, 0x221a, 0x207f, 0x00b2, 0x25a0, 0x00a0,
};

// Maps a Unicode code point to its character code, or to 0 when there is none. Callers rely on 0
// never being a real character.
int pc_code_of(uint32_t cp) {
    // Printable ASCII has the same numbers in both sets, so it needs no search.
    if (cp >= 0x20 && cp < 0x7f) return static_cast<int>(cp);
    // Code point 0x7f fails the test above and ends here too, as do 0 to 0x1f.
    if (cp < 0x80) return 0;  // control characters are keys of their own
    // The position in the table gives the code: U+00E9 stands at index 2, so it returns 130. The
    // order of pc_upper therefore must not change.
    for (int i = 0; i < 128; ++i)
        if (pc_upper[i] == cp) return 128 + i;
    // A code point outside both halves, such as U+20AC, gives 0 and is left out by text_key_codes.
    return 0;
}

}  // namespace

// The count is the number of rows, taken from the array itself, so adding a row needs no other
// change. A null count is allowed when the caller wants only the pointer.
const KeyRow* key_table(int* count) {
    if (count) *count = static_cast<int>(std::size(rows));
    return rows;
}

// Searches from the top and returns the first match, so a second row for the same key would never
// be used. The pointer leads into the constant table and stays valid for the whole run.
const KeyRow* find_key_row(int32_t sdl_key) {
    for (const KeyRow& r : rows)
        if (r.sdl_key == sdl_key) return &r;
    // Keys without a row, modifier keys among them, end here, and translate_key turns that into 0.
    return nullptr;
}

// Picks exactly one column: Alt is tested first, then Ctrl, then Shift. A 0 in the chosen column
// is returned as it is, with no second try in another column.
int translate_key(int32_t sdl_key, int shift_state) {
    const KeyRow* r = find_key_row(sdl_key);
    if (!r) return 0;
    // Alt wins over everything else held: Ctrl+Alt+F1 gives 0x168, the same as Alt+F1. Alt with a
    // keypad digit gives 0.
    if (shift_state & SHIFT_ALT) return r->alt;
    // Shift is ignored under Ctrl, so Ctrl+Shift+A gives 1 just as Ctrl+A does.
    if (shift_state & SHIFT_CTRL) return r->ctrl;
    // Either Shift key counts, and holding both is the same as holding one.
    bool shift = (shift_state & (SHIFT_LEFT | SHIFT_RIGHT)) != 0;
    // Num Lock reverses Shift instead of setting it, so the two cancel out. Keypad 7 with Num Lock
    // gives '7', and with Num Lock and Shift together it gives 0x147 again.
    if ((shift_state & SHIFT_NUM_LOCK) && num_lock_swaps(sdl_key)) shift = !shift;
    return shift ? r->shift : r->plain;
}

// Builds the state from nothing each time, so a bit absent from sdl_mod ends up cleared. Modifiers
// without a line here, such as the GUI keys, are dropped.
int translate_modifiers(uint32_t sdl_mod) {
    int s = 0;
    // The two Shift keys keep bits of their own, while the Ctrl and Alt masks below cover the left
    // and right keys together.
    if (sdl_mod & KMOD_RSHIFT) s |= SHIFT_RIGHT;
    if (sdl_mod & KMOD_LSHIFT) s |= SHIFT_LEFT;
    if (sdl_mod & KMOD_CTRL) s |= SHIFT_CTRL;
    if (sdl_mod & KMOD_ALT) s |= SHIFT_ALT;
    if (sdl_mod & KMOD_SCROLL) s |= SHIFT_SCROLL_LOCK;
    if (sdl_mod & KMOD_NUM) s |= SHIFT_NUM_LOCK;
    if (sdl_mod & KMOD_CAPS) s |= SHIFT_CAPS_LOCK;
    return s;
}

// Decodes one character per pass and stores its code if it has one. The codes array gets no
// terminator, so the caller must use the returned count.
int text_key_codes(const char* utf8, int32_t* codes, int max) {
    // Missing text, a missing array or no room all count as nothing stored.
    if (!utf8 || !codes || max <= 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    int n = 0;
    // Stops at the terminator or when the array is full; any text beyond that is dropped without a
    // sign. Skipped characters take no room.
    while (*p && n < max) {
        uint32_t cp = 0;
        int extra = 0;
        // The lead byte's high bits tell how many continuation bytes follow, and the mask keeps
        // only its share of the code point.
        if (*p < 0x80) {
            cp = *p;
        } else if ((*p & 0xe0) == 0xc0) {
            // For the bytes C3 A9 the lead gives 3, and the loop below makes 3 * 64 + 0x29 = 0xe9,
            // which pc_code_of turns into 130.
            cp = *p & 0x1f;
            extra = 1;
        } else if ((*p & 0xf0) == 0xe0) {
            cp = *p & 0x0f;
            extra = 2;
        } else if ((*p & 0xf8) == 0xf0) {
            cp = *p & 0x07;
            extra = 3;
        } else {
            // Only this one byte is given up, so decoding picks up again at the next valid lead
            // byte.
            ++p;  // a stray continuation or invalid lead byte
            continue;
        }
        // Stepping over the lead byte before anything can fail makes sure that each pass moves
        // forward.
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // On a mismatch p stays on the offending byte, which the next pass reads as a new
            // lead: C3 41 loses the C3 but still yields 'A'. It also keeps p from running past the
            // end of text cut off in mid-character.
            if ((*p & 0xc0) != 0x80) {  // also stops at the terminator
                ok = false;
                break;
            }
            // Each continuation byte adds six bits below those gathered so far.
            cp = (cp << 6) | (*p & 0x3f);
        }
        // Overlong forms would let one character pass for another.
        static const uint32_t min_of[4] = {0, 0x80, 0x800, 0x10000};
        // The index is the number of continuation bytes. C1 81 decodes to 0x41, which is below
        // 0x80, so it is dropped and not taken for 'A'.
        if (!ok || cp < min_of[extra]) continue;
        const int code = pc_code_of(cp);
        // A code of 0 is left out and not stored, so the result has no gaps.
        if (code) codes[n++] = code;
    }
    return n;
}

}  // namespace gfx
