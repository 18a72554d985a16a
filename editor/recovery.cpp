#include "editor/recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/input_state.h"
#include "gfx/system.h"
#include "io/file_io.h"
#include "io/file_lock.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/open_file.h"
#include "level/recovery_journal.h"
#include "mapview/map_view.h"
#include "editor/status_panels.h"
#include "ui/dialog_boxes.h"

namespace {

// The journal of this run's slot is this run's to replace and remove. One left by another
// run (of another file, or kept by Cancel) is in a slot of its own, never this run's.
bool journal_ours = false;
// This run's slot (swap_slot), held from the first swap file it writes until the close:
// another run in the same folder then takes another one.
FileLock slot_lock;
bool slot_held = false;
// The open file's lock: one editor per file. A Save As under another name holds that
// file's lock too while it saves, and keeps it instead once the file is saved there.
FileLock file_lock;
FileLock target_lock;
std::string journal_written;  // its text, so an unchanged journal is not written again
uint32_t kept_changes = 0;    // the level file's change count when its work was last kept
int32_t last_activity = 0;    // when the last event came
bool write_reported = false;  // a failed write was reported; quiet until one succeeds


void report_write_failure(const std::string& name, const Failure& why) {
    if (write_reported) return;
    write_reported = true;
    report_error("Error Writing %s", name.c_str(), why.what.c_str());
}

std::string slot_journal(int slot) { return work_path + journal_name(slot); }

bool journal_exists(int slot) { return ::access(slot_journal(slot).c_str(), F_OK) == 0; }

// Takes the first slot that no running editor holds and no waiting journal fills; what
// swap files a run killed after its journal went left there are nobody's. Without locks
// (a file system that has none) the first slot without a journal is used.
int claim_slot() {
    if (slot_held) return 1;
    for (int slot = 0; slot < RECOVERY_SLOTS; ++slot) {
        const int taken = take_file_lock(slot_journal(slot), slot_lock);
        if (taken == 0) continue;
        if (journal_exists(slot)) {
            release_file_lock(slot_lock);
            continue;
        }
        remove_swap_files(slot);
        swap_slot = slot;
        slot_held = true;
        return 1;
    }
    return 0;
}

void release_slot() {
    release_file_lock(slot_lock);
    slot_held = false;
    swap_slot = 0;
}

// Writes the journal for lf, or removes this run's when nothing is left only in swap
// files. Returns 0 when it could not be written.
int update_journal(const LevelFile& lf, bool current_kept, Failure* why = nullptr) {
    const RecoveryJournal journal = journal_of(lf, current_kept);
    const bool nothing = journal.levels.empty() && journal.emptied.empty();
    if (!nothing && !claim_slot()) return 0;
    if (nothing) {
        if (journal_ours) remove_journal();
        journal_ours = false;
        journal_written.clear();
        return 1;
    }
    const std::string text = journal_text(journal);
    if (journal_ours && text == journal_written) return 1;
    if (!write_journal(journal, why)) return 0;
    journal_ours = true;
    journal_written = text;
    return 1;
}

void start_keeping(const LevelFile& lf) {
    kept_changes = lf.change_count;
    last_activity = gfx::ticks_ms();
    write_reported = false;
}

// What killed runs left in the working and export folders: temporary files no writer
// holds, and swap files of slots that no run holds and no journal names.
void clear_leftovers() {
    remove_stale_temporaries_in(work_path);
    if (export_path != work_path) remove_stale_temporaries_in(export_path);
    for (int slot : slots_in_use()) {
        if (slot_held && slot == swap_slot) continue;
        FileLock probe;
        if (take_file_lock(slot_journal(slot), probe) != 1 || journal_exists(slot)) continue;
        remove_swap_files(slot);
    }
}

// The slot of a journal written for lf that no running editor holds, with its lock in
// slot_lock; -1 when there is none. Journals of saves cut off after the file was in
// place go on the way.
int waiting_journal(const LevelFile& lf, RecoveryJournal& journal) {
    for (int slot : slots_in_use()) {
        if (!journal_exists(slot)) continue;
        RecoveryJournal got;
        Failure why;
        const int found = read_journal(got, &why, slot);
        if (found < 0) {
            report_error("Error Reading %s", journal_name(slot).c_str(), why.what.c_str());
            continue;
        }
        if (found == 0 || take_file_lock(slot_journal(slot), slot_lock) != 1) continue;
        if (journal_is_spent(got, slot)) {
            // Its swap files are gone: a save whose removal of the journal failed.
            Failure removing;
            if (!remove_journal(slot, &removing))
                report_error("Error Removing %s", journal_name(slot).c_str(), removing.what.c_str());
        } else if (journal_is_saved(got, lf, slot)) {
            // The journal first: swap files without one are never taken for work to recover.
            if (remove_journal(slot)) remove_swap_files(slot);
        } else if (journal_is_for(got, lf)) {
            journal = got;
            return slot;
        }
        release_file_lock(slot_lock);
    }
    return -1;
}

}  // namespace

int recovery_hold_file(const std::string& name, Failure* why) {
    // No file is open: nothing of an earlier one is held any longer.
    release_file_lock(file_lock);
    release_slot();
    // A file that is not there gets no lock file beside it: the open reports it missing.
    struct stat st;
    if (::lstat(level_path(name).c_str(), &st) != 0 && errno == ENOENT) return 1;
    Failure reason;
    // What a save of this file killed part-way left beside it goes first: a backup's
    // temporary name is a second name of the file, which this editor's own lock on the
    // file would keep from the clean-up.
    remove_stale_temporaries(level_path(name));
    remove_stale_temporaries(level_path(backup_name(name)));
    // The file itself too: another editor may have it open under a second name.
    const int taken = take_file_lock(level_path(name), file_lock, &reason, LockReach::NAME_AND_FILE);
    if (taken == 0) return failed(why, name, "opening", HELD_BY_ANOTHER_EDITOR);
    // Where no lock can be had at all, the file is still opened, as before there were
    // locks; a missing file is reported by the open itself.
    if (taken < 0 && ::access(level_path(name).c_str(), F_OK) == 0)
        std::fprintf(stderr, "%s\n", reason.what.c_str());
    return 1;
}

int recovery_hold_target(const std::string& name, Failure* why) {
    release_file_lock(target_lock);
    const std::string path = level_path(name);
    if (file_lock.fd >= 0 && full_path(file_lock.of) == full_path(path)) return 1;
    // A second name of the open file is locked by name only: the file itself is this
    // editor's already.
    const LevelFile* lf = open_file();
    FileIdentity target;
    const bool open_one = lf && file_identity(path, target) && target == lf->source_stamp.id;
    if (take_file_lock(path, target_lock, nullptr, open_one ? LockReach::NAME : LockReach::NAME_AND_FILE) ==
        0)
        return failed(why, name, "saving", HELD_BY_ANOTHER_EDITOR);
    return 1;
}

void recovery_target_saved(bool saved) {
    if (!saved) {
        release_file_lock(target_lock);
        return;
    }
    if (target_lock.fd >= 0) pass_file_lock(target_lock, file_lock);
    // The save put a new file under the name: the lock on the file itself follows it.
    Failure why;
    if (!relock_file(file_lock, &why)) std::fprintf(stderr, "%s\n", why.what.c_str());
}

int recovery_before_keep() {
    const LevelFile* lf = open_file();
    if (!lf || lf->current_level >= uint32_t(LEVEL_COUNT)) return 1;
    if (!lf->level_state[lf->current_level].modified) return 1;
    return recovery_before_slot_change();
}

void offer_recovery() {
    LevelFile* lf = open_file();
    journal_ours = false;
    journal_written.clear();
    if (!lf) return;
    start_keeping(*lf);
    clear_leftovers();
    RecoveryJournal journal;
    const int slot = waiting_journal(*lf, journal);
    if (slot < 0) return;
    const int answer = ask_yes_no_cancel("Recover Unsaved Changes?");
    if (answer == 2) remove_journal(slot);
    if (answer != 1) {
        release_file_lock(slot_lock);
        return;
    }
    // The journal's slot becomes this run's: its swap files hold the work brought back.
    swap_slot = slot;
    slot_held = true;
    const RecoveryReport report = recover_levels(*lf, journal);
    for (const std::string& name : report.unreadable) report_error("Error Recovering %s", name.c_str());
    // The journal now names what this run holds; a run cut off again finds it the same.
    journal_ours = true;
    Failure why;
    if (!update_journal(*lf, true, &why)) report_write_failure(JOURNAL_NAME, why);
    start_keeping(*lf);
    std::vector<int> changed = report.recovered;
    changed.insert(changed.end(), report.emptied.begin(), report.emptied.end());
    for (int n : changed) {
        if (uint32_t(n) != lf->current_level) continue;
        if (level_panel) level_panel->set_text(LEVEL_NAME_ROW, level_name(*lf, n));
        redraw_map_current();
    }
}

void recovery_pass(const InputState& in) {
    LevelFile* lf = open_file();
    if (!lf) return;
    int held = 0;
    in.buttons(&held);
    const int32_t now = gfx::ticks_ms();
    // A stroke goes on while a button is held, even without events.
    if (in.kind() != 0 || held) {
        last_activity = now;
        return;
    }
    if (lf->change_count == kept_changes || now - last_activity < RECOVERY_IDLE_MS) return;
    kept_changes = lf->change_count;
    // Without a slot of its own the level would go into another run's swap file.
    Failure why;
    const bool kept = recovery_before_keep() && keep_current_level(*lf, &why);
    if (!kept) report_write_failure(swap_file_name(int(lf->current_level)), why);
    Failure journal_why;
    if (!update_journal(*lf, kept, &journal_why)) report_write_failure(JOURNAL_NAME, journal_why);
    else if (kept) write_reported = false;
}

int recovery_before_slot_change() {
    if (claim_slot()) return 1;
    std::fprintf(stderr, "%s: every one of the %d slots of swap file names is taken\n", work_path.c_str(),
                 RECOVERY_SLOTS);
    return 0;
}

void recovery_level_switched() {
    LevelFile* lf = open_file();
    if (!lf) return;
    kept_changes = lf->change_count;
    Failure why;
    if (!update_journal(*lf, true, &why)) report_write_failure(JOURNAL_NAME, why);
}

int recovery_keep_for_save() {
    LevelFile* lf = open_file();
    if (!lf) return 1;
    if (!recovery_before_keep() || !keep_current_level(*lf)) return 0;
    kept_changes = lf->change_count;
    return update_journal(*lf, true);
}

int recovery_forget(Failure* why) {
    const bool removed = !journal_ours || remove_journal(swap_slot, why);
    journal_ours = false;
    journal_written.clear();
    if (const LevelFile* lf = open_file()) kept_changes = lf->change_count;
    return removed ? 1 : 0;
}

void recovery_close() {
    Failure why;
    const std::string journal = journal_name(swap_slot);
    const bool forgotten = recovery_forget(&why);
    if (!forgotten) report_error("Error Removing %s", journal.c_str(), why.what.c_str());
    // The journal went first: swap files without one are never offered, so a run cut off
    // in between leaves nothing that looks like work to recover. With the journal still
    // there they stay, so that it is not taken for work whose swap files are lost.
    Failure swap_why;
    if (slot_held && forgotten) {
        remove_swap_files(swap_slot, &swap_why);
        if (!swap_why.what.empty()) report_error("Error Removing %s", "a swap file", swap_why.what.c_str());
    }
    Failure slot_why;
    if (!release_file_lock(slot_lock, &slot_why))
        report_error("Error Removing %s", "a lock file", slot_why.what.c_str());
    slot_held = false;
    swap_slot = 0;
    Failure lock_why;
    if (!release_file_lock(file_lock, &lock_why))
        report_error("Error Removing %s", "a lock file", lock_why.what.c_str());
}
