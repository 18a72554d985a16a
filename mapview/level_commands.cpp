/*
 * Opens a level file and makes its levels current, keeping level_file, map_view, the menus and the
 * level panel in step. open_command links the view before it calls select_level, then draws the
 * map; select_level touches the panel only after the switch has succeeded.
 */
#include "mapview/level_commands.h"

#include <cstdio>

#include "level/level_file.h"
#include "level/level_workspace.h"
#include "mapview/map_view.h"
#include "mapview/menu_entries.h"
#include "mapview/status_panels.h"
#include "ui/dialog_boxes.h"

std::string current_file_name;

namespace {

constexpr int FILE_NAME_LENGTH = 12;

// Gives the address of the item's check, not its value, so the view's display options read the
// menu's own state; null when the item does not exist.
int* check_of(int command) {
    MenuItem* item = menu_item(command);
    return item ? &item->check : nullptr;
}

}  // namespace

int open_command(const char* name) {
    if (level_file) return 0;
    // One char longer than the prompt's limit, for the terminator; declared outside the `if`
    // because `name` may point to it until the end.
    char asked[FILE_NAME_LENGTH + 1] = "velkrin.rtl";
    if (!name) {
        if (!input_text(asked, FILE_NAME_LENGTH, "Open File Name")) return 0;
        name = asked;
    }
    current_file_name = name;
    level_file = open_level_file(name);
    if (!level_file || !level_file->is_open) {
        // Also drops an object that exists but is not open; left in place, it would make the guard
        // at the top refuse every later open.
        level_file.reset();
        map_view.level_file = nullptr;
        char text[160];
        std::snprintf(text, sizeof text, "Error Opening %s", name);
        error_box(text);
        set_file_entries(0);
        set_file_name_entry(nullptr);
        return 0;
    }
    LevelFile& lf = *level_file;
    map_view.level_file = &lf;
    map_view.level_number = 0;
    map_view.cell_size = MIN_CELL_SIZE;
    set_view_links(lf, check_of(COMMAND_DISPLAY_MAP), check_of(COMMAND_DISPLAY_OBJECTS),
                   check_of(COMMAND_DISPLAY_INFO), check_of(COMMAND_DISPLAY_FLOOR));
    set_file_entries(1);
    select_level(0);
    redraw_map(MIN_CELL_SIZE, 0, 0);
    show_cell_status(100, 100);
    set_file_name_entry(current_file_name.c_str());
    return 1;
}

int select_level(int n) {
    if (!level_file || !level_file->is_open) return 0;
    LevelFile& lf = *level_file;
    if (!switch_level(lf, n, map_view.edit_unused == 2 ? 1 : 0)) return 0;
    if (level_panel) {
        level_panel->set_text(LEVEL_NAME_ROW, level_name(lf, n));
        char number[16];
        // Padded to three places: level 7 becomes two spaces and a 7.
        std::snprintf(number, sizeof number, "%3d", n);
        level_panel->set_text(LEVEL_NUMBER_ROW, number);
    }
    set_menu_enabled(COMMAND_UNDO, 0);
    return 1;
}
