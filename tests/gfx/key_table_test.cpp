/*
 * Walks the gfx key table and checks that the lookup functions return what each row stores, then
 * pins chosen keys, modifiers and texts to literal results. The walk takes its expected values
 * from the table itself, so a wrong entry would agree with itself; the literal lists are what
 * catch that. Keys and text take separate paths: translate_key gives 0 for a plain letter or
 * digit, and text_key_codes turns the UTF-8 text into the character. The tests hand no state to
 * each other, so their order does not matter.
 */
#include "gfx/sdl/key_table.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "gfx/event.h"

namespace {

using gfx::KeyRow;

// The keypad twins of these keys have SDL keys of their own, such as SDLK_KP_8, and must stay out
// of this list: they give 0x100 codes, so adding them would fail the group check made on each row.
bool in_cursor_block(int32_t k) {
    return k == SDLK_HOME || k == SDLK_UP || k == SDLK_PAGEUP || k == SDLK_LEFT || k == SDLK_RIGHT ||
           k == SDLK_END || k == SDLK_DOWN || k == SDLK_PAGEDOWN || k == SDLK_INSERT || k == SDLK_DELETE;
}

// A code is 0 (no key), a character, 0x100 + scan code or 0x200 + scan code.
bool code_in_range(int32_t code) {
    if (code == 0) return true;
    if (code > 0 && code < 0x80) return true;
    // The low byte is the scan code and the bits above it are the group. 315 is 0x13b, so group 1
    // and scan 0x3b, which passes. Values 0x80 to 0xff have group 0 and fail, and 0x100 fails
    // because its scan code is 0.
    const int scan = code & 0xff;
    return (code >> 8 == 1 || code >> 8 == 2) && scan > 0 && scan <= 0xa6;
}

TEST(KeyTable, EveryRowGivesItsCodes) {
    int count = 0;
    const KeyRow* rows = gfx::key_table(&count);
    // Both checks are fatal: a null table must not reach the loop, and an empty one would let the
    // test pass without checking a row.
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(count, 0);
    std::set<int32_t> keys;
    for (int i = 0; i < count; ++i) {
        const KeyRow& r = rows[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " sdl key " << r.sdl_key);
        EXPECT_TRUE(keys.insert(r.sdl_key).second) << "duplicate SDL key";
        // Compares addresses, not contents, so the lookup has to return the table's own row. A
        // repeated SDL key would fail here too, since one lookup cannot return two rows.
        EXPECT_EQ(gfx::find_key_row(r.sdl_key), &r);
        EXPECT_EQ(gfx::translate_key(r.sdl_key, 0), r.plain);
        EXPECT_EQ(gfx::translate_key(r.sdl_key, gfx::SHIFT_LEFT), r.shift);
        EXPECT_EQ(gfx::translate_key(r.sdl_key, gfx::SHIFT_RIGHT), r.shift);
        // Num Lock is not tried in this loop because it can change which column applies: keypad 8
        // gives 328 plain and '8' with Shift, and Num Lock exchanges the two. KnownCodes covers
        // those cases.
        EXPECT_EQ(gfx::translate_key(r.sdl_key, gfx::SHIFT_CTRL), r.ctrl);
        // Ctrl outranks Shift, so the shift column must not show through.
        EXPECT_EQ(gfx::translate_key(r.sdl_key, gfx::SHIFT_CTRL | gfx::SHIFT_LEFT), r.ctrl);
        EXPECT_EQ(gfx::translate_key(r.sdl_key, gfx::SHIFT_ALT), r.alt);
        // Caps Lock and Scroll Lock never change a code.
        EXPECT_EQ(gfx::translate_key(r.sdl_key, gfx::SHIFT_CAPS_LOCK | gfx::SHIFT_SCROLL_LOCK), r.plain);
        for (int32_t code : {r.plain, r.shift, r.ctrl, r.alt}) {
            EXPECT_TRUE(code_in_range(code)) << "code " << code;
            // Only the separate cursor block gives 0x200 codes, and it gives nothing else.
            if (code >= 0x100) {
                EXPECT_EQ(code >= 0x200, in_cursor_block(r.sdl_key)) << code;
            }
        }
    }
}

TEST(KeyTable, ExtendedCodesNameOneKey) {
    int count = 0;
    const KeyRow* rows = gfx::key_table(&count);
    std::map<int32_t, int32_t> owner;
    for (int i = 0; i < count; ++i)
        for (int32_t code : {rows[i].plain, rows[i].shift, rows[i].ctrl, rows[i].alt}) {
            // Characters may be shared, as Enter and keypad Enter both give 13. Only codes from
            // 0x100 up must tell the keys apart.
            if (code < 0x100) continue;
            // emplace keeps the first owner when the code is already there. A key may repeat its
            // own code, as Up does with 584 both plain and shifted, so only a different owner is
            // an error.
            auto [it, fresh] = owner.emplace(code, rows[i].sdl_key);
            EXPECT_TRUE(fresh || it->second == rows[i].sdl_key) << "code " << code << " given by two keys";
        }
}

// One key press and the code expected for it; shift_state is an OR of SHIFT_ bits, and what labels
// a failure.
struct Case {
    const char* what;
    int32_t sdl_key;
    int shift_state;
    int code;
};

TEST(KeyTable, KnownCodes) {
    using namespace gfx;
    // The expected codes are literals so that they do not depend on the table. Alt outranks Ctrl,
    // and Ctrl outranks Shift. A Ctrl letter gives its place in the alphabet, so S gives 19.
    // Keypad Up is 328 (0x148) and the separate Up is 584 (0x248): same scan code, different
    // group.
    const Case cases[] = {
        {"F1", SDLK_F1, 0, 315},
        {"F2", SDLK_F2, 0, 316},
        {"F3", SDLK_F3, 0, 317},
        {"F10", SDLK_F10, 0, 324},
        {"F11", SDLK_F11, 0, 0x185},
        {"F12", SDLK_F12, 0, 0x186},
        {"Shift+F1", SDLK_F1, SHIFT_LEFT, 0x154},
        {"Alt+F", SDLK_f, SHIFT_ALT, 289},
        {"Alt+S", SDLK_s, SHIFT_ALT, 0x11f},
        {"Alt+X", SDLK_x, SHIFT_ALT, 0x12d},
        {"Alt+1", SDLK_1, SHIFT_ALT, 0x178},
        {"Alt+0", SDLK_0, SHIFT_ALT, 0x181},
        {"Ctrl+S", SDLK_s, SHIFT_CTRL, 19},
        {"Ctrl+A", SDLK_a, SHIFT_CTRL, 1},
        {"Ctrl+Z", SDLK_z, SHIFT_CTRL, 26},
        {"Ctrl+Shift+S", SDLK_s, SHIFT_CTRL | SHIFT_RIGHT, 19},
        {"Alt wins over Ctrl", SDLK_s, SHIFT_CTRL | SHIFT_ALT, 0x11f},
        {"Enter", SDLK_RETURN, 0, 13},
        {"keypad Enter", SDLK_KP_ENTER, 0, 13},
        {"Escape", SDLK_ESCAPE, 0, 27},
        {"Backspace", SDLK_BACKSPACE, 0, 8},
        {"Tab", SDLK_TAB, 0, 9},
        {"Shift+Tab", SDLK_TAB, SHIFT_LEFT, 0x10f},
        {"keypad Up", SDLK_KP_8, 0, 328},
        {"keypad Home", SDLK_KP_7, 0, 0x147},
        {"keypad PgUp", SDLK_KP_9, 0, 0x149},
        {"keypad Left", SDLK_KP_4, 0, 0x14b},
        {"keypad Right", SDLK_KP_6, 0, 0x14d},
        {"keypad End", SDLK_KP_1, 0, 0x14f},
        {"keypad Down", SDLK_KP_2, 0, 0x150},
        {"keypad PgDn", SDLK_KP_3, 0, 0x151},
        {"keypad Ins", SDLK_KP_0, 0, 0x152},
        {"keypad Del", SDLK_KP_PERIOD, 0, 0x153},
        {"Ctrl+keypad Left", SDLK_KP_4, SHIFT_CTRL, 371},
        {"Ctrl+keypad Right", SDLK_KP_6, SHIFT_CTRL, 0x174},
        {"Ctrl+keypad plus", SDLK_KP_PLUS, SHIFT_CTRL, 400},
        {"Ctrl+keypad minus", SDLK_KP_MINUS, SHIFT_CTRL, 398},
        {"keypad plus", SDLK_KP_PLUS, 0, '+'},
        {"Num Lock keypad 8", SDLK_KP_8, SHIFT_NUM_LOCK, '8'},
        {"Num Lock keypad 0", SDLK_KP_0, SHIFT_NUM_LOCK, '0'},
        {"Num Lock keypad point", SDLK_KP_PERIOD, SHIFT_NUM_LOCK, '.'},
        {"Num Lock and Shift keypad 8", SDLK_KP_8, SHIFT_NUM_LOCK | SHIFT_LEFT, 328},
        {"Shift keypad 8", SDLK_KP_8, SHIFT_LEFT, '8'},
        {"Num Lock Ctrl+keypad Left", SDLK_KP_4, SHIFT_NUM_LOCK | SHIFT_CTRL, 371},
        {"Up", SDLK_UP, 0, 584},
        {"Down", SDLK_DOWN, 0, 592},
        {"Left", SDLK_LEFT, 0, 587},
        {"Right", SDLK_RIGHT, 0, 589},
        {"Home", SDLK_HOME, 0, 583},
        {"End", SDLK_END, 0, 591},
        {"PgUp", SDLK_PAGEUP, 0, 585},
        {"PgDn", SDLK_PAGEDOWN, 0, 593},
        {"Insert", SDLK_INSERT, 0, 594},
        {"Delete", SDLK_DELETE, 0, 595},
        {"Num Lock leaves the cursor block", SDLK_UP, SHIFT_NUM_LOCK, 584},
        {"Shift+Up", SDLK_UP, SHIFT_LEFT, 584},
        {"Ctrl+Left", SDLK_LEFT, SHIFT_CTRL, 627},
        {"Ctrl+Right", SDLK_RIGHT, SHIFT_CTRL, 628},
        {"Ctrl+Up", SDLK_UP, SHIFT_CTRL, 0x28d},
        {"Ctrl+Down", SDLK_DOWN, SHIFT_CTRL, 0x291},
        {"Ctrl+Home", SDLK_HOME, SHIFT_CTRL, 0x277},
        {"Ctrl+End", SDLK_END, SHIFT_CTRL, 0x275},
        {"Ctrl+PgUp", SDLK_PAGEUP, SHIFT_CTRL, 0x284},
        {"Ctrl+PgDn", SDLK_PAGEDOWN, SHIFT_CTRL, 0x276},
        // Printable keys get their characters from the layout's text.
        {"a", SDLK_a, 0, 0},
        {"Shift+a", SDLK_a, SHIFT_LEFT, 0},
        {"digit", SDLK_5, 0, 0},
        {"Ctrl+digit without a code", SDLK_5, SHIFT_CTRL, 0},
        {"modifier key", SDLK_LSHIFT, 0, 0},
        {"key outside the table", SDLK_PRINTSCREEN, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(gfx::translate_key(c.sdl_key, c.shift_state), c.code) << c.what;
}

TEST(KeyTable, Modifiers) {
    using namespace gfx;
    // Left and right Ctrl share one bit, as do the two Alts, while the Shifts stay apart. The
    // literal 0x2f fixes the numeric bit values, which comparing names alone would not. Modifiers
    // with no counterpart must add nothing.
    const struct {
        uint32_t sdl;
        int bits;
    } cases[] = {
        {KMOD_NONE, 0},
        {KMOD_RSHIFT, SHIFT_RIGHT},
        {KMOD_LSHIFT, SHIFT_LEFT},
        {KMOD_LCTRL, SHIFT_CTRL},
        {KMOD_RCTRL, SHIFT_CTRL},
        {KMOD_LALT, SHIFT_ALT},
        {KMOD_RALT, SHIFT_ALT},
        {KMOD_SCROLL, SHIFT_SCROLL_LOCK},
        {KMOD_NUM, SHIFT_NUM_LOCK},
        {KMOD_CAPS, SHIFT_CAPS_LOCK},
        {KMOD_LSHIFT | KMOD_RSHIFT | KMOD_LCTRL | KMOD_LALT | KMOD_NUM, 0x2f},
        {KMOD_LGUI | KMOD_MODE, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(gfx::translate_modifiers(c.sdl), c.bits) << "mod " << c.sdl;
}

TEST(KeyTable, TextBecomesPcCharacters) {
    // Accepted characters get their PC code page value, so U+00E9 becomes 0x82. Bad or unsupported
    // input is dropped without losing what follows: after a cut-short 0xc3, the x is still read as
    // itself. The overlong pair would decode to '!' but must give nothing.
    const struct {
        const char* what;
        const char* text;
        std::vector<int32_t> codes;
    } cases[] = {
        {"ASCII", "aZ 1~", {'a', 'Z', ' ', '1', '~'}},
        {"empty", "", {}},
        {"e acute", "\xc3\xa9", {0x82}},
        {"u umlaut", "\xc3\xbc", {0x81}},
        {"sharp s", "\xc3\x9f", {0xe1}},
        {"one half", "\xc2\xbd", {0xab}},
        {"no-break space", "\xc2\xa0", {0xff}},
        {"box corner", "\xe2\x94\x8c", {0xda}},
        {"euro sign is not in the set", "\xe2\x82\xac", {}},
        {"emoji is not in the set", "\xf0\x9f\x98\x80", {}},
        {"control characters", "\x01\x7f", {}},
        {"stray continuation byte", "\x80x", {'x'}},
        {"invalid lead byte", "\xffx", {'x'}},
        {"cut short before a character", "\xc3x", {'x'}},
        {"cut short at the end", "x\xe2\x94", {'x'}},
        {"overlong form", "\xc0\xa1", {}},
    };
    for (const auto& c : cases) {
        // Eight slots exceed the longest case, five codes, so the size limit plays no part here.
        int32_t out[8] = {};
        const int n = gfx::text_key_codes(c.text, out, 8);
        EXPECT_EQ(std::vector<int32_t>(out, out + n), c.codes) << c.what;
    }
}

TEST(KeyTable, TextStopsAtTheBufferSize) {
    // The -1 marks show a write past the allowed count: with a limit of 2, out[2] must keep its
    // mark.
    int32_t out[3] = {-1, -1, -1};
    EXPECT_EQ(gfx::text_key_codes("abcdef", out, 2), 2);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(gfx::text_key_codes("abc", out, 0), 0);
    EXPECT_EQ(gfx::text_key_codes(nullptr, out, 3), 0);
}

}  // namespace
