// The command table against the menus and the tool bar: every command a menu or the tool
// bar can leave pending has its row and a handler, so none is dropped without a word.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "app/preferences.h"
#include "editor/about_box.h"
#include "editor/map_editor.h"
#include "editor/selection.h"
#include "editor/tool_bar.h"
#include "pick/pick_window.h"
#include "shell/command_table.h"
#include "shell/input_state.h"
#include "ui/menu_bar.h"
#include "ui/menu_items.h"
#include "ui/ui_fixture.h"

namespace {

// The steps of the main loop's pass, whose files register the handlers: naming them here
// links every one of those files into this test, as the program links them.
[[maybe_unused]] const void* const pass_steps[] = {
    reinterpret_cast<const void*>(&bar_wants_event),
    reinterpret_cast<const void*>(&handle_event),
    reinterpret_cast<const void*>(&selection_pass),
    reinterpret_cast<const void*>(&handle_menu),
    reinterpret_cast<const void*>(&show_about_box),
    reinterpret_cast<const void*>(&handle_preference_command),
    reinterpret_cast<const void*>(&pick_poll),
};

struct Menu {
    const char* name;
    CommandMenu menu;
    std::span<const MenuItem> items;
};

std::span<const Menu> menus() {
    static const Menu all[] = {
        {"File", CommandMenu::File, file_items},       {"Edit", CommandMenu::Edit, edit_items},
        {"Tool", CommandMenu::Tool, tool_items},       {"Pref", CommandMenu::Pref, pref_items},
        {"Window", CommandMenu::Window, window_items}, {"Help", CommandMenu::Help, help_items},
    };
    return all;
}

// The commands the tool bar takes as pending commands: " eXit " and the four tools.
const int tool_bar_commands[] = {COMMAND_EXIT, COMMAND_TOOL_EDIT, COMMAND_TOOL_SELECT, COMMAND_TOOL_FILL,
                                 COMMAND_TOOL_ZOOM};

}  // namespace

TEST(CommandTable, EveryMenuAndToolBarCommandHasARowWithAHandler) {
    build_menu_items();
    std::string unhandled;
    const auto check = [&](int number, const char* where) {
        const CommandRow* row = command_row(number);
        if (!row) {
            unhandled += std::string(where) + " " + std::to_string(number) + " has no row; ";
            return;
        }
        // The file-name entry only shows the name: it is never choosable.
        if (!row->handler && row->rule != EnableRule::Never)
            unhandled += std::string(where) + " " + std::to_string(number) + " has no handler; ";
    };
    for (const Menu& m : menus())
        for (const MenuItem& item : m.items) check(item.command, m.name);
    for (int c : tool_bar_commands) check(c, "tool bar");
    EXPECT_EQ(unhandled, "");
    EXPECT_EQ(unknown_registered_commands(), 0) << "a handler was registered for a number without a row";
}

TEST(CommandTable, MenusShowTheRowsInTheirOrder) {
    build_menu_items();
    for (const Menu& m : menus()) {
        size_t i = 0;
        for (const CommandRow& r : command_rows()) {
            if (r.menu != m.menu) continue;
            ASSERT_LT(i, m.items.size()) << m.name << " has more rows than items";
            const MenuItem& item = m.items[i++];
            EXPECT_EQ(item.command, r.number) << m.name;
            if (m.menu == CommandMenu::Help) continue;  // texts and flags from the help files
            EXPECT_STREQ(item.text, r.text) << m.name;
            EXPECT_EQ(item.key_upper, r.menu_key) << r.text;
            EXPECT_EQ(item.enabled, r.enabled) << r.text;
            EXPECT_EQ(item.check, r.check) << r.text;
            EXPECT_EQ(item.separator, r.separator) << r.text;
        }
        EXPECT_EQ(i, m.items.size()) << m.name << " has items without rows";
    }
}

TEST(CommandTable, NumbersAndHotKeysAreEachOnOneRow) {
    std::set<int> numbers;
    std::set<std::pair<int, int>> keys;  // (place, key)
    for (const CommandRow& r : command_rows()) {
        EXPECT_TRUE(numbers.insert(r.number).second) << "command " << r.number << " has two rows";
        for (int k : r.keys) {
            if (!k) continue;
            EXPECT_NE(r.keys_act, KeyPlace::None) << r.text << " has keys that act nowhere";
            EXPECT_TRUE(keys.insert({static_cast<int>(r.keys_act), k}).second) << "key " << k << " twice";
            EXPECT_EQ(command_of_key(k, r.keys_act), &r) << r.text;
        }
    }
    EXPECT_EQ(command_of_key(0, KeyPlace::Anywhere), nullptr);
    EXPECT_EQ(command_of_key('c', KeyPlace::OverMap), nullptr) << "c acts anywhere, found in its own place";
}

class CommandSteps : public ui_test::Screen {};

TEST_F(CommandSteps, OnlyTheStepOfACommandRunsIt) {
    InputState& in = this->in();
    in.set_command(COMMAND_ABOUT);
    EXPECT_EQ(pending_command(in, CommandStage::Preferences), nullptr);
    EXPECT_EQ(run_pending_command(in, CommandStage::MapEditor), 0);
    EXPECT_EQ(in.command(), COMMAND_ABOUT) << "another step's command stays pending";
    // 255, a menu closed without a choice, is no command: nothing runs and it stays.
    in.set_command(255);
    EXPECT_EQ(pending_command(in, CommandStage::About), nullptr);
    EXPECT_EQ(in.command(), 255);
    in.set_command(COMMAND_SAVE_PREFERENCES);
    ASSERT_NE(pending_command(in, CommandStage::Preferences), nullptr);
    EXPECT_EQ(pending_command(in, CommandStage::Preferences)->number, COMMAND_SAVE_PREFERENCES);
}
