// F10 and the Edit menu's " Run script ": a Lua script (script/script_engine.h) run on the
// open file. The name prompt lists the ".lua" files of the working folder, of
// $XDG_DATA_HOME/plandex/scripts and of the installed examples; words after the name are
// the script's arguments. A script that ends well changes each level it changed as one
// undo step, marked changed (and so kept by the recovery journal); one that fails or is
// stopped (Escape while it runs) changes nothing. Its output lines and reports are shown
// in a window afterwards, its error in a box.
#pragma once
#include <string>
#include <vector>

// The folder of the installed example scripts (ending in "/"), set at start-up; "" none.
void set_example_scripts_folder(const std::string& folder);

// The folders a bare script name is looked for in after the working folder, in order:
// $XDG_DATA_HOME/plandex/scripts/ (or ~/.local/share/...), then the examples'.
std::vector<std::string> script_folders();
// Where the script `name` is: a name with a directory part as given; else the first of
// the working folder and script_folders() that holds it; else the name as given.
std::string find_script(const std::string& name);

// Asks for the script and runs it on the open file. Nothing without an open file or when
// the prompt is cancelled. Returns 1 when a script ran to its end and its changes were
// taken.
int run_script_command();
// The same for a script chosen already, its words as typed in the prompt.
int run_script_words(const std::string& typed);
