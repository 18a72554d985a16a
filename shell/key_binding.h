// One key of a context's key table: the key and what it does there. Each context (outside
// the map, over the map, a selection, a paste, the first-person view, the pick list, the
// name prompts) keeps one table of these; its key dispatch reads it, and so does the test
// that holds the help pages to the keys.
#pragma once
#include <iterator>

#include "gfx/key_codes.h"

template <class Action>
struct KeyBinding {
    int key;  // a name of gfx/key_codes.h, or the character itself
    Action action;
    bool cursor_block_too = false;  // a keypad code: the cursor block's key acts the same
};

// The binding of `key` in `table`; null when the table has none.
template <class Table>
auto find_key(const Table& table, int key) -> decltype(&*std::begin(table)) {
    for (const auto& b : table)
        if (b.key == key || (b.cursor_block_too && key == b.key + gfx::CURSOR_BLOCK)) return &b;
    return nullptr;
}
