// The problems list (F4, the Window menu's " Problems "): the current level's findings of
// the level checker (check/level_check.h), kept up to date after every change, shown in the
// place of the pick window's column; a finding chosen there is shown on the map, and Delete
// marks it as intended ("ignored") in the ignores file beside the level file.
#pragma once
#include <string>
#include <vector>

#include "check/finding.h"
#include "shell/key_binding.h"

struct InputState;

// Once a pass, at its end: when the level or any of its cells changed since the last call
// (a stroke, a fill, a paste, an undo, a script, a level switch), the findings are made
// again, the rules script run, and the list and the status panel's count redrawn; else
// nothing but a comparison of the planes. Nothing while no file is open.
void problems_pass();

// 1 while the list is shown in the pick window's column.
int problems_open();
// Opens the list (the first finding chosen), or closes it and gives the column back to the
// pick window as it was.
void toggle_problems();
// Once a pass while the list is open, in the pick window's place: keys and clicks with the
// pointer over the list, Escape away from the map. A pick file command closes the list first.
void problems_poll(InputState& in);

// The findings of the current level, the ignored ones included, in the list's order; the
// text the list's head line shows ("5 problems", or that the rules are missing).
const std::vector<Finding>& level_findings();
std::string problems_heading();
// Findings not ignored of the current level.
int problem_count();

// The keys of the list, with the pointer over it.
std::vector<ListedKey> problems_list_key_codes();
