// The difference of two level files, level by level: the cells that differ (in runs of
// one row with the same old and new codes), names and header fields changed, levels that
// became used or unused, and the file header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "leveltext/level_set.h"

// Cells of one row of one plane, from first_column on, that all went from old_code to
// new_code.
struct CellRun {
    int plane = 0, row = 0, first_column = 0, columns = 1;
    uint16_t old_code = 0, new_code = 0;
};

// A header field of a level that changed: "tag", "crc", "specials" or "used".
struct FieldChange {
    const char* field = "";
    uint32_t old_value = 0, new_value = 0;
};

struct LevelDiff {
    int level = 0;
    bool became_used = false, became_unused = false;
    bool name_changed = false;
    std::string old_name, new_name;  // quoted as in the text form
    std::vector<FieldChange> fields;
    std::vector<CellRun> runs;  // in plane, row, column order
    std::size_t cells = 0;      // cells that differ, over the three planes
};

struct FileDiff {
    bool header_changed = false;
    std::vector<LevelDiff> levels;  // the levels that differ, ascending
    bool same() const { return !header_changed && levels.empty(); }
};

// What changed from `a` to `b`.
FileDiff diff_level_sets(const LevelSet& a, const LevelSet& b);

// The report, a line for each change and a closing count, for example
//   level 3 "Armoury": wall columns 12-40 row 5: 0001 -> 0002 (29 cells)
// and "the files hold the same levels" for no difference.
std::string diff_report(const FileDiff& d, const LevelSet& a, const LevelSet& b);

// Appends the runs of the cells where planes `from` and `to` (three each) differ.
// Returns how many cells differ.
std::size_t diff_planes(const MapPlane* from, const MapPlane* to, std::vector<CellRun>& runs);

// "column 12 row 5" or "columns 12-40 row 5": where a run of cells lies.
std::string run_place(const CellRun& r);
