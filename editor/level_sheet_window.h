// The sheet of all levels over the map area (F11, Window > " Levels "): a click goes to a
// level, a drag moves it to another slot (Ctrl held: copies it), Delete empties a slot,
// Ctrl+Z takes the sheet's last change back; Escape or F11 closes it.
#pragma once
#include <vector>

#include "shell/key_binding.h"

struct InputState;

constexpr int LEVEL_SHEET_KEY = gfx::KEY_F11;

// Shows the sheet until it is closed or a level is chosen. Returns 0 (after a beep) when
// no file is open or the map view has no context, else 1. Every change goes to swap files
// and the recovery journal at once, and marks the file changed.
int run_level_sheet(InputState& in);

// The sheet's keys, for the help pages.
std::vector<ListedKey> level_sheet_key_codes();
