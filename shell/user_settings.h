// The editor's own settings beyond plandex.ini: the screen mode last chosen, the files
// opened last, the play command and the links display, kept in
// $XDG_CONFIG_HOME/plandex/plandex.conf (~/.config/plandex/plandex.conf), one key=value a
// line.
#pragma once
#include <string>
#include <vector>

#include "io/failure.h"

constexpr int MAX_RECENT_FILES = 8;

struct UserSettings {
    int mode = 0;                           // 1..3: the mode screen's key last chosen; 0 none
    std::vector<std::string> recent_files;  // absolute paths, the latest first
    std::string play_command;               // F9's command line; empty: none set
    // " display linKs " on: plandex.ini's written form has no line for it.
    bool show_links = false;
};

// The settings of this run: read at start-up, written when one of them changes.
extern UserSettings user_settings;

// "$XDG_CONFIG_HOME/plandex/plandex.conf", else under "$HOME/.config"; "" when neither
// variable holds an absolute path (nothing is then read or written).
std::string user_settings_path();

// Reads the file into *out. A missing file gives the defaults and 1; a file that cannot be
// read (or is larger than a settings file can be) gives the defaults, 0 and the reason,
// and the file is then not written until a later read of it succeeds. Unknown keys and
// bad values are passed over. What was read is noted (identity, size, times) for
// refresh_user_settings.
int read_user_settings(UserSettings* out, Failure* why = nullptr);

// Reads the file again into user_settings when it is not the one last read or written
// (another identity, size, modification or change time; made or removed since). Returns
// 1 when nothing changed or the new read succeeded; 0 with the reason when it failed,
// user_settings then holding the defaults.
int refresh_user_settings(Failure* why = nullptr);

// 0 while the last read of the file failed, with *why (when given) its reason; else 1.
int user_settings_readable(Failure* why = nullptr);

// Writes the settings through a temporary file renamed over the old one, making the
// folder first. Returns 0 with the reason when it cannot, and refuses, writing nothing,
// while the last read failed or when the file changed since it was read.
int write_user_settings(const UserSettings& settings, Failure* why = nullptr);

// Puts `path` at the front of the recent files (once, at most MAX_RECENT_FILES kept).
void note_recent_file(UserSettings& settings, const std::string& path);
// After a file was opened: user_settings refreshed from the file, note_recent_file of its
// absolute path, and the settings written (a failure is one line on standard error).
void remember_opened_file(const std::string& path);
