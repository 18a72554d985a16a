// The level checker that the editor's problems list (F4) and `plandex-levels check` share:
// what is wrong with a level by its definitions, and, when the game's rules are known
// (check/check_rules.h), by those rules. Each finding names the cell, what is wrong and why.
#pragma once
#include <cstdint>
#include <vector>

#include "check/finding.h"
#include "level/level_file.h"

struct CheckRules;

// Appends the findings of level n, whose three planes are `planes`, to `out`: the codes and
// their definitions, pointers, exits, objects in walls, doors; with `rules` (null: none) the
// player starts, the codes every level needs, what the start reaches and the locked doors,
// and the rules script's own findings for the level. lf gives the used slots. Reads the
// definition tables; needs no memory beyond a plane's worth of marks.
void check_level(const LevelFile& lf, int n, const MapPlane* planes, const CheckRules* rules,
                 std::vector<Finding>& out);
