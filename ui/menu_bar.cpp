/*
 * Lays out a bar with six title buttons and turns an event on one of them into a run of that
 * title's pull-down menu. create_menu_bar must come first, because the titles are made inside the
 * bar window's context. An event then passes through two steps: menu_bar_hit tells whether a title
 * wants it, and handle_menu tests the titles again to find which menu to open under it. A choice
 * from the Help menu is carried out here, while one from the other five is only left in the input
 * state.
 */
#include "ui/menu_bar.h"

#include <cstring>
#include <span>
#include <vector>

#include "shell/command_table.h"
#include "shell/cursors.h"
#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/key_codes.h"
#include "ui/beep.h"
#include "ui/button.h"
#include "ui/help.h"
#include "ui/menu_items.h"
#include "ui/pull_down_menu.h"

std::unique_ptr<Window> menu_bar;
std::unique_ptr<Button> file_title;
std::unique_ptr<Button> edit_title;
std::unique_ptr<Button> tool_title;
std::unique_ptr<Button> pref_title;
std::unique_ptr<Button> window_title;
std::unique_ptr<Button> help_title;
gfx::Context* menu_parent = nullptr;

namespace {

constexpr int TITLE_GAP = 4;

// Every item of the Help menu opens its file in the viewer.
const bool help_commands_registered = [] {
    // This runs with the static initialisers, not from create_menu_bar. The handler reads
    // menu_parent when it is called, so a parent set later still counts.
    std::vector<CommandHandlerRow> handlers;
    for (const CommandRow& r : command_rows())
        if (r.menu == CommandMenu::Help)
            handlers.push_back({r.number, [](InputState&, int command) { show_help(command, menu_parent); }});
    return register_command_handlers(handlers);
}();

// The bar: a sunken frame on yellow, keeping the screen beneath.
constexpr WindowStyle BAR_STYLE{.bevel_style = BEVEL_SUNKEN,
                                .framed = 1,
                                .save_under = 1,
                                .back_colour = 69,
                                .border_x = 4,
                                .border_y = 4};

// A title: unframed grey with a sunken caption, opened by a left press or its keys.
constexpr WindowStyle TITLE_STYLE{.bevel_style = BEVEL_SUNKEN, .save_under = 1};

// Needs menu_bar to exist already, since the title is built on its context.
std::unique_ptr<Button> make_title(WindowRect r, const char* label, int key_1, int key_2) {
    auto b = std::make_unique<Button>(TITLE_STYLE, r, menu_bar->get_context(),
                                      ButtonCaption{.label = label,
                                                    .caption_style = BEVEL_SUNKEN,
                                                    .hot_key_1 = key_1,
                                                    .hot_key_2 = key_2,
                                                    .button_mask = gfx::EV_LEFT_DOWN});
    b->show();
    return b;
}

struct TitleMenu {
    const std::unique_ptr<Button>& title;
    MenuItem* items;
    int count;
    int check_column;
};

// The titles from the left, Help at the right end, with the keys that open them.
struct Title {
    // A reference, so that the const table below can still be used to fill the global pointers.
    std::unique_ptr<Button>& title;
    const char* label;
    int key_1, key_2;
};
// create_menu_bar relies on this order: entry 0 is laid out first, entries 1 to 4 follow it, and
// entry 5 goes to the right end.
const Title titles[] = {
    {file_title, "File", gfx::KEY_ALT_F, 0},     {edit_title, "Edit", gfx::KEY_ALT_E, 0},
    {tool_title, "Tool", gfx::KEY_ALT_T, 0},     {pref_title, "Pref", gfx::KEY_ALT_P, 0},
    {window_title, "Window", gfx::KEY_ALT_W, 0}, {help_title, "Help", gfx::KEY_ALT_H, gfx::KEY_F1},
};

}  // namespace

std::vector<ListedKey> menu_title_key_codes() {
    std::vector<ListedKey> keys;
    // A key of 0 means no second key and is left out, so the table as it stands gives seven codes,
    // two of them for Help.
    for (const Title& t : titles)
        for (int k : {t.key_1, t.key_2})
            if (k) keys.push_back({k, false});
    return keys;
}

void destroy_menu_bar() {
    // The titles go before the bar whose context they use. Resetting an empty pointer does
    // nothing, so create_menu_bar can call this the first time too.
    for (auto* title : {&file_title, &edit_title, &tool_title, &pref_title, &window_title, &help_title})
        title->reset();
    menu_bar.reset();
}

void create_menu_bar(int x1, int x2, int y1, int y2, gfx::Context* parent) {
    destroy_menu_bar();
    const int cw = gfx::text_width(main_text_options, "M", 1);
    menu_bar = std::make_unique<Window>(BAR_STYLE, WindowRect{x1, y1, x2, y2}, parent);
    menu_bar->show();
    const int g = TITLE_GAP;
    const int top = y1 + g, bottom = y2 - g;
    // Four letters and two spare cells: with cw 8 the right edge is 4 + 6 * 8 = 52.
    int right = g + (4 + 2) * cw;
    const Title& file = titles[0];
    file.title = make_title({x1 + g, top, right, bottom}, file.label, file.key_1, file.key_2);
    for (const Title& n : std::span(titles).subspan(1, 4)) {
        // Each title starts one gap after the last. With cw 8, Edit runs from 56 to 108, Tool from
        // 112 to 164, Pref from 168 to 220 and Window, with six letters, from 224 to 292.
        const int left = right + g;
        right = left + (static_cast<int>(std::strlen(n.label)) + 2) * cw + g;
        n.title = make_title({left, top, right, bottom}, n.label, n.key_1, n.key_2);
    }
    const int help_right = x2 - g;
    const Title& help = titles[5];
    // Measured back from the right end: with x2 640 and cw 8 it runs from 584 to 636, whatever the
    // other titles take up.
    help.title = make_title({help_right - ((4 + 2) * cw + g), top, help_right, bottom}, help.label,
                            help.key_1, help.key_2);
}

bool menu_bar_hit(const InputState& in) {
    if (!menu_bar) return false;
    bool claimed = false;
    for (Button* t : {file_title.get(), edit_title.get(), tool_title.get(), pref_title.get(),
                      window_title.get(), help_title.get()}) {
        if (t && t->check(in)) {
            claimed = true;
            break;
        }
    }
    // The cursor depends on the bar alone, so it changes between the titles too, where nothing is
    // claimed.
    if (menu_bar->contains(in)) select_cursor(1);
    return claimed;
}

int handle_menu(InputState& in) {
    select_cursor(1);
    if (!menu_bar) return 0;
    // The titles are asked afresh, so `in` must still hold the event that was claimed.
    if (help_title && help_title->check(in)) {
        int n = list_help_files();
        // With no files the menu still opens with one row, the first help item.
        if (n < 1) n = 1;
        int ax1, ax2, ay1, ay2;
        help_title->get_screen_rect(&ax1, &ax2, &ay1, &ay2);
        // The menu hangs from the title's bottom edge. Placement 0 fits nowhere by itself and
        // starts the search at placement 1.
        PullDownMenu menu(ax1, ay2, ax2, 0, 1, n, help_items, menu_parent);
        menu.run(in);
        run_pending_command(in, CommandStage::HelpMenu);
        return 0;
    }
    // The last column tells whether the menu keeps room for tick marks; File and Edit do not.
    const TitleMenu menus[] = {
        {file_title, file_items, FILE_ITEM_COUNT, 0},       {edit_title, edit_items, EDIT_ITEM_COUNT, 0},
        {tool_title, tool_items, TOOL_ITEM_COUNT, 1},       {pref_title, pref_items, PREF_ITEM_COUNT, 1},
        {window_title, window_items, WINDOW_ITEM_COUNT, 1},
    };
    for (const TitleMenu& m : menus) {
        Button* title = m.title.get();
        if (!title || !title->check(in)) continue;
        int ax1, ax2, ay1, ay2;
        title->get_screen_rect(&ax1, &ax2, &ay1, &ay2);
        PullDownMenu menu(ax1, ay2, ax2, 0, m.check_column, m.count, m.items, menu_parent);
        menu.run(in);
        return 0;
    }
    beep(1);
    return 0;
}
