// The journal of unsaved work: which level file is open and which of its levels have
// changes that live only in their swap files, so that a run cut off can bring them back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "io/failure.h"
#include "io/file_io.h"
#include "level/level_file.h"
#include "level/level_workspace.h"  // swap_file_name, keep_current_level

// In work_path, beside the swap files: the journal of slot 0, whose swap files have the
// plain names. A run takes the first slot that no other run holds and no waiting journal
// fills (level/level_workspace.h swap_slot); slot k > 0 has "plandex-k.jnl".
constexpr const char* JOURNAL_NAME = "plandex.jnl";
constexpr int RECOVERY_SLOTS = 100;

// The journal's name for slot k (JOURNAL_NAME for 0).
std::string journal_name(int slot);

struct RecoveryJournal {
    std::string level_file;   // the open file's name, as it was opened (at level_path(it))
    std::vector<int> levels;  // 0..99, ascending: each level's changes are in its swap file
    // The file itself: its absolute name and identity when the journal was written. A
    // journal without them (an older one) is offered for no file.
    std::string full_path;
    FileIdentity identity;
    std::vector<int> emptied = {};  // 0..99, ascending: slots emptied since the file was saved
};

// The journal as its file holds it.
std::string journal_text(const RecoveryJournal& journal);
// Reads journal_text back. Returns 0, with the line and what is wrong in *why, for text
// that is no journal or names a level outside 0..99.
int parse_journal(std::string_view text, RecoveryJournal& journal, std::string* why = nullptr);

// What the journal says for lf: the levels marked modified whose swap file holds their
// changes; the current level only when `current_kept` says its swap file is up to date;
// the slots emptied.
RecoveryJournal journal_of(const LevelFile& lf, bool current_kept);

// The journal of this run's slot (swap_slot) in work_path, replaced only once the new
// text is complete. Returns 0 when it cannot be written.
int write_journal(const RecoveryJournal& journal, Failure* why = nullptr);
// The journal of `slot` (this run's when -1). Returns 1 with the journal read; 0 when
// there is none; -1 when it cannot be read or is damaged (the reason in *why).
int read_journal(RecoveryJournal& journal, Failure* why = nullptr, int slot = -1);
// Removes the journal of `slot` (this run's when -1); 1 when none is left, else 0 with
// the reason.
int remove_journal(int slot = -1, Failure* why = nullptr);
// 1 when none of the swap files the journal of `slot` names is there: nothing is left to
// recover (a save put the work in its file and removed them, but not the journal).
int journal_is_spent(const RecoveryJournal& journal, int slot);

// 1 when the journal was written for the file lf has open: the same absolute name and
// the same file on disk (a file of that name made since, or one of the same name in
// another folder, is another file).
int journal_is_for(const RecoveryJournal& journal, const LevelFile& lf);
// 1 when the journal names lf's file by its absolute name, every level it lists is in
// that file exactly as its swap file holds it and every slot it lists as emptied is unused: a save that was cut off after it put the
// file in place, before it removed the journal. 0 otherwise.
int journal_is_saved(const RecoveryJournal& journal, const LevelFile& lf, int slot);

// Removes the swap files of `slot` (0..99) that lie in work_path; returns how many. One
// that cannot be removed is passed over, the first such one's reason in *why.
int remove_swap_files(int slot, Failure* why = nullptr);
// The slots of the journals, swap files and slot locks in work_path, ascending.
std::vector<int> slots_in_use();


struct RecoveryReport {
    std::vector<int> recovered;           // the levels brought back
    std::vector<int> emptied;             // the slots emptied again
    std::vector<std::string> unreadable;  // swap files that could not be used
};
// Brings back every level of the journal from its swap file (of swap_slot, which the
// caller sets to the journal's slot first) as a changed level (modified,
// used, with the swap file's level name and tag); the current level's planes are read
// in. A swap file that cannot be read leaves its level as the level file has it. The
// slots it lists as emptied are emptied again (level/level_slots.h clear_slot).
RecoveryReport recover_levels(LevelFile& lf, const RecoveryJournal& journal);
