// The pick file: the three pick lists as positions in their planes' full lists, one
// decimal number a line (CR LF), in blocks of wall, object and info plane: the count,
// then that many positions.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "pick/pick_lists.h"

constexpr int PICK_FILE_NAME_LENGTH = 12;
constexpr int PICK_LINE_CHARS = 19;  // a line is read this many characters at a time
// 63 lines of at most 20 bytes are all a pick file needs; the rest is never looked at.
constexpr uint64_t PICK_READ_LIMIT = 4096;

// What a pick file holds, already checked against the full lists.
struct PickFileBlocks {
    int count[PICK_PLANES] = {};
    int position[PICK_PLANES][PICK_LIST_SIZE] = {};
};

// The file's text for the pick lists as they stand.
std::string format_pick_file(const PickLists& lists);

// Reads the blocks from the start of a file's bytes (what follows them is ignored).
// Returns 1 with `out` filled, or 0 with `error` saying what is wrong: a count outside
// 0..20, a position outside the plane's full list, a line without a number, a line that
// does not fit one read, or fewer lines than announced. `out` is then unspecified.
int parse_pick_file(std::span<const uint8_t> bytes, const PickLists& lists, PickFileBlocks& out,
                    std::string& error);

// Makes the blocks the three pick lists: every picked mark is cleared and set again from
// the file; a position given twice in one block is kept once. Each pick view takes the new
// count; its top and selections stay.
void apply_pick_file(PickLists& lists, const PickFileBlocks& blocks);
