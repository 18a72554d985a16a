/*
 * Carries the current level between a LevelFile and a Tiled map on disk. Writing fills a
 * TmxExportLevel from the level file and hands it to export_tmx; reading lets read_tmx_file fill a
 * TmxLevel, then passes its planes to put_level. Both directions check current_level before using
 * it.
 */
#include "tiled/tmx_level.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "io/file_io.h"
#include "level/level_edit.h"
#include "level/paths.h"
#include "tiled/tmx_import.h"

int write_level_tmx(LevelFile& lf, std::string_view name, int to_export_dir, const TmxExportOptions& o,
                    Failure* why) {
    if (name.empty()) return failed(why, "", "writing a Tiled map", "no file name was given");
    // current_level indexes the directory below, so LEVEL_COUNT and above must be stopped here.
    if (lf.current_level >= uint32_t(LEVEL_COUNT))
        return failed(why, name, "writing a Tiled map", "the current level has no valid number");
    const std::string path = (to_export_dir ? export_path : work_path) + std::string(name);
    // None of the three files may take the place of the levels.
    const std::string levels = level_path(lf.file_name);
    for (const std::string& file : {path, tmx_tileset_path(path), tmx_picture_path(path)})
        if (same_file(file, levels))
            return failed(why, file, "writing a Tiled map", "it is the level file itself");
    TmxExportLevel level;
    level.planes = lf.planes;
    level.name = lf.directory[lf.current_level].name;
    level.number = int(lf.current_level);
    level.source_file = lf.given_name.empty() ? lf.file_name : lf.given_name;
    return export_tmx(level, o, path, why);
}

int read_level_tmx(LevelFile& lf, std::string_view name, int from_export_dir, int take_name, Failure* why) {
    if (lf.current_level >= uint32_t(LEVEL_COUNT))
        return failed(why, name, "reading a Tiled map", "the current level has no valid number");
    const std::string path = (from_export_dir ? export_path : work_path) + std::string(name);
    // With nothrow, a failed allocation gives null, reported as ENOMEM instead of thrown.
    std::unique_ptr<TmxLevel> got(new (std::nothrow) TmxLevel);
    if (!got) return failed(why, path, "reading the Tiled map", ENOMEM);
    if (!read_tmx_file(path, *got, why)) return 0;
    // Reached only once the whole map was accepted, so the failures above leave lf unchanged.
    put_level(lf, got->planes.planes);
    if (take_name && got->has_name) {
        char* entry = level_name(lf, int(lf.current_level));
        // Must precede the copy, which makes both names equal; importing an identical name leaves
        // names_changed alone.
        if (std::strncmp(entry, got->name, LEVEL_NAME_SIZE) != 0) lf.names_changed = 1;
        std::memcpy(entry, got->name, LEVEL_NAME_SIZE);
    }
    return 1;
}
