// The current level as the text form, for the editor's Export and Import level: a name
// ending in ".txt" is the text form of that one level.
#pragma once
#include <string_view>

#include "io/failure.h"
#include "level/level_file.h"
#include "leveltext/level_set.h"

// 1 when `name` ends in ".txt" (in any case).
int is_level_text_name(std::string_view name);

// Writes the current level, its name and header fields, as the text form `name` in
// export_path (to_export_dir 1) or work_path (0). Returns 0 with the reason: a name that
// is the level file's, a file that cannot be written.
int write_level_text(const LevelFile& lf, std::string_view name, int to_export_dir, Failure* why = nullptr);

// Reads the text form `name` from export_path (1) or work_path (0) and puts the planes of
// its level numbered as the current one, or of its one level, into the current level as
// one undo step; the level becomes modified and used, its name stays. Returns 0, changing
// nothing, when the text cannot be read, is damaged (why gives the line and the reason)
// or holds neither.
int read_level_text(LevelFile& lf, std::string_view name, int from_export_dir, Failure* why = nullptr);

// The level of `text` that goes into slot n: n itself, else the only level of a text of
// one level; -1 when there is neither.
int text_level_for(const LevelSet& text, int n);
