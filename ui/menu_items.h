// The item tables of the six pull-down menus. Other subsystems read and write their
// enabled, check and (for the file-name item) text fields directly.
#pragma once
#include <cstdint>

constexpr int MENU_TEXT_SIZE = 32;

struct MenuItem {
    int32_t command;
    int32_t check;                 // 0 no mark, 1 not ticked, 2 ticked
    int32_t enabled;               // 1 choosable
    int32_t highlighted;           // 1 while it is the open menu's highlighted item
    int32_t key_upper, key_lower;  // 0 = none
    int32_t separator;             // line under the item: 0 none, 1 one, 3 two adjacent, 4 two apart
    char text[MENU_TEXT_SIZE];
};

constexpr int FILE_ITEM_COUNT = 9;
constexpr int EDIT_ITEM_COUNT = 9;
constexpr int TOOL_ITEM_COUNT = 4;
constexpr int PREF_ITEM_COUNT = 11;
constexpr int WINDOW_ITEM_COUNT = 5;
constexpr int HELP_ITEM_COUNT = 24;

extern MenuItem file_items[FILE_ITEM_COUNT];
extern MenuItem edit_items[EDIT_ITEM_COUNT];
extern MenuItem tool_items[TOOL_ITEM_COUNT];
extern MenuItem pref_items[PREF_ITEM_COUNT];
extern MenuItem window_items[WINDOW_ITEM_COUNT];
extern MenuItem help_items[HELP_ITEM_COUNT];

// Fills the six tables with their start-up values.
void build_menu_items();

// The item of a command in the File, Edit, Tool, Pref and Window tables; null for none.
MenuItem* menu_item(int command);
// Its check state (0 when there is no such item).
int menu_check(int command);
// Sets its enabled flag (nothing for no such item).
void set_menu_enabled(int command, int flag);
