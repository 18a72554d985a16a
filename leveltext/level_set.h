// Every level of a level file at once, expanded: what the text form, the diff and the
// merge work on. Read from a level file (checked whole) and written as one, through a
// temporary file, with or without the old file's ".bak".
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "io/failure.h"
#include "level/level_file.h"

struct SetLevel {
    // Used flag, crc, RLEW tag, map specials and name as in the file's directory; the
    // plane offsets and lengths are those of the file read (a write sets its own).
    LevelHeader header;
    std::unique_ptr<ThreePlanes> planes;  // the expanded planes; null while unused
};

struct LevelSet {
    uint8_t file_header[FILE_HEADER_SIZE] = {};
    std::array<SetLevel, LEVEL_COUNT> levels;
};

inline bool level_used(const LevelSet& set, int n) { return set.levels[n].planes != nullptr; }

// Makes slot n used with planes all 0 (kept when it was used), its header fields kept.
// Returns its planes; null when memory is short.
MapPlane* use_level(LevelSet& set, int n);
// Makes slot n unused: its planes dropped, its directory entry cleared.
void drop_level(LevelSet& set, int n);

// Reads the level file at `path` (as level_path names it) and expands every used level.
// Returns 0, with the file and the reason in *why, when it cannot be opened or any used
// slot is no readable level (open_level_file's check); `out` is then unspecified.
int read_level_set(const std::string& path, LevelSet& out, Failure* why = nullptr);

// Writes `set` as a level file at `path` (as level_path names it): its used levels
// compressed with their tags in level order, the unused slots' entries as they are. The
// name holds the old file or the complete new one; with keep_backup an existing old file
// is kept as its backup_name first. Returns 0, nothing changed, with the reason.
int write_level_set(const LevelSet& set, const std::string& path, int keep_backup, Failure* why = nullptr);

// The bytes write_level_set writes.
std::vector<uint8_t> level_set_bytes(const LevelSet& set);
