#include "editor/recovery.h"

#include <string>

#include "shell/input_state.h"
#include "gfx/system.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "level/recovery_journal.h"
#include "mapview/map_view.h"
#include "editor/status_panels.h"
#include "ui/dialog_boxes.h"

namespace {

// The journal in the working directory is this run's to replace and remove. One left by
// another run (of another file, or kept by Cancel) is not, until this run writes its own.
bool journal_ours = false;
std::string journal_written;  // its text, so an unchanged journal is not written again
uint32_t kept_changes = 0;    // the level file's change count when its work was last kept
int32_t last_activity = 0;    // when the last event came
bool write_reported = false;  // a failed write was reported; quiet until one succeeds


void report_write_failure(const std::string& name, const Failure& why) {
    if (write_reported) return;
    write_reported = true;
    report_error("Error Writing %s", name.c_str(), why.what.c_str());
}

// Writes the journal for lf, or removes this run's when nothing is left only in swap
// files. Returns 0 when it could not be written.
int update_journal(const LevelFile& lf, bool current_kept, Failure* why = nullptr) {
    const RecoveryJournal journal = journal_of(lf, current_kept);
    if (journal.levels.empty()) {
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

}  // namespace

void offer_recovery() {
    LevelFile* lf = open_file();
    journal_ours = false;
    journal_written.clear();
    if (!lf) return;
    start_keeping(*lf);
    RecoveryJournal journal;
    const int found = read_journal(journal);
    if (found < 0) {
        report_error("Error Reading %s", JOURNAL_NAME);
        return;
    }
    if (found == 0 || !journal_is_for(journal, *lf)) return;
    const int answer = journal.levels.empty() ? 2 : ask_yes_no_cancel("Recover Unsaved Changes?");
    if (answer == 2) {
        remove_journal();
        return;
    }
    if (answer != 1) return;
    const RecoveryReport report = recover_levels(*lf, journal);
    for (const std::string& name : report.unreadable) report_error("Error Recovering %s", name.c_str());
    // The journal now names what this run holds; a run cut off again finds it the same.
    journal_ours = true;
    Failure why;
    if (!update_journal(*lf, true, &why)) report_write_failure(JOURNAL_NAME, why);
    start_keeping(*lf);
    for (int n : report.recovered) {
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
    Failure why;
    const bool kept = keep_current_level(*lf, &why);
    if (!kept) report_write_failure(swap_file_name(int(lf->current_level)), why);
    Failure journal_why;
    if (!update_journal(*lf, kept, &journal_why)) report_write_failure(JOURNAL_NAME, journal_why);
    else if (kept) write_reported = false;
}

void recovery_level_switched() {
    LevelFile* lf = open_file();
    if (!lf) return;
    kept_changes = lf->change_count;
    Failure why;
    if (!update_journal(*lf, true, &why)) report_write_failure(JOURNAL_NAME, why);
}

void recovery_forget() {
    if (journal_ours) remove_journal();
    journal_ours = false;
    journal_written.clear();
    if (const LevelFile* lf = open_file()) kept_changes = lf->change_count;
}
