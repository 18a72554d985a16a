// The level commands the start-up needs: opening the level file and making a level current.
#pragma once
#include <string>

// The name the open command was given ("" before); what the save commands start from.
extern std::string current_file_name;

// Opens the level file `name` in game_path, or asks for the name when name is null (a
// cancelled prompt changes nothing). On success level 0 is made current and drawn at cell
// size 3 and the menus take their file-open states; on failure "Error Opening %s" is shown
// and the no-file states are taken. Refused (0) while a file is already open, so an open
// image is never dropped. Returns 1 when the file is open.
int open_command(const char* name);

// Makes level n current and shows its name and number; " Undo " is disabled. Returns 0,
// changing nothing, when no file is open or the level cannot be made current.
int select_level(int n);
