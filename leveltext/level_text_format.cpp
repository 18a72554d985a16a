/*
 * Offers the text form of one level as an entry in the LevelFormat pattern: a table at the end
 * ties the name ending and the error titles to the functions that write, read and list the files.
 * Those functions are local to this file and are reached through the table. Writing builds a
 * LevelSet with just the current level and formats it; reading parses a text into a LevelSet and
 * hands one level's planes to put_level. The format options are ignored both ways.
 */
#include "leveltext/level_text_format.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "io/file_io.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/paths.h"
#include "leveltext/level_set.h"
#include "leveltext/level_text.h"

namespace {

// The current level, its name and header fields, as the text of that one level.
int write_level_text(LevelFile& lf, std::string_view name, int to_export_dir, const FormatOptions&,
                     Failure* why) {
    if (name.empty()) return failed(why, "", "writing the level as text", "no file name was given");
    const int n = int(lf.current_level);
    if (n < 0 || n >= LEVEL_COUNT)
        return failed(why, name, "writing the level as text", "no level is current");
    const std::string path = (to_export_dir ? export_path : work_path) + std::string(name);
    // Must come before replace_file, which would otherwise overwrite the open level's own file
    // with text.
    if (same_file(path, level_path(lf.file_name)))
        return failed(why, path, "writing the level as text", "it is the level file itself");
    std::unique_ptr<LevelSet> set(new (std::nothrow) LevelSet);
    // One test below covers both allocations: without a set there are no planes either.
    MapPlane* planes = set ? use_level(*set, n) : nullptr;
    if (!planes) return failed(why, path, "writing the level as text", ENOMEM);
    std::copy_n(lf.file_header, FILE_HEADER_SIZE, set->file_header);
    set->levels[n].header = lf.directory[n];
    // Other flags are kept as they are; only 0 is replaced, since the text would then say "used
    // 00000000" and be refused when read back.
    if (!set->levels[n].header.used) set->levels[n].header.used = 1;
    std::copy_n(lf.planes, PLANE_COUNT, planes);
    const std::string text = level_text(*set, n);
    return replace_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), why);
}

// The planes of the text's level numbered as the current one, or of its one level.
int read_level_text(LevelFile& lf, std::string_view name, int from_export_dir, const FormatOptions&,
                    Failure* why) {
    // The slot is checked before the file is opened, as it also decides which level of the text is
    // taken.
    const int n = int(lf.current_level);
    if (n < 0 || n >= LEVEL_COUNT) return failed(why, name, "reading a level's text", "no level is current");
    const std::string path = (from_export_dir ? export_path : work_path) + std::string(name);
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, LEVEL_TEXT_LIMIT, bytes, why)) return 0;
    std::unique_ptr<LevelSet> text(new (std::nothrow) LevelSet);
    if (!text) return failed(why, path, "reading the text", ENOMEM);
    TextRefusal refusal;
    if (!parse_level_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *text,
                          &refusal))
        return failed(why, path, "reading the text", refusal_text(refusal));
    // A text of several levels serves only if it has one with the current number; a text of one
    // level fits whichever slot is current.
    const int from = text_level_for(*text, n);
    if (from < 0)
        return failed(why, path, "reading the text",
                      "it holds no level " + std::to_string(n) + " and not just one level");
    put_level(lf, text->levels[from].planes->planes);
    return 1;
}

// A level's text is a single file, so the list is just the path itself.
std::vector<std::string> level_text_files(const std::string& path) { return {path}; }

}  // namespace

// plandex-levels' export-text and import-text take a whole file, not one level, so the
// format offers no commands of the tool's own pattern.
const LevelFormat level_text_format = {
    "level text",         ".txt", write_level_text, read_level_text, level_text_files, "Error Exporting %s",
    "Error Importing %s", {},
};
