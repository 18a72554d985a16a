// Keeping unsaved work from a run that is cut off: the journal in the working directory,
// the current level written to its swap file when the editor has been idle after a
// change, and the offer to bring the work back when its file is opened again.
#pragma once
#include <string>

#include "io/failure.h"

struct InputState;

// Idle time after a change before the current level goes to its swap file.
constexpr int RECOVERY_IDLE_MS = 2000;

// Called by the open command before it opens the level file `name`: takes the file's lock
// for as long as it stays open. Returns 0, with the reason in *why, when another editor
// has it open; a file system without locks lets the open go on (said on standard error).
int recovery_hold_file(const std::string& name, Failure* why);

// Before a save under `name`: a file another editor has open is refused (0, with the
// reason in *why); else its lock is held for the save. After the save, say whether it
// was written: the lock then passes to that file.
int recovery_hold_target(const std::string& name, Failure* why);
void recovery_target_saved(bool saved);

// Called by the open command once a file is open. First removes what killed runs left
// (temporary files nobody holds, swap files no journal names). When a journal for that
// file (the same absolute name and the same file on disk) is found that no running editor
// holds, asks "Recover Unsaved Changes?": Yes brings its levels back from their swap
// files as changed levels, No removes the journal (the swap files stay), Cancel leaves
// both. A journal left by a save that put the file in place is removed without a word. A
// journal or swap file that cannot be read is reported; the open goes on.
void offer_recovery();

// Before the current level may go to its swap file (a level switch): this run takes its
// recovery slot (level/level_workspace.h swap_slot) when it has none. Returns 0 when every
// slot is taken (said on standard error): the level must then stay where it is.
int recovery_before_keep();

// Each main-loop pass: once nothing has happened for RECOVERY_IDLE_MS after a change, and
// no button is held, writes the current level to its swap file and the journal. A file
// that cannot be written is reported once, until a write succeeds again.
void recovery_pass(const InputState& in);

// Before the sheet of levels writes swap files of other slots: this run takes its recovery
// slot when it has none. Returns 0 when every slot is taken (said on standard error).
int recovery_before_slot_change();

// After a successful level switch or change of slots (level/level_slots.h): what is in
// swap files or emptied, and the journal says so.
void recovery_level_switched();

// Before a save: the current level goes to its swap file and the journal names it, so
// that a save cut off after the file was put in place leaves a journal that matches the
// file (and goes at the next open). Returns 0 when either could not be written.
int recovery_keep_for_save();

// After a save: the journal goes (the swap files stay; the save's caller removes those it
// merged, after the journal). Returns 0 with the reason when it could not be removed.
int recovery_forget(Failure* why = nullptr);

// At a close or a quit the user chose: the journal goes, then this run's swap files, then
// its slot and the file's lock. Each removal that fails is reported in a box with its
// reason; with the journal left, the swap files stay too.
void recovery_close();
