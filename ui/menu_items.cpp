#include "ui/menu_items.h"

#include <span>

#include "shell/commands.h"
#include "ui/text_buffer.h"

MenuItem file_items[FILE_ITEM_COUNT];
MenuItem edit_items[EDIT_ITEM_COUNT];
MenuItem tool_items[TOOL_ITEM_COUNT];
MenuItem pref_items[PREF_ITEM_COUNT];
MenuItem window_items[WINDOW_ITEM_COUNT];
MenuItem help_items[HELP_ITEM_COUNT];

namespace {

struct ItemRow {
    const char* text;
    int command;
    char key;  // the upper-case hot-key letter, 0 = none
    int enabled, check, separator;
};

template <int N>
void fill(MenuItem (&items)[N], const ItemRow (&rows)[N]) {
    for (int i = 0; i < N; ++i) {
        const ItemRow& r = rows[i];
        MenuItem& m = items[i];
        m.command = r.command;
        m.check = r.check;
        m.enabled = r.enabled;
        m.highlighted = 0;
        m.key_upper = r.key;
        m.key_lower = r.key ? r.key - 'A' + 'a' : 0;
        m.separator = r.separator;
        copy_text(m.text, MENU_TEXT_SIZE, r.text);
    }
}

const ItemRow file_rows[FILE_ITEM_COUNT] = {
    {" file Open ", COMMAND_FILE_OPEN, 'O', 1, 0, 0},
    {" file Close ", COMMAND_FILE_CLOSE, 'C', 1, 0, 0},
    {" file Save ", COMMAND_FILE_SAVE, 'S', 1, 0, 0},
    {" file save As ", COMMAND_FILE_SAVE_AS, 'A', 1, 0, 1},
    {" Import level ", COMMAND_IMPORT, 'I', 1, 0, 0},
    {" Export level ", COMMAND_EXPORT, 'E', 1, 2, 1},
    {" read Pick file ", COMMAND_READ_PICK_FILE, 'P', 1, 0, 0},
    {" save picK file ", COMMAND_SAVE_PICK_FILE, 'K', 1, 0, 1},
    {" eXit ", COMMAND_EXIT, 'X', 1, 0, 0},
};

const ItemRow edit_rows[EDIT_ITEM_COUNT] = {
    {" Undo ", COMMAND_UNDO, 'U', 0, 0, 0},
    {" Copy ", COMMAND_COPY, 'C', 0, 0, 0},
    {" Paste ", COMMAND_PASTE, 'P', 0, 0, 4},
    {" Name level ", COMMAND_NAME_LEVEL, 'N', 1, 0, 4},
    {" cOpy level ", COMMAND_COPY_LEVEL, 'O', 0, 0, 0},
    {" pAste level ", COMMAND_PASTE_LEVEL, 'A', 0, 0, 0},
    {" eXchange level ", COMMAND_EXCHANGE_LEVEL, 'X', 0, 0, 1},
    {" neW level ", COMMAND_NEW_LEVEL, 'W', 0, 0, 1},
    {" Run script ", COMMAND_RUN_SCRIPT, 'R', 0, 0, 0},
};

const ItemRow tool_rows[TOOL_ITEM_COUNT] = {
    {" Edit ", COMMAND_TOOL_EDIT, 'E', 1, 1, 0},
    {" Select ", COMMAND_TOOL_SELECT, 'S', 1, 1, 0},
    {" Fill ", COMMAND_TOOL_FILL, 'F', 1, 1, 0},
    {" Zoom ", COMMAND_TOOL_ZOOM, 'Z', 1, 2, 0},
};

const ItemRow pref_rows[PREF_ITEM_COUNT] = {
    {" display Map ", COMMAND_DISPLAY_MAP, 'M', 1, 2, 0},
    {" display Floor ", COMMAND_DISPLAY_FLOOR, 'F', 1, 1, 0},
    {" display Object's ", COMMAND_DISPLAY_OBJECTS, 'O', 1, 2, 0},
    {" display Lhv's ", COMMAND_DISPLAY_INFO, 'L', 1, 1, 1},
    {" edit Unused ", COMMAND_EDIT_UNUSED, 'U', 1, 1, 0},
    {" griD on", COMMAND_GRID, 'D', 1, 2, 1},
    {" Temp file path ... ", COMMAND_TEMP_PATH, 'T', 1, 1, 0},
    {" Game path  ... ", COMMAND_GAME_PATH, 'G', 1, 1, 1},
    {" Save preferences ... ", COMMAND_SAVE_PREFERENCES, 'S', 1, 1, 0},
    {" Read Pref file ... ", COMMAND_READ_PREFERENCES, 'R', 1, 1, 0},
};

const ItemRow window_rows[WINDOW_ITEM_COUNT] = {
    {" Clipboard ", COMMAND_CLIPBOARD, 'C', 0, 1, 0},
    {" file name??? ", COMMAND_FILE_NAME, 0, 0, 2, 3},
    {" About Plandex ", COMMAND_ABOUT, 'A', 1, 0, 0},
};

}  // namespace

void build_menu_items() {
    fill(file_items, file_rows);
    fill(edit_items, edit_rows);
    fill(tool_items, tool_rows);
    fill(pref_items, pref_rows);
    fill(window_items, window_rows);
    for (int i = 0; i < HELP_ITEM_COUNT; ++i) {
        MenuItem& m = help_items[i];
        m = MenuItem{};
        m.command = COMMAND_HELP_FIRST + i;
    }
    copy_text(help_items[0].text, MENU_TEXT_SIZE, " No HELP found! ");
    copy_text(help_items[1].text, MENU_TEXT_SIZE, "  Press F1 for ");
    copy_text(help_items[2].text, MENU_TEXT_SIZE, " temporary Help. ");
}

MenuItem* menu_item(int command) {
    const std::span<MenuItem> tables[] = {file_items, edit_items, tool_items, pref_items, window_items};
    for (std::span<MenuItem> table : tables)
        for (MenuItem& item : table)
            if (item.command == command) return &item;
    return nullptr;
}

int menu_check(int command) {
    const MenuItem* item = menu_item(command);
    return item ? item->check : 0;
}

void set_menu_enabled(int command, int flag) {
    if (MenuItem* item = menu_item(command)) item->enabled = flag;
}
