// The levels a script sees and the changes it makes: each level is read, on first use,
// from where its latest data lives (the planes of the current level, its swap file, the
// level file), into a copy of the script's own. Writes change only these copies, so a
// script that fails or is stopped leaves the level file as it was; whoever ran it takes
// the changed copies only after it ended well.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level/level_file.h"

struct ScriptLevels {
    const LevelFile* file = nullptr;                               // read, never changed
    std::array<std::unique_ptr<ThreePlanes>, LEVEL_COUNT> copies;  // null until read
    std::array<bool, LEVEL_COUNT> changed = {};
    std::string error;  // why the last level_copy failed
};

// Starts with no level read from `lf`, which must outlive the ScriptLevels.
void start_script_levels(ScriptLevels& s, const LevelFile& lf);

// 1 when level n holds a level: its slot is used or it has unsaved changes.
int script_level_used(const LevelFile& lf, int n);

// The script's copy of level n (0..99), read on first use: all zero for an unused level.
// Null, with the reason in s.error, when the level cannot be read or memory is short.
ThreePlanes* level_copy(ScriptLevels& s, int n);

// The code at (x, y) of plane 0..2 of a copy; every argument must be in range.
inline uint16_t script_cell(const ThreePlanes& l, int plane, int x, int y) {
    return l.planes[plane].cells[y * MAP_SIDE + x];
}

// What plandex.get and plandex.set do, for callers in C++: the arguments checked, the
// level read on first use. Return 0, changing nothing, for an argument out of range, an
// unused level (a write only) or a level that cannot be read (s.error says why).
int get_level_cell(ScriptLevels& s, int n, int plane, int x, int y, uint16_t* code);
int set_level_cell(ScriptLevels& s, int n, int plane, int x, int y, uint16_t code);

// The levels whose copies differ from what was read, ascending.
std::vector<int> changed_levels(const ScriptLevels& s);

// Level n's planes as they are now, wherever they live (see above), into `out` (three
// planes). Returns 0, with the reason in *why, when they cannot be read.
int read_level_now(const LevelFile& lf, int n, MapPlane* out, std::string* why);

// Takes the changed levels of `s` (changed_levels) into lf and saves it as `name`, as the
// editor saves: through a temporary file, with the old file kept as its ".bak". The levels
// pass through swap files in a scratch folder of their own, removed afterwards. Returns 1
// when saved or when no level changed (*saved, when given, says how many were); 0, with
// the reason in *why, leaving the file on disk as it was (the image lf is then of no
// further use: its changed levels named swap files that are gone). For a batch run.
int save_script_changes(LevelFile& lf, const ScriptLevels& s, const std::string& name, Failure* why,
                        int* saved = nullptr);
