/*
 * Carries the current level of an open level file to a text file and back. Both ways go through a
 * temporary LevelSet: writing copies the level into its slot and has level_text format it, reading
 * parses the whole text into one before a level is chosen. The open file is touched only by
 * put_level, the last step of reading, so the refusals before it leave the level as it was.
 */
#include "leveltext/level_text_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "io/file_io.h"
#include "level/level_edit.h"
#include "level/paths.h"
#include "leveltext/level_text.h"

int is_level_text_name(std::string_view name) { return has_extension(name, ".txt"); }

int text_level_for(const LevelSet& text, int n) {
    if (n >= 0 && n < LEVEL_COUNT && level_used(text, n)) return n;
    int only = -1;
    // The second used level found ends the search, since neither could be preferred.
    for (int k = 0; k < LEVEL_COUNT; ++k)
        if (level_used(text, k)) {
            if (only >= 0) return -1;
            only = k;
        }
    return only;
}

int write_level_text(const LevelFile& lf, std::string_view name, int to_export_dir, Failure* why) {
    if (name.empty()) return failed(why, "", "writing the level as text", "no file name was given");
    const int n = int(lf.current_level);
    if (n < 0 || n >= LEVEL_COUNT)
        return failed(why, name, "writing the level as text", "no level is current");
    const std::string path = (to_export_dir ? export_path : work_path) + std::string(name);
    // Compared before anything is written, because replace_file would put the text in place of the
    // level file.
    if (same_file(path, level_path(lf.file_name)))
        return failed(why, path, "writing the level as text", "it is the level file itself");
    std::unique_ptr<LevelSet> set(new (std::nothrow) LevelSet);
    MapPlane* planes = set ? use_level(*set, n) : nullptr;
    if (!planes) return failed(why, path, "writing the level as text", ENOMEM);
    std::copy_n(lf.file_header, FILE_HEADER_SIZE, set->file_header);
    set->levels[n].header = lf.directory[n];
    // An unused slot can still be written as text; its flag becomes 1 because the reader refuses
    // "used 0".
    set->levels[n].header.used = lf.directory[n].used ? lf.directory[n].used : 1;
    std::copy_n(lf.planes, PLANE_COUNT, planes);
    const std::string text = level_text(*set, n);
    return replace_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), why);
}

int read_level_text(LevelFile& lf, std::string_view name, int from_export_dir, Failure* why) {
    const int n = int(lf.current_level);
    if (n < 0 || n >= LEVEL_COUNT) return failed(why, name, "reading a level's text", "no level is current");
    const std::string path = (from_export_dir ? export_path : work_path) + std::string(name);
    std::vector<uint8_t> bytes;
    // The same limit as parse_level_text keeps, applied here while loading.
    if (!read_whole_file(path, LEVEL_TEXT_LIMIT, bytes, why)) return 0;
    std::unique_ptr<LevelSet> text(new (std::nothrow) LevelSet);
    if (!text) return failed(why, path, "reading the text", ENOMEM);
    TextRefusal refusal;
    if (!parse_level_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), *text,
                          &refusal))
        return failed(why, path, "reading the text", refusal_text(refusal));
    const int from = text_level_for(*text, n);
    if (from < 0)
        return failed(why, path, "reading the text",
                      "it holds no level " + std::to_string(n) + " and not just one level");
    // Only the planes are handed over; the name, tag and other header fields of the text are read
    // but not used.
    put_level(lf, text->levels[from].planes->planes);
    return 1;
}
