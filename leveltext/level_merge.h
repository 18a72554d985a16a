// The three-way merge of level files, as git's merge driver does it: for every cell, a
// change on one side is taken, the same change on both sides is taken once, and two
// different changes are a conflict, ours kept. Names, header fields, the used flags of
// whole levels and the file header merge the same way.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "leveltext/level_set.h"

struct MergeConflict {
    enum Kind { CELLS, NAME, FIELD, LEVEL, FILE_HEADER } kind = CELLS;
    int level = 0;
    std::string level_name;  // quoted, up to its end: ours, else theirs, else base
    // CELLS: a row's run of cells with the same three codes.
    int plane = 0, row = 0, first_column = 0, columns = 1;
    uint32_t base = 0, ours = 0, theirs = 0;        // the three codes, or FIELD's three values
    const char* field = "";                         // FIELD: "tag", "crc", "specials" or "used"
    std::string base_text, ours_text, theirs_text;  // NAME's names, LEVEL's states
};

struct MergeResult {
    std::vector<MergeConflict> conflicts;
    int levels_from_theirs = 0;  // levels that took changes of theirs
    std::size_t conflicting_cells = 0;
};

// Merges the changes from `base` to `theirs` into `ours`, which becomes the result.
MergeResult merge_level_sets(const LevelSet& base, LevelSet& ours, const LevelSet& theirs);

// A line for each conflict, for example
//   conflict: level 3 "Armoury": wall column 12 row 40: base 0001, ours 0002, theirs 0003; ours kept
// and a closing line.
std::string merge_report(const MergeResult& r);
