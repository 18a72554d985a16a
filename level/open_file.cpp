#include "level/open_file.h"

#include "level/level_file.h"

LevelFile* open_file() { return level_file && level_file->is_open ? level_file.get() : nullptr; }

int unsaved_changes() {
    const LevelFile* lf = open_file();
    if (!lf) return 0;
    return any_modified(*lf) || lf->names_changed ? 1 : 0;
}

int level_counts(int which, std::span<const uint16_t>& counts) {
    const LevelFile* lf = open_file();
    if (!lf) return 0;
    return get_counts(*lf, which, counts);
}
