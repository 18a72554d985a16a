// The current level as a Tiled map, for the export and import of one level (the format
// tiled/tmx_format.h registers).
#pragma once
#include <string_view>

#include "io/failure.h"
#include "level/level_file.h"
#include "tiled/tmx_export.h"

// Writes the current level as Tiled map `name` in export_path (to_export_dir 1) or
// work_path (0), its tileset and picture beside it, drawn as `o` says. Returns 0 with the
// reason: a file name that is the level file's, a file that cannot be written.
int write_level_tmx(LevelFile& lf, std::string_view name, int to_export_dir, const TmxExportOptions& o,
                    Failure* why = nullptr);

// Reads Tiled map `name` from export_path (1) or work_path (0) and puts its planes into
// the current level as one undo step; the level becomes modified and used. With
// take_name, the map's "name" property (when it has one) becomes the level's name.
// Returns 0, changing nothing, when the map cannot be read or is refused (why names the
// file and the reason).
int read_level_tmx(LevelFile& lf, std::string_view name, int from_export_dir, int take_name,
                   Failure* why = nullptr);
