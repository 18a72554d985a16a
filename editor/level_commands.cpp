#include "editor/level_commands.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shell/input_state.h"
#include "shell/user_settings.h"
#include "ui/settings_notice.h"
#include "shell/screen_globals.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "io/failure.h"
#include "io/file_io.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "level/recovery_journal.h"
#include "mapview/map_view.h"
#include "exchange/level_formats.h"
#include "editor/display_options.h"
#include "editor/menu_entries.h"
#include "editor/recovery.h"
#include "editor/status_panels.h"
#include "ui/dialog.h"
#include "ui/dialog_boxes.h"
#include "ui/file_choices.h"
#include "ui/text_edit.h"

namespace {

constexpr int FILE_NAME_LENGTH = 12;
constexpr int LEVEL_NAME_LENGTH = 22;
constexpr int MESSAGE_SIZE = 160;

int* check_of(int command) {
    MenuItem* item = menu_item(command);
    return item ? &item->check : nullptr;
}

// A name for a box's one line: a long path keeps its end, where the file's own name is.
std::string shown_name(const std::string& name, std::size_t longest = 100) {
    if (name.size() <= longest) return name;
    return "..." + name.substr(name.size() - (longest - 3));
}

// Asked before a save under the open file's own name when the name no longer holds the
// file as it was opened or last saved: another program replaced or changed it. 1 save
// over it, 2 save under another name, 3 save nothing.
int ask_about_outside_change(const std::string& name) {
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text, "File %s Was Changed by Another Program Since It Was Opened",
                  shown_name(name, 40).c_str());
    return ask_yes_no_cancel(text, "Yes: save over it   No: save under another name   Cancel: do not save");
}

// The default name of the current level's single-level file.
void single_level_name(const LevelFile& lf, char (&name)[FILE_NAME_LENGTH + 1]) {
    std::snprintf(name, sizeof name, "level%03u.lvl", unsigned(lf.current_level % 1000));
}

// The export and import prompts: the current level's default name first, the files of
// every exchange format in the export directory listed. 1 with *name set.
int ask_single_level_name(const LevelFile& lf, const char* prompt, std::string* name) {
    char first[FILE_NAME_LENGTH + 1];
    single_level_name(lf, first);
    *name = first;
    const FileChoices files{export_path, format_extensions(), {}, false};
    return input_file_name(*name, FILE_NAME_LENGTH, prompt, &files) && usable_file_name(*name);
}

void show_level_fields(const char* name, const char* number) {
    if (!level_panel) return;
    level_panel->set_text(LEVEL_NAME_ROW, name);
    level_panel->set_text(LEVEL_NUMBER_ROW, number);
}

void take_no_file_states() {
    set_file_entries(0);
    set_file_name_entry(nullptr);
}

}  // namespace

int open_command(const char* name) {
    if (open_file()) return 0;
    std::string asked = "velkrin.rtl";
    if (!name) {
        // The level files of the game directory, those opened last first.
        refresh_user_settings();
        const FileChoices files{game_path, {".rtl"}, user_settings.recent_files, true};
        if (!input_file_name(asked, FILE_NAME_LENGTH, "Open File Name", &files)) return 0;
        name = asked.c_str();
    }
    Failure why;
    // A file another editor has open is not opened a second time: neither its recovery
    // nor its saves would be safe from each other.
    if (!recovery_hold_file(name, &why)) {
        report_error("Error Opening %s", name, why.what.c_str());
        take_no_file_states();
        return 0;
    }
    LevelFile* opened = open_level(name, &why);
    if (!opened) {
        recovery_close();
        // The reason is the box's second line, and whole on the terminal.
        report_error("Error Opening %s", name, why.what.c_str());
        take_no_file_states();
        return 0;
    }
    LevelFile& lf = *opened;
    map_view.level_number = 0;
    map_view.cell_size = MIN_CELL_SIZE;
    set_view_links(lf, check_of(COMMAND_DISPLAY_MAP), check_of(COMMAND_DISPLAY_OBJECTS),
                   check_of(COMMAND_DISPLAY_INFO), check_of(COMMAND_DISPLAY_FLOOR));
    take_display_options();
    set_file_entries(1);
    select_level(0);
    redraw_map(MIN_CELL_SIZE, 0, 0);
    show_cell_status(100, 100);
    set_file_name_entry(lf.given_name.c_str());
    remember_opened_file(open_file_path());
    tell_unread_settings();
    offer_recovery();
    return 1;
}

void close_command() {
    if (!open_file()) return;
    recovery_close();
    close_level();
    if (map_view.context) {
        gfx::set_context(map_view.context);
        gfx::hide_cursor();
        clear_view(0);
        gfx::show_cursor();
        gfx::set_context(nullptr);
    }
    show_level_fields(" ", " ");
    take_no_file_states();
}

int save_command(int ask_name) {
    LevelFile* lf = open_file();
    if (!lf) return 0;
    // The game's own level file is never overwritten under its default name, in
    // whatever directory it was opened.
    std::string start = lf->given_name;
    const size_t base = start.rfind('/') == std::string::npos ? 0 : start.rfind('/') + 1;
    if (start.compare(base, std::string::npos, "velkrin.rtl") == 0)
        start = start.substr(0, base) + "velkrin1.rtl";
    // A long path is saved whole: the prompt holds any name the system takes, never one
    // cut to the box's size.
    std::string target = start;
    const FileChoices files{game_path, {".rtl"}, {}, true};
    Failure why;
    for (bool ask = ask_name != 0;; ask = true) {
        if (ask && !input_file_name(target, FILE_NAME_LENGTH, "Save As File Name", &files)) return 0;
        if (!usable_file_name(target)) return 0;
        // Only the file's own name can hold what another program put over it; the levels
        // not in memory come from the file as it was opened, whatever the answer.
        if (full_path(level_path(target)) != full_path(open_file_path())) break;
        const int changed = file_changed_outside(*lf, target, &why);
        if (changed < 0) {
            report_error("ERROR Saving File %s", shown_name(target).c_str(), why.what.c_str());
            return 0;
        }
        if (changed == 0) break;
        const int answer = ask_about_outside_change(target);
        if (answer == 1) break;
        if (answer != 2) return 0;
    }
    std::vector<std::string> merged;
    bool saved = false;
    if (recovery_hold_target(target, &why)) {
        recovery_keep_for_save();
        saved = save_level_file(*lf, target, &why, &merged);
    }
    recovery_target_saved(saved);
    if (!saved) {
        report_error("ERROR Saving File %s", shown_name(target).c_str(), why.what.c_str());
        return 0;
    }
    // The journal before the swap files it names: a run cut off in between must never
    // find a journal whose swap files are gone.
    Failure forgetting;
    if (recovery_forget(&forgetting)) {
        for (const std::string& swap : merged) {
            Failure removing;
            if (!remove_file(swap, &removing))
                report_error("Error Removing %s", shown_name(swap).c_str(), removing.what.c_str());
        }
    } else {
        // The swap files stay with it: the next open finds the journal matching the saved
        // file and removes both.
        report_error("Error Removing %s", journal_name(swap_slot).c_str(), forgetting.what.c_str());
    }
    // The undo steps stay after a save.
    set_menu_enabled(COMMAND_UNDO, can_undo(lf->history));
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text, "File %s Saved", shown_name(target).c_str());
    message_box(text);
    return 1;
}

int save_changes_question() {
    const MenuItem* close_item = menu_item(COMMAND_FILE_CLOSE);
    if (!open_file() || (close_item && !close_item->enabled)) return 1;
    if (!unsaved_changes()) return 2;
    const int r = ask_yes_no_cancel("Save Changes?");
    // A save cancelled at its name prompt or failed keeps everything as it is: whoever
    // asked must not go on to close or quit.
    if (r == 1 && !save_command(1)) return 3;
    return r;
}

void export_command() {
    LevelFile* lf = open_file();
    std::string name;
    if (!lf || !ask_single_level_name(*lf, "Export File Name", &name)) return;
    // The name's extension chooses the format (a Tiled map has its tileset beside it);
    // floors are drawn with their symbols while " display Floor " is on.
    const LevelFormat& format = format_for_name(name);
    FormatOptions options;
    options.floors = display_options().floors;
    Failure why;
    if (!format.write(*lf, name, 1, options, &why))
        report_error(format.export_failure, name.c_str(), why.what.c_str());
}

void import_command() {
    LevelFile* lf = open_file();
    std::string name;
    if (!lf || !ask_single_level_name(*lf, "Import File Name", &name)) return;
    // Every format reads and checks the whole file before it replaces the planes, and
    // makes the import one undo step; a failed import leaves the history as it was. The
    // planes come alone: the level keeps its name.
    const LevelFormat& format = format_for_name(name);
    Failure why;
    if (!format.read(*lf, name, 1, FormatOptions{}, &why)) {
        report_error(format.import_failure, name.c_str(), why.what.c_str());
        return;
    }
    lf->directory[lf->current_level].used = 1;
    set_menu_enabled(COMMAND_UNDO, can_undo(lf->history));
    redraw_map_current();
}

void name_command() {
    LevelFile* lf = open_file();
    if (!lf) return;
    char* name = level_name(*lf, int(lf->current_level));
    if (!name) return;
    const std::string before = name;
    if (!run_input_dialog(INPUT_ANY, name, LEVEL_NAME_LENGTH, "Enter New Level Name", "****  Input  ****"))
        return;
    if (before != name) lf->names_changed = 1;
    if (level_panel) level_panel->set_text(LEVEL_NAME_ROW, name);
}

int select_level(int n, SwitchRefusal* refusal) {
    SwitchRefusal local = SwitchRefusal::None;
    SwitchRefusal& r = refusal ? *refusal : local;
    r = SwitchRefusal::NoSuchLevel;
    LevelFile* lf = open_file();
    if (!lf) return 0;
    const uint32_t leaving = lf->current_level;
    // Taken for "no level there", a failed write would send the walk on with the changes
    // only in memory, and an unreadable level would pass for an empty one.
    if (!recovery_before_keep()) {
        r = SwitchRefusal::CannotKeep;
        report_error("Error Writing %s", swap_file_name(int(leaving)).c_str(),
                     "every swap file name of the working directory is taken by another editor");
        return 0;
    }
    Failure why;
    if (!switch_level(*lf, n, map_view.edit_unused == 2 ? 1 : 0, &why, &r)) {
        if (r == SwitchRefusal::CannotKeep) {
            report_error("Error Writing %s", swap_file_name(int(leaving)).c_str(), why.what.c_str());
        } else if (r == SwitchRefusal::CannotRead) {
            const std::string level = "Level " + std::to_string(n);
            report_error("Error Reading %s", level.c_str(), why.what.c_str());
        }
        return 0;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%3d", n);
    show_level_fields(level_name(*lf, n), number);
    set_menu_enabled(COMMAND_UNDO, 0);
    recovery_level_switched();
    return 1;
}

int goto_level(int n) {
    SwitchRefusal refusal = SwitchRefusal::None;
    if (!select_level(n, &refusal)) {
        // A failure has had its own box; only a level that is not there gets this one.
        // The designed line alone leaves a newcomer stuck: the second says the way on.
        if (refusal == SwitchRefusal::NoSuchLevel || refusal == SwitchRefusal::EmptySlot)
            titled_box("Goto Level", "Editing of an unused Level not Enabled",
                       "Ctrl+T or Pref > edit Unused allows it");
        return 0;
    }
    map_view.level_number = n;
    redraw_map_current();
    return 1;
}
