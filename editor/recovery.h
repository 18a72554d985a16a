// Keeping unsaved work from a run that is cut off: the journal in the working directory,
// the current level written to its swap file when the editor has been idle after a
// change, and the offer to bring the work back when its file is opened again.
#pragma once

struct InputState;

// Idle time after a change before the current level goes to its swap file.
constexpr int RECOVERY_IDLE_MS = 2000;

// Called by the open command once a file is open. When a journal for that file is found,
// asks "Recover Unsaved Changes?": Yes brings its levels back from their swap files as
// changed levels, No removes the journal (the swap files stay), Cancel leaves both. A
// journal or swap file that cannot be read is reported; the open goes on.
void offer_recovery();

// Each main-loop pass: once nothing has happened for RECOVERY_IDLE_MS after a change, and
// no button is held, writes the current level to its swap file and the journal. A file
// that cannot be written is reported once, until a write succeeds again.
void recovery_pass(const InputState& in);

// After a successful level switch: the level left is in its swap file, and the journal
// says so.
void recovery_level_switched();

// After a save, a close or a quit: the journal goes (the swap files stay as they are).
void recovery_forget();
