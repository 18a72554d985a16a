// The level checker that the editor's problems list (F4) and `plandex-levels check` share:
// what is wrong with a level by its definitions, and, when the game's rules are known
// (check/check_rules.h), by those rules. Each finding names the cell, what is wrong and why.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "level/level_file.h"

struct CheckRules;

// A cell of -1, -1 is the level as a whole (no start, a needed code missing).
struct Finding {
    int level = 0;
    int x = -1, y = -1;
    std::string text;
    bool ignored = false;  // set by apply_ignores (check/problem_ignores.h)
};

inline bool same_finding(const Finding& a, const Finding& b) {
    return a.level == b.level && a.x == b.x && a.y == b.y && a.text == b.text;
}

// Appends the findings of level n, whose three planes are `planes`, to `out`: the codes and
// their definitions, pointers, exits, objects in walls, doors; with `rules` (null: none) the
// player starts, the codes every level needs, what the start reaches and the locked doors,
// and the rules script's own findings for the level. lf gives the used slots. Reads the
// definition tables; needs no memory beyond a plane's worth of marks.
void check_level(const LevelFile& lf, int n, const MapPlane* planes, const CheckRules* rules,
                 std::vector<Finding>& out);
