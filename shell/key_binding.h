// One key of a context's key table: the key and what it does there. Each context (outside
// the map, over the map, a selection, a paste, the first-person view, the pick list, the
// name prompts) keeps one table of these; its key dispatch reads it, and so does the test
// that holds the help pages to the keys. A key is added to a context by adding its row.
#pragma once
#include <iterator>
#include <vector>

#include "gfx/event.h"
#include "gfx/key_codes.h"

template <class Action>
struct KeyBinding {
    int key;  // a name of gfx/key_codes.h, or the character itself
    Action action;
    bool cursor_block_too = false;  // a keypad code: the cursor block's key acts the same
    bool with_shift = false;        // acts only with Shift held
};

// A key as a table lists it, for the help pages: the code and whether it needs Shift.
struct ListedKey {
    int key;
    bool shift;
};

// The keys of `table`, in its order (a keypad key once, without its cursor block copy).
template <class Table>
std::vector<ListedKey> listed_keys(const Table& table) {
    std::vector<ListedKey> keys;
    for (const auto& b : table) keys.push_back({b.key, b.with_shift});
    return keys;
}

// The binding of `key` pressed with `shift_state` (gfx::SHIFT_* bits) in `table`; null
// when the table has none.
template <class Table>
auto find_key(const Table& table, int key, int shift_state = 0) -> decltype(&*std::begin(table)) {
    for (const auto& b : table) {
        if (b.with_shift && !(shift_state & (gfx::SHIFT_LEFT | gfx::SHIFT_RIGHT))) continue;
        if (b.key == key || (b.cursor_block_too && key == b.key + gfx::CURSOR_BLOCK)) return &b;
    }
    return nullptr;
}
