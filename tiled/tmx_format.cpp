/*
 * Plugs Tiled maps into the commands' table of level formats: adapters turn the generic options
 * into arguments for write_level_tmx and read_level_tmx, and one constant record bundles them with
 * the command texts and cell-size limits.
 */
#include "tiled/tmx_format.h"

#include "tiled/tmx_export.h"
#include "tiled/tmx_level.h"

namespace {

int write_tmx(LevelFile& lf, std::string_view name, int to_export_dir, const FormatOptions& o, Failure* why) {
    TmxExportOptions t;
    // A size of 0 means none was given, so the default of TmxExportOptions stays.
    if (o.cell_size) t.cell_size = o.cell_size;
    t.floors = o.floors;
    return write_level_tmx(lf, name, to_export_dir, t, why);
}

int read_tmx(LevelFile& lf, std::string_view name, int from_export_dir, const FormatOptions& o,
             Failure* why) {
    return read_level_tmx(lf, name, from_export_dir, o.take_name ? 1 : 0, why);
}

std::vector<std::string> tmx_files(const std::string& path) {
    // These must stay the three paths that export_tmx writes: a.tmx goes with a.tsx and a.png.
    return {path, tmx_tileset_path(path), tmx_picture_path(path)};
}

}  // namespace

const LevelFormat tmx_format = {
    "Tiled map",
    ".tmx",
    write_tmx,
    read_tmx,
    tmx_files,
    "Error Exporting %s",
    "Error Importing %s",
    {"tmx", " [--cell N] [--floor]",
     "  export-tmx: a Tiled map with OUT.tsx and OUT.png beside it, cells of 3..64\n"
     "  pixels (16 without --cell), floors with their symbols with --floor.\n"
     "  import-tmx: the map's layers \"walls\", \"objects\" and \"info\" into LEVEL,\n"
     "  FILE saved with its old content as its .bak.\n",
     TMX_MIN_CELL, TMX_MAX_CELL, TMX_DEFAULT_CELL, true, true},
};
