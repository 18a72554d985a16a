// Where the editor works: the folder it was started in, or, for an installed editor
// started where its data is missing (from a desktop menu, say), a working folder under
// the user's data directory made from the installed data set.
#pragma once
#include <string>

// Whether `dir` holds what the start-up cannot do without (the definition files and fonts).
bool has_start_data(const std::string& dir);

// The installed data set beside the running program ("../share/plandex" from its folder),
// "" when there is none.
std::string installed_data_dir();

// $XDG_DATA_HOME/plandex, else $HOME/.local/share/plandex; "" without either.
std::string user_working_folder();

// Copies every regular file of `data` that `work` lacks into `work` (made when missing);
// files already there are kept as they are. Returns 0 with the reason in *why when the
// folder cannot be made or a file cannot be copied.
int fill_working_folder(const std::string& data, const std::string& work, std::string* why);

// Moves into the user's working folder when the current folder lacks the start data and
// an installed data set exists; `level_file`, a name from the command line, is made
// absolute first when it names something relative to the folder being left (as is a
// relative PLANDEX_EVENTS). Returns 1 when
// the editor may start (moved or not), 0 with a message on standard error when the
// working folder cannot be made.
int enter_working_folder(std::string* level_file);
