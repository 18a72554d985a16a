// The current level and the single-level files: swap files "level%03d.sav" in work_path,
// export and import files in export_path.
#pragma once
#include <string>
#include <string_view>

#include "io/failure.h"
#include "level/level_file.h"

// Each operation that can fail takes an optional Failure* that gets the file, the step
// and the system's reason.

// Why switch_level refused: what the caller may take for "no level there" and what is
// a failure to be reported.
enum class SwitchRefusal {
    None,
    NoSuchLevel,  // n outside 0..99
    EmptySlot,    // an empty slot while allow_unused is 0
    CannotKeep,   // the level being left could not be written to its swap file
    CannotRead,   // the target's data could not be read
};

// Makes level n current, first writing the level being left to its swap file when it is
// modified; the undo history starts empty. Returns 1, or 0 with the previous level still
// current and its planes and history kept, *refusal (when given) saying why.
int switch_level(LevelFile& lf, int n, int allow_unused, Failure* why = nullptr,
                 SwitchRefusal* refusal = nullptr);

// Which names this run's swap files and recovery journal have: 0 the plain ones, k > 0
// those of slot k, for a run that shares its working directory with another run or with
// a recovery that waits there (level/recovery_journal.h).
extern int swap_slot;

// The swap file name of level n in work_path: "level%03d.sav" in slot 0, "level%03d-k.sav"
// in slot k; `slot` -1 is swap_slot.
std::string swap_file_name(int level, int slot = -1);

// Writes the current level, when it is modified, to its swap file, so that a switch or a
// run cut off keeps its changes. Returns 1 (nothing to write is success), or 0 when it
// cannot be written.
int keep_current_level(LevelFile& lf, Failure* why = nullptr);

// Writes the current level as a single-level file `name` in export_path (to_export_dir 1)
// or work_path (0), replacing any old file only once the new one is complete. Returns 0
// when it cannot be written.
int write_level_file(LevelFile& lf, std::string_view name, int to_export_dir, Failure* why = nullptr);

// Writes `planes` (three) with `header`'s name and tag as the single-level file at `path`,
// replacing any old file only once the new one is complete: a swap file of a level that
// is not the current one. Returns 0 when it cannot be written.
int write_level_planes(const LevelHeader& header, const MapPlane* planes, const std::string& path,
                       Failure* why = nullptr);

// Loads the planes of single-level file `name` from export_path (1) or work_path (0) into
// the current level as one undo step and marks it modified; the directory entry is not
// changed. Returns 0,
// changing nothing, when the file cannot be opened, is short or a plane lies outside it.
int read_level_file(LevelFile& lf, std::string_view name, int from_export_dir, Failure* why = nullptr);
