// The level commands: opening, closing and saving the level file, single-level export and
// import, naming and going to a level, and what other subsystems ask of the open file.
#pragma once

#include "level/level_workspace.h"

// Opens the level file `name` in game_path, or asks for the name when name is null (a
// cancelled prompt changes nothing). On success level 0 is made current and drawn at cell
// size 3, the menus take their file-open states and unsaved work of a run cut off is
// offered back (editor/recovery.h); on failure "Error Opening %s" is shown
// and the no-file states are taken, also when another editor has the file open (then with
// that reason, and nothing of its recovery is touched). Refused (0) while a file is
// already open, so an open image is never dropped. Returns 1 when the file is open.
int open_command(const char* name);

// Drops the open image without saving (the journal goes, then this run's swap files, then
// the file's lock), clears the view and takes the no-file states. Nothing while no file
// is open.
void close_command();

// Saves the open file under the name it was opened with ("velkrin.rtl" becomes "velkrin1.rtl"),
// asking for the name first when ask_name is 1. Returns 1 saved ("File %s Saved"; the
// journal goes, then the swap files merged); 0 when the prompt was cancelled, no file is
// open, another editor has the file named open, or the save failed
// (after "ERROR Saving File %s" with the reason as its second line, also printed on
// standard error; the image and the old file are then as they were).
int save_command(int ask_name);

// Before closing the file or quitting: 1 when no file is open, 2 when nothing is unsaved,
// else the answer to "Save Changes?" (1 Yes, 2 No, 3 Cancel). A Yes whose save is cancelled
// or fails gives 3, so that nothing goes on to lose the changes.
int save_changes_question();

// Writes the current level to a single-level file in export_path, asking for the name
// ("level%03d.lvl" first); "Error Exporting %s" when it cannot be written.
void export_command();

// Reads a single-level file from export_path into the current level, asking for the name
// first. The file is read and checked whole before anything changes; then the undo copy
// is taken, " Undo " enabled, the slot marked used and the map redrawn. A file that cannot
// be used shows "Error Importing %s" and changes nothing.
void import_command();

// Edits the current level's name (22 characters); a changed name counts as an unsaved
// change until the next open or save.
void name_command();

// Makes level n current and shows its name and number; " Undo " is disabled. Returns 0,
// changing nothing, when no file is open or the level cannot be made current; *refusal,
// when given, says why. A level left that cannot be written to its swap file ("Error
// Writing %s", the swap file) and a level that cannot be read ("Error Reading Level %d")
// are reported here, with the reason as the box's second line and on standard error.
int select_level(int n, SwitchRefusal* refusal = nullptr);

// select_level, then the view shows level n. When there is no level to enter the
// "Goto Level" box says "Editing of an unused Level not Enabled"; 0 on any failure.
int goto_level(int n);
