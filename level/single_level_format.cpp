/*
 * Offers single-level files as a LevelFormat through thin wrappers: saving and loading go on to
 * write_level_file and read_level_file with the name, the directory choice and the failure report,
 * while the format options are dropped.
 */
#include "level/single_level_format.h"

#include "level/level_workspace.h"

namespace {

int write_single_level(LevelFile& lf, std::string_view name, int to_export_dir, const FormatOptions&,
                       Failure* why) {
    return write_level_file(lf, name, to_export_dir, why);
}

int read_single_level_file(LevelFile& lf, std::string_view name, int from_export_dir, const FormatOptions&,
                           Failure* why) {
    return read_level_file(lf, name, from_export_dir, why);
}

// One level is one file here, so the list is the given path alone.
std::vector<std::string> single_level_files(const std::string& path) { return {path}; }

}  // namespace

// plandex-levels has no commands for it: its levels are the level file's own.
const LevelFormat single_level_format = {
    "single-level file",  ".lvl",
    write_single_level,   read_single_level_file,
    single_level_files,   "Error Exporting %s",
    "Error Importing %s", {},
};
