// The menu command numbers: what a chosen menu item leaves as the pending command of the
// input state, and what every handler compares it with.
#pragma once

// File menu.
constexpr int COMMAND_FILE_OPEN = 17, COMMAND_FILE_CLOSE = 18, COMMAND_FILE_SAVE = 19,
              COMMAND_FILE_SAVE_AS = 20, COMMAND_IMPORT = 21, COMMAND_EXPORT = 22,
              COMMAND_SAVE_PICK_FILE = 23, COMMAND_READ_PICK_FILE = 24;
// " eXit "; a window close request arrives as this command.
constexpr int COMMAND_EXIT = 30;
// Edit menu.
constexpr int COMMAND_UNDO = 33, COMMAND_COPY = 34, COMMAND_PASTE = 35, COMMAND_NAME_LEVEL = 36,
              COMMAND_COPY_LEVEL = 37, COMMAND_PASTE_LEVEL = 38, COMMAND_EXCHANGE_LEVEL = 39,
              COMMAND_NEW_LEVEL = 40, COMMAND_RUN_SCRIPT = 41;
// Tool menu.
constexpr int COMMAND_TOOL_EDIT = 49, COMMAND_TOOL_SELECT = 50, COMMAND_TOOL_FILL = 51,
              COMMAND_TOOL_ZOOM = 52;
// Pref menu.
constexpr int COMMAND_DISPLAY_MAP = 65, COMMAND_DISPLAY_FLOOR = 66, COMMAND_DISPLAY_OBJECTS = 67,
              COMMAND_DISPLAY_INFO = 68, COMMAND_EDIT_UNUSED = 69, COMMAND_GRID = 70;
// " display linKs ", beside the display options: the first number the Pref menu had free.
constexpr int COMMAND_DISPLAY_LINKS = 75;
constexpr int COMMAND_GAME_PATH = 71, COMMAND_TEMP_PATH = 72, COMMAND_SAVE_PREFERENCES = 73,
              COMMAND_READ_PREFERENCES = 74;
// Window menu.
constexpr int COMMAND_CLIPBOARD = 129, COMMAND_FILE_NAME = 130, COMMAND_ABOUT = 131, COMMAND_PROBLEMS = 132;
// " Levels ": the sheet of all levels (editor/level_sheet_window.h); 129..160 is the
// Window menu's range.
constexpr int COMMAND_LEVEL_SHEET = 136;
// Help menu: one command per help item, from this number on.
constexpr int COMMAND_HELP_FIRST = 161;
