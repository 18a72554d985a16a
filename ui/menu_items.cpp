#include "ui/menu_items.h"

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
    {" file Open ", 17, 'O', 1, 0, 0},      {" file Close ", 18, 'C', 1, 0, 0},
    {" file Save ", 19, 'S', 1, 0, 0},      {" file save As ", 20, 'A', 1, 0, 1},
    {" Import level ", 21, 'I', 1, 0, 0},   {" Export level ", 22, 'E', 1, 2, 1},
    {" read Pick file ", 24, 'P', 1, 0, 0}, {" save picK file ", 23, 'K', 1, 0, 1},
    {" eXit ", 30, 'X', 1, 0, 0},
};

const ItemRow edit_rows[EDIT_ITEM_COUNT] = {
    {" Undo ", 33, 'U', 0, 0, 0},          {" Copy ", 34, 'C', 0, 0, 0},
    {" Paste ", 35, 'P', 0, 0, 4},         {" Name level ", 36, 'N', 1, 0, 4},
    {" cOpy level ", 37, 'O', 0, 0, 0},    {" pAste level ", 38, 'A', 0, 0, 0},
    {" eXchange level ", 39, 'X', 0, 0, 1}, {" neW level ", 40, 'W', 0, 0, 0},
};

const ItemRow tool_rows[TOOL_ITEM_COUNT] = {
    {" Edit ", 49, 'E', 1, 1, 0},
    {" Select ", 50, 'S', 1, 1, 0},
    {" Fill ", 51, 'F', 1, 1, 0},
    {" Zoom ", 52, 'Z', 1, 2, 0},
};

const ItemRow pref_rows[PREF_ITEM_COUNT] = {
    {" display Map ", 65, 'M', 1, 2, 0},
    {" display Floor ", 66, 'F', 1, 1, 0},
    {" display Object's ", 67, 'O', 1, 2, 0},
    {" display Lhv's ", 68, 'L', 1, 1, 1},
    {" edit Unused ", 69, 'U', 1, 1, 0},
    {" griD on", 70, 'D', 1, 2, 1},
    {" Temp file path ... ", 72, 'T', 1, 1, 0},
    {" Game path  ... ", 71, 'G', 1, 1, 1},
    {" Save preferences ... ", 73, 'S', 1, 1, 0},
    {" Read Pref file ... ", 74, 'R', 1, 1, 0},
};

const ItemRow window_rows[WINDOW_ITEM_COUNT] = {
    {" Clipboard ", 129, 'C', 0, 1, 0},
    {" file name??? ", 130, 0, 0, 2, 3},
    {" About Plandex ", 131, 'A', 1, 0, 0},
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
        m.command = HELP_FIRST_COMMAND + i;
    }
    copy_text(help_items[0].text, MENU_TEXT_SIZE, " No HELP found! ");
    copy_text(help_items[1].text, MENU_TEXT_SIZE, "  Press F1 for ");
    copy_text(help_items[2].text, MENU_TEXT_SIZE, " temporary Help. ");
}
