// Whole-level changes of the current level: undo copy, level clipboard, new level.
#pragma once

#include "level/level_file.h"

// Copies the current level number and its planes into the undo copy.
void save_undo(LevelFile& lf);
// Puts the undo copy back and recounts; flags are not touched. Returns 0, changing
// nothing, when the copy belongs to another level than the current one.
int restore_undo(LevelFile& lf);

// Copies the planes into the clipboard.
void copy_level(LevelFile& lf);
// Clipboard into the planes; the level becomes modified and used.
void paste_level(LevelFile& lf);
// Swaps planes and clipboard; the level becomes modified and used.
void exchange_level(LevelFile& lf);

// Blanks the level: walls of the first code of kind 2 (code 0 when there is none) from
// cell 4 on, objects 0 from cell 4 on, info all 0; the level becomes modified and used.
void clear_level(LevelFile& lf);

// Wall code clear_level fills with.
int clear_level_wall_code();
