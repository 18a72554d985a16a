// The menu entries the map view and the level commands read and switch, by command number.
#pragma once
#include "ui/menu_items.h"

constexpr int COMMAND_FILE_OPEN = 17, COMMAND_FILE_CLOSE = 18, COMMAND_FILE_SAVE = 19,
              COMMAND_FILE_SAVE_AS = 20, COMMAND_IMPORT = 21, COMMAND_EXPORT = 22;
constexpr int COMMAND_UNDO = 33, COMMAND_COPY = 34, COMMAND_PASTE = 35, COMMAND_NAME_LEVEL = 36,
              COMMAND_COPY_LEVEL = 37, COMMAND_PASTE_LEVEL = 38, COMMAND_EXCHANGE_LEVEL = 39,
              COMMAND_NEW_LEVEL = 40;
constexpr int COMMAND_TOOL_EDIT = 49, COMMAND_TOOL_SELECT = 50, COMMAND_TOOL_FILL = 51,
              COMMAND_TOOL_ZOOM = 52;
constexpr int COMMAND_DISPLAY_MAP = 65, COMMAND_DISPLAY_FLOOR = 66, COMMAND_DISPLAY_OBJECTS = 67,
              COMMAND_DISPLAY_INFO = 68, COMMAND_EDIT_UNUSED = 69, COMMAND_GRID = 70;
constexpr int COMMAND_GAME_PATH = 71, COMMAND_TEMP_PATH = 72;
constexpr int COMMAND_FILE_NAME = 130;

// The item of a command in the File, Edit, Tool, Pref and Window tables; null for none.
MenuItem* menu_item(int command);
// Its check state (0 when there is no such item).
int menu_check(int command);
// Sets its enabled flag (nothing for no such item).
void set_menu_enabled(int command, int flag);

// The entries the open and close commands switch: the file-open column (open 1) or the
// no-file column (open 0) of the menus and of the status panels' value fields.
void set_file_entries(int open);
// The window menu's file-name entry: the open file's name, or "file not open" for null.
void set_file_name_entry(const char* name);
