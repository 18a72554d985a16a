// The settings kept in "plandex.ini" in the working directory: five menu check marks, the
// statistics flag and three directories (game_path and export_path of level/paths.h, and
// swap_drive here).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct InputState;

constexpr const char* PREFERENCES_FILE = "plandex.ini";
// The longest setting each field keeps: longer keys and swap_drive values are cut; a
// longer directory from the file is refused (the setting kept), since cut it would name
// another directory.
constexpr std::size_t PREFERENCE_KEY_LENGTH = 31;
constexpr std::size_t DIRECTORY_SETTING_LENGTH = 79;
constexpr std::size_t SWAP_DRIVE_LENGTH = 7;
// What the directory prompts accept.
constexpr int DIRECTORY_PROMPT_LENGTH = 72;

extern std::string swap_drive;  // "swap_drive": only written back; empty at start
extern int statistics_flag;     // "stats": 1 on; only written back; 0 at start

// The defaults before any file is read: both directories "./", swap_drive empty, the
// statistics flag 0. The check marks start as build_menu_items sets them.
void set_default_preferences();

// Applies the lines of a preferences file (any length, CR LF or LF) to the settings;
// comment lines, empty lines, lines without '=', unknown keys and directories longer than
// their field are skipped.
void apply_preference_text(std::string_view text);

// Reads "plandex.ini". Returns 1 when it was read; 0 when it cannot be opened (then the
// "No plandex.ini file found" box, which shows nothing before the screen exists), every
// setting as it was.
int read_preferences();

// The 25 lines write_preferences writes (no line feed after the last).
std::string preference_text();

// Writes "plandex.ini" through a temporary file renamed over the old one, then "File
// Saved". Returns 0 after "Error opening file!" when it could not, the old file whole.
int write_preferences();

// The directory prompts: ask until an existing directory is given (stored with one "/"
// at its end) or the prompt is cancelled. Return 1 when the setting was changed.
int ask_game_path();
int ask_temp_path();

// The Pref menu's commands 71..74 pending in `in`: carried out and cleared. Other
// commands are left alone. The two path commands do nothing while a level file is open.
void handle_preference_command(InputState& in);
