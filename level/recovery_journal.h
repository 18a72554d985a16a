// The journal of unsaved work: which level file is open and which of its levels have
// changes that live only in their swap files, so that a run cut off can bring them back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "io/failure.h"
#include "level/level_file.h"
#include "level/level_workspace.h"  // swap_file_name, keep_current_level

// In work_path, beside the swap files.
constexpr const char* JOURNAL_NAME = "plandex.jnl";

struct RecoveryJournal {
    std::string level_file;   // the open file's name, as it was opened (at level_path(it))
    std::vector<int> levels;  // 0..99, ascending: each level's changes are in its swap file
};

// The journal as its file holds it.
std::string journal_text(const RecoveryJournal& journal);
// Reads journal_text back. Returns 0, with the line and what is wrong in *why, for text
// that is no journal or names a level outside 0..99.
int parse_journal(std::string_view text, RecoveryJournal& journal, std::string* why = nullptr);

// What the journal says for lf: the levels marked modified whose swap file holds their
// changes; the current level only when `current_kept` says its swap file is up to date.
RecoveryJournal journal_of(const LevelFile& lf, bool current_kept);

// work_path + JOURNAL_NAME, replaced only once the new text is complete. Returns 0 when
// it cannot be written.
int write_journal(const RecoveryJournal& journal, Failure* why = nullptr);
// Returns 1 with the journal read; 0 when there is none; -1 when it cannot be read or is
// damaged (the reason in *why).
int read_journal(RecoveryJournal& journal, Failure* why = nullptr);
// Removes the journal; 1 when none is left.
int remove_journal();

// 1 when the journal was written for the file lf has open.
int journal_is_for(const RecoveryJournal& journal, const LevelFile& lf);


struct RecoveryReport {
    std::vector<int> recovered;           // the levels brought back
    std::vector<std::string> unreadable;  // swap files that could not be used
};
// Brings back every level of the journal from its swap file as a changed level (modified,
// used, with the swap file's level name and tag); the current level's planes are read
// in. A swap file that cannot be read leaves its level as the level file has it.
RecoveryReport recover_levels(LevelFile& lf, const RecoveryJournal& journal);
