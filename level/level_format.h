// A format a level is exchanged in, one level a file: what the editor's Export and Import
// and plandex-levels need of it. Each format's folder defines one LevelFormat; the list of
// them is exchange/level_formats.h.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "io/failure.h"

struct LevelFile;

// What a caller may choose of a format's writing and reading; a format uses what it has.
struct FormatOptions {
    int cell_size = 0;       // pixels a cell for a format that draws; 0 its default
    bool floors = false;     // floors drawn with their symbols
    bool take_name = false;  // reading: the file's level name (when it has one) becomes the level's
};

// How plandex-levels offers a format: the commands "export-WORD FILE LEVEL OUT<ext>
// <export_usage>" and "import-WORD FILE LEVEL IN<ext>".
struct FormatTool {
    const char* word = nullptr;      // null: the tool has no commands for the format
    const char* export_usage = "";   // the export command's options, e.g. " [--cell N] [--floor]"
    const char* help = "";           // the lines --help gives the format, each ending in "\n"
    int min_cell = 0, max_cell = 0;  // --cell N within these (max_cell 0: no --cell)
    int default_cell = 0;            // the cell size without --cell
    bool floor_option = false;       // --floor
    bool draws = false;  // writing draws: the definitions, palette and drawing font are read first
};

struct LevelFormat {
    const char* name;       // what the format is, e.g. "Tiled map"
    const char* extension;  // ".tmx": the prompts list such files; a name ending so (any case) is this format
    // Writes the current level of lf as file `name` in export_path (to_export_dir 1) or
    // work_path (0). Returns 0 with the reason; the level file itself is never written.
    int (*write)(LevelFile& lf, std::string_view name, int to_export_dir, const FormatOptions& o,
                 Failure* why);
    // Reads file `name` from export_path (1) or work_path (0) into the current level as one
    // undo step. Returns 0, changing nothing, with the reason.
    int (*read)(LevelFile& lf, std::string_view name, int from_export_dir, const FormatOptions& o,
                Failure* why);
    // Every file a write of `path` makes (the path first), so that none is the level file.
    std::vector<std::string> (*written_files)(const std::string& path);
    const char* export_failure;  // the title of a failed export's box, "%s" the name
    const char* import_failure;  // the same of a failed import
    FormatTool tool;
};

// 1 when `name` ends in `extension` in any case ("a.TMX" ends in ".tmx").
int has_extension(std::string_view name, std::string_view extension);
