// The one open level file, for everything that shows, edits or saves it: the image in
// memory (level_file), the name the user gave it, where its levels are read from and
// whether a level was renamed since it was opened or saved.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "io/failure.h"

struct LevelFile;

// The open image; null while no file is open. Owned by level_file (level/level_file.h).
LevelFile* open_file();

// The full name the open file is read from and saved to (level_path of its file_name);
// empty while no file is open.
std::string open_file_path();

// Opens level_path(name) as the open file and returns it. Null, with no file open and the
// reason in *why, when it cannot be read; null and nothing changed while a file is open,
// so that an open image is never dropped.
LevelFile* open_level(std::string_view name, Failure* why = nullptr);
// Drops the open image without saving anything; nothing while no file is open.
void close_level();

// 1 when any level is modified, a level was renamed or a slot emptied since the last open
// or save; 0
// otherwise and while no file is open.
int unsaved_changes();

// The statistics array `which` of the open file (as get_counts). Returns 0, leaving
// counts unchanged, while no file is open or for an unknown number.
int level_counts(int which, std::span<const uint16_t>& counts);
