/*
 * Fills the fixed item arrays that the pull-down menus draw and run from, taking the rows of the
 * command table in their order, and finds items again by command number. build_menu_items has to
 * run before the lookups can find a real command, as the arrays start out zeroed. The lookups hand
 * out or change the live entries, so a menu shows a change the next time it draws the item.
 */
#include "ui/menu_items.h"

#include <span>

#include "shell/command_table.h"
#include "ui/text_buffer.h"

MenuItem file_items[FILE_ITEM_COUNT];
MenuItem edit_items[EDIT_ITEM_COUNT];
MenuItem tool_items[TOOL_ITEM_COUNT];
MenuItem pref_items[PREF_ITEM_COUNT];
MenuItem window_items[WINDOW_ITEM_COUNT];
MenuItem help_items[HELP_ITEM_COUNT];

namespace {

// The item table of each menu but Help, in the order of CommandMenu.
struct MenuTable {
    CommandMenu menu;
    std::span<MenuItem> items;
};

}  // namespace

void build_menu_items() {
    const MenuTable tables[] = {{CommandMenu::File, file_items},
                                {CommandMenu::Edit, edit_items},
                                {CommandMenu::Tool, tool_items},
                                {CommandMenu::Pref, pref_items},
                                {CommandMenu::Window, window_items}};
    for (const MenuTable& t : tables) {
        size_t i = 0;
        for (const CommandRow& r : command_rows()) {
            // Rows beyond the array's size are dropped, and slots without a row keep what they
            // held.
            if (r.menu != t.menu || i >= t.items.size()) continue;
            MenuItem& m = t.items[i++];
            m.command = r.number;
            m.check = r.check;
            m.enabled = r.enabled;
            m.highlighted = 0;
            m.key_upper = r.menu_key;
            // 'F' becomes 'f' (70 - 65 + 97 = 102). Without the test, a key of 0 would become 32,
            // the space bar.
            m.key_lower = r.menu_key ? r.menu_key - 'A' + 'a' : 0;
            m.separator = r.separator;
            copy_text(m.text, MENU_TEXT_SIZE, r.text);
        }
    }
    // The Help menu's texts and enabled flags come from its files (ui/help.h).
    size_t h = 0;
    for (const CommandRow& r : command_rows()) {
        if (r.menu != CommandMenu::Help || h >= HELP_ITEM_COUNT) continue;
        // Clearing the item also leaves it disabled, so it can't be chosen until its enabled flag
        // is set.
        help_items[h] = MenuItem{};
        help_items[h++].command = r.number;
    }
    copy_text(help_items[0].text, MENU_TEXT_SIZE, " No HELP found! ");
    copy_text(help_items[1].text, MENU_TEXT_SIZE, "  Press F1 for ");
    copy_text(help_items[2].text, MENU_TEXT_SIZE, " temporary Help. ");
}

// Help items are not searched, so their commands give null. The first match wins, and command 0
// would match an unfilled slot.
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
