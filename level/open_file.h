// The one open level file, for everything that shows, edits or saves it: the image in
// memory (level_file), the name the user gave it, where its levels are read from and
// whether a level was renamed since it was opened or saved.
#pragma once
#include <cstdint>
#include <span>

struct LevelFile;

// The open image; null while no file is open. Owned by level_file (level/level_file.h).
LevelFile* open_file();

// 1 when any level is modified or a level was renamed since the last open or save; 0
// otherwise and while no file is open.
int unsaved_changes();

// The statistics array `which` of the open file (as get_counts). Returns 0, leaving
// counts unchanged, while no file is open or for an unknown number.
int level_counts(int which, std::span<const uint16_t>& counts);
