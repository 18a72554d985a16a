#include "level/open_file.h"

#include "level/level_file.h"
#include "level/paths.h"

LevelFile* open_file() { return level_file && level_file->is_open ? level_file.get() : nullptr; }

std::string open_file_path() {
    const LevelFile* lf = open_file();
    return lf ? level_path(lf->file_name) : std::string();
}

LevelFile* open_level(std::string_view name, Failure* why) {
    // Checked first, because the assignment below would destroy an image already open; why is not
    // filled in here.
    if (open_file()) return nullptr;
    level_file = open_level_file(name, why);
    // An image that could not be read is not kept: "a file is open" has one meaning.
    if (!open_file()) level_file.reset();
    return open_file();
}

void close_level() { level_file.reset(); }

int unsaved_changes() {
    const LevelFile* lf = open_file();
    if (!lf) return 0;
    if (any_modified(*lf) || lf->names_changed) return 1;
    // An emptied slot changes the directory alone.
    for (const LevelState& st : lf->level_state)
        if (st.emptied) return 1;
    return 0;
}

int level_counts(int which, std::span<const uint16_t>& counts) {
    const LevelFile* lf = open_file();
    if (!lf) return 0;
    return get_counts(*lf, which, counts);
}
