/*
 * Maps the "key=value" lines of plandex.ini onto menu check marks and global settings, and writes
 * them back. Reading splits the text into lines, applies them one by one and then calls
 * take_display_options; writing builds the whole text first and replaces the file with it. The
 * check marks live in the menu items themselves, so build_menu_items has to run before a file is
 * read, as plandex_main does. A save does not preserve the old file's comments or unknown keys.
 * The menu commands are registered during static initialization and reach these functions through
 * handle_preference_command.
 */
#include "app/preferences.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "editor/display_options.h"
#include "shell/command_table.h"
#include "shell/input_state.h"
#include "io/file_io.h"
#include "io/text_file.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "mapview/map_view.h"
#include "ui/dialog.h"
#include "ui/dialog_boxes.h"
#include "ui/menu_items.h"
#include "ui/text_edit.h"

std::string swap_drive;
int statistics_flag = 0;

namespace {

// A preferences file is a few hundred bytes; anything past this is no preferences file,
// and only its start is looked at.
constexpr uint64_t MAX_PREFERENCES_SIZE = 1 << 20;

const char* const RULE = ";_________________________________________";  // 41 underscores

// The result is a view into s, so it lasts only as long as the line it came from. A string of
// blanks gives an empty view. Text after the first word is dropped: " true  x" gives "true".
std::string_view first_word(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t start = 0;
    while (start < s.size() && blank(s[start])) ++start;
    std::size_t end = start;
    while (end < s.size() && !blank(s[end])) ++end;
    return s.substr(start, end - start);
}

std::string cut(std::string_view s, std::size_t length) { return std::string(s.substr(0, length)); }

// A directory read from the file: a DOS-style "\" at its end is the separator. One too
// long for its field is refused, the setting kept: cut short it would name another
// directory, and saves would go there.
void set_directory(std::string& setting, std::string_view value) {
    // A value of 79 characters is taken, one of 80 is refused. An empty value passes and empties
    // the setting. Unlike the prompt, this path neither checks that the directory exists nor adds
    // a missing "/".
    if (value.size() > DIRECTORY_SETTING_LENGTH) return;
    std::string d(value);
    if (!d.empty() && d.back() == '\\') d.back() = '/';
    setting = d;
}

// A check mark is 2 when on and 1 when off, the same values preference_text compares against. A
// command without a menu item is passed over.
void set_check(int command, bool on) {
    if (MenuItem* item = menu_item(command)) item->check = on ? 2 : 1;
}

// Lines are applied in file order, so when a key occurs twice the later line wins. A key that does
// not occur leaves its setting as it was, not at its default.
void apply_line(std::string_view line) {
    if (line.empty() || line[0] == ';') return;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    // Blanks around the key are dropped, so "grid = true" works. The comparison below is
    // case-sensitive.
    const std::string key = cut(first_word(line.substr(0, eq)), PREFERENCE_KEY_LENGTH);
    // As a split at every '=': the value is the first piece after the key's.
    std::string_view rest = line.substr(eq + 1);
    while (!rest.empty() && rest[0] == '=') rest.remove_prefix(1);
    // For "grid==true=x" the text after the first '=' is "=true=x"; the loop leaves "true=x" and
    // this cut leaves "true". Without a further '=' find returns npos and the whole rest stays.
    rest = rest.substr(0, rest.find('='));
    const std::string_view word = first_word(rest);
    // Anything but the exact lower-case word, including "TRUE", "1" or nothing, switches the
    // option off; it does not leave it alone.
    const bool on = word == "true";

    if (key == "show_objects") set_check(COMMAND_DISPLAY_OBJECTS, on);
    else if (key == "show_floor") set_check(COMMAND_DISPLAY_FLOOR, on);
    else if (key == "show_large_hex") set_check(COMMAND_DISPLAY_INFO, on);
    else if (key == "edit_unused") set_check(COMMAND_EDIT_UNUSED, on);
    else if (key == "grid") {
        // The grid state is held in three places that must agree: the check mark and map_view use
        // 2 and 1, the level file 1 and 0. At start-up no level is open yet, hence the test for
        // one.
        set_check(COMMAND_GRID, on);
        map_view.grid_on = on ? 2 : 1;
        if (LevelFile* lf = open_file()) set_grid(*lf, on ? 1 : 0);
    } else if (key == "stats") statistics_flag = on ? 1 : 0;
    else if (key == "game_path") set_directory(game_path, word);
    else if (key == "floor_file_path") set_directory(export_path, word);
    else if (key == "swap_drive") swap_drive = cut(word, SWAP_DRIVE_LENGTH);
}

const char* truth(bool on) { return on ? "true" : "false"; }

// For a directory, X_OK asks for permission to enter it, so one that exists but is closed to the
// user is refused too.
bool is_directory(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Asks until the text names a directory that can be entered; the setting then takes it
// with one "/" at its end, cut to `length`.
int ask_directory(std::string& setting, std::size_t length, const char* prompt, const char* not_found,
                  const char* accepted) {
    char text[DIALOG_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", setting.c_str());
    // A setting read from the file may have 79 characters while the prompt takes 72, so the
    // starting text is shortened to what the prompt accepts. The setting itself stays whole if the
    // user cancels.
    text[DIRECTORY_PROMPT_LENGTH] = 0;
    for (;;) {
        if (!run_input_dialog(INPUT_FILE_NAME, text, DIRECTORY_PROMPT_LENGTH, prompt,
                              "****  Text Input  ****"))
            return 0;
        std::size_t n = std::strlen(text);
        const bool separator = n > 0 && (text[n - 1] == '/' || text[n - 1] == '\\');
        // One trailing separator of either kind is removed so that exactly one "/" can be added
        // later: "/games/" and "/games" are both stored as "/games/". For "/" the text becomes
        // empty, and only the separator flag tells it from an empty entry.
        if (separator) text[--n] = 0;
        // "/" alone is the root, not an empty name.
        const std::string dir = n == 0 && separator ? std::string("/") : std::string(text);
        if (is_directory(dir)) {
            setting = cut(dir == "/" ? dir : dir + "/", length);
            message_box(accepted);
            return 1;
        }
        // The refused text stays in the buffer, so the next round of the prompt starts from it.
        report_error(not_found, text);
    }
}

}  // namespace

void set_default_preferences() {
    game_path = "./";
    export_path = "./";
    swap_drive.clear();
    statistics_flag = 0;
}

void apply_preference_text(std::string_view text) {
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Works on top of the current settings without resetting them first.
    for (const std::string& line : text_lines(text_from_bytes(bytes))) apply_line(line);
    take_display_options();
}

int read_preferences() {
    std::string text;
    // On failure this returns before any line is applied and before take_display_options runs.
    if (!read_text_start(PREFERENCES_FILE, MAX_PREFERENCES_SIZE, text)) {
        message_box("No plandex.ini file found");
        return 0;
    }
    for (const std::string& line : text_lines(text)) apply_line(line);
    // Called once after the last line, when all the check marks have their final values.
    take_display_options();
    return 1;
}

std::string preference_text() {
    std::string t;
    const auto line = [&t](const std::string& s) { t += s + "\n"; };
    line(RULE);
    line(";");
    line(";    Plandex initialization file");
    line(";");
    line(";   File created by Setup ver 1.0");
    line(";   for Plandex");
    line(";");
    line(RULE);
    line(";");
    line(std::string("show_objects=") + truth(menu_check(COMMAND_DISPLAY_OBJECTS) == 2));
    line(std::string("show_floor=") + truth(menu_check(COMMAND_DISPLAY_FLOOR) == 2));
    line(std::string("stats=") + truth(statistics_flag == 1));
    line(std::string("show_large_hex=") + truth(menu_check(COMMAND_DISPLAY_INFO) == 2));
    line(std::string("edit_unused=") + truth(menu_check(COMMAND_EDIT_UNUSED) == 2));
    line(std::string("grid=") + truth(menu_check(COMMAND_GRID) == 2));
    // These keys are written with fixed values and apply_line has no branch for them. A value
    // edited by hand has no effect and is replaced at the next save.
    line("hexvals=false");
    line("mapitems_with_onlyobject=true");
    line("item_hex_code=false");
    line("count_all=false");
    line("rubber_band=true");
    line("zap_thru_pushwall=false");
    line("def_file_extension=kvr");
    line("swap_drive=" + swap_drive);
    line("game_path=" + game_path);
    // Appended directly, not through the helper, because the last line carries no line feed.
    t += "floor_file_path=" + export_path;
    return t;
}

int write_preferences() {
    const std::string t = preference_text();
    // The span only points into t, so t has to outlive the replace_file call.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(t.data()), t.size());
    Failure why;
    if (!replace_file(PREFERENCES_FILE, bytes, &why)) {
        std::fprintf(stderr, "Error opening file!: %s\n", why.what.c_str());
        titled_box("**** Message ****", "Error opening file!", why.what.c_str());
        return 0;
    }
    message_box("File Saved");
    return 1;
}

int ask_game_path() {
    return ask_directory(game_path, DIRECTORY_SETTING_LENGTH, "Enter game path",
                         "%s  Not Found! Please try again!", "Game path accepted");
}

int ask_temp_path() {
    return ask_directory(swap_drive, SWAP_DRIVE_LENGTH, "Enter temp file path",
                         "%s   Not found.  Please try again!", "Temporary file path accepted");
}

namespace {

// The Pref menu's path and file commands.
[[maybe_unused]] const bool commands_registered = register_command_handlers({
    // An open file is read from game_path: the directory may not move under it.
    {COMMAND_GAME_PATH,
     [](InputState&, int) {
         if (!open_file()) ask_game_path();
     }},
    {COMMAND_TEMP_PATH,
     [](InputState&, int) {
         if (!open_file()) ask_temp_path();
     }},
    {COMMAND_SAVE_PREFERENCES, [](InputState&, int) { write_preferences(); }},
    {COMMAND_READ_PREFERENCES,
     [](InputState&, int) {
         // A failed read has already shown its own box, so only success is reported here. The map
         // is redrawn in both cases.
         if (read_preferences()) message_box("PLANDEX.INI read.");
         redraw_map_current();
     }},
});

}  // namespace

void handle_preference_command(InputState& in) { run_pending_command(in, CommandStage::Preferences); }
