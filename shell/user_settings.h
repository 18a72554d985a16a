// The editor's own settings beyond plandex.ini: the screen mode last chosen, the files
// opened last, the play command and the links display, kept in $XDG_CONFIG_HOME/plandex/plandex.conf
// (~/.config/plandex/plandex.conf), one key=value a line.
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
// read gives the defaults, 0 and the reason. Unknown keys and bad values are passed over.
int read_user_settings(UserSettings* out, Failure* why = nullptr);

// Writes the settings through a temporary file renamed over the old one, making the
// folder first. Returns 0 with the reason when it cannot.
int write_user_settings(const UserSettings& settings, Failure* why = nullptr);

// Puts `path` at the front of the recent files (once, at most MAX_RECENT_FILES kept).
void note_recent_file(UserSettings& settings, const std::string& path);
// After a file was opened: note_recent_file of its absolute path in user_settings, and
// the settings written (a failure is one line on standard error, nothing more).
void remember_opened_file(const std::string& path);
