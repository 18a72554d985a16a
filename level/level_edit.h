// Whole-level changes of the current level: undo history, level clipboard, new level.
#pragma once

#include "level/level_file.h"

// Ends the step being written, so that the changes that follow make a new undo step (an
// edit press and its drag, a fill).
void save_undo(LevelFile& lf);
// Takes the last step back and recounts; the modified and used flags are not touched.
// Returns 0, changing nothing, when no step is left.
int restore_undo(LevelFile& lf);
// Does the last step taken back again and recounts. Returns 0 when there is none.
int restore_redo(LevelFile& lf);

// Copies the planes into the clipboard.
void copy_level(LevelFile& lf);
// Clipboard into the planes, one undo step; the level becomes modified and used.
void paste_level(LevelFile& lf);
// `planes` (three) into the current level, one undo step; the level becomes modified and
// used. The planes of an import read and checked whole.
void put_level(LevelFile& lf, const MapPlane* planes);
// Swaps planes and clipboard, one undo step; the level becomes modified and used.
void exchange_level(LevelFile& lf);

// Blanks the level, one undo step: walls of the first code of kind 2 (code 0 when there
// is none) from cell 4 on, objects 0 from cell 4 on, info all 0; the level becomes
// modified and used.
void clear_level(LevelFile& lf);

// Wall code clear_level fills with.
int clear_level_wall_code();
