// The menu entries the map view and the level commands read and switch, by command number.
#pragma once
#include "shell/commands.h"
#include "ui/menu_items.h"

// The entries the open and close commands switch: the file-open column (open 1) or the
// no-file column (open 0) of the menus and of the status panels' value fields.
void set_file_entries(int open);
// The window menu's file-name entry: the open file's name, or "file not open" for null.
void set_file_name_entry(const char* name);
