// The help files' key page and the user's guide against the key tables: every key a table
// of a context holds is listed on the page of that context, and every key listed there is
// in one of the context's tables. A failure names the keys one side has and the other lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "editor/level_sheet_window.h"
#include "editor/map_editor.h"
#include "editor/problems_window.h"
#include "editor/selection.h"
#include "editor/status_panels.h"
#include "editor/tool_bar.h"
#include "editor/walk_command.h"
#include "gfx/key_codes.h"
#include "pick/pick_window.h"
#include "shell/command_table.h"
#include "shell/key_binding.h"
#include "ui/dialog.h"
#include "ui/menu_bar.h"

namespace {

using Keys = std::set<std::string>;

// The name the pages give a key.
std::string key_name(ListedKey k) {
    if (k.shift) return "Shift+" + key_name({k.key, false});
    // clang-format off
    static const std::map<int, std::string> names = {
        {gfx::KEY_BACKSPACE, "Backspace"}, {gfx::KEY_ENTER, "Enter"}, {gfx::KEY_ESCAPE, "Escape"},
        {gfx::KEY_TAB, "Tab"}, {gfx::KEY_SPACE, "Space"},
        {gfx::KEY_F1, "F1"}, {gfx::KEY_F2, "F2"}, {gfx::KEY_F3, "F3"}, {gfx::KEY_F4, "F4"}, {gfx::KEY_F5, "F5"},
        {gfx::KEY_F6, "F6"}, {gfx::KEY_F7, "F7"}, {gfx::KEY_F8, "F8"}, {gfx::KEY_F9, "F9"},
        {gfx::KEY_F10, "F10"}, {gfx::KEY_F11, "F11"},
        {gfx::KEY_ALT_Q, "Alt+Q"}, {gfx::KEY_ALT_W, "Alt+W"}, {gfx::KEY_ALT_E, "Alt+E"}, {gfx::KEY_ALT_T, "Alt+T"},
        {gfx::KEY_ALT_Y, "Alt+Y"}, {gfx::KEY_ALT_O, "Alt+O"}, {gfx::KEY_ALT_P, "Alt+P"}, {gfx::KEY_ALT_S, "Alt+S"},
        {gfx::KEY_ALT_F, "Alt+F"}, {gfx::KEY_ALT_G, "Alt+G"}, {gfx::KEY_ALT_H, "Alt+H"}, {gfx::KEY_ALT_C, "Alt+C"},
        {gfx::KEY_ALT_N, "Alt+N"},
        {gfx::KEY_HOME, "Home"}, {gfx::KEY_UP, "Up"}, {gfx::KEY_PAGE_UP, "PgUp"}, {gfx::KEY_LEFT, "Left"},
        {gfx::KEY_RIGHT, "Right"}, {gfx::KEY_END, "End"}, {gfx::KEY_DOWN, "Down"}, {gfx::KEY_PAGE_DOWN, "PgDn"},
        {gfx::KEY_INSERT, "Insert"}, {gfx::KEY_DELETE, "Delete"},
        {gfx::KEY_CTRL_PAD_PLUS, "Ctrl+keypad+"}, {gfx::KEY_CTRL_PAD_MINUS, "Ctrl+keypad-"},
        {gfx::KEY_CTRL_LEFT, "Ctrl+Left"}, {gfx::KEY_CTRL_RIGHT, "Ctrl+Right"}, {gfx::KEY_CTRL_UP, "Ctrl+Up"},
        {gfx::KEY_CTRL_DOWN, "Ctrl+Down"}, {gfx::KEY_CTRL_INSERT, "Ctrl+Insert"},
        {gfx::KEY_ALT_LEFT, "Alt+Left"}, {gfx::KEY_ALT_RIGHT, "Alt+Right"},
        {gfx::KEY_CTRL_BACKSLASH, "Ctrl+\\"}, {gfx::KEY_CTRL_MINUS, "Ctrl+_"},
    };
    // clang-format on
    if (auto it = names.find(k.key); it != names.end()) return it->second;
    if (k.key >= 1 && k.key <= 26) return std::string("Ctrl+") + static_cast<char>('A' + k.key - 1);
    if (k.key >= 'a' && k.key <= 'z') return std::string(1, static_cast<char>(k.key - 'a' + 'A'));
    if (k.key > ' ' && k.key < 127) return std::string(1, static_cast<char>(k.key));
    return "code " + std::to_string(k.key);
}

void add(Keys& to, const std::vector<ListedKey>& keys) {
    for (const ListedKey& k : keys) to.insert(key_name(k));
}

Keys command_keys(KeyPlace place) {
    Keys keys;
    for (const CommandRow& r : command_rows())
        if (r.keys_act == place)
            for (int k : r.keys)
                if (k) keys.insert(key_name({k, false}));
    return keys;
}

std::string read(const std::string& name) {
    std::ifstream in(std::string(PLANDEX_SOURCE_DIR) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One entry of a page's key column: its key names ("Arrow keys" stands for the four,
// "or" and the mouse's entries drop out).
void add_entry(Keys& to, const std::string& entry) {
    std::istringstream words(entry);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    for (const std::string& s : w)
        if (s == "button" || s == "drag" || s == "click" || s == "held" || s == "moved" || s == "with" ||
            s.find("wheel") != std::string::npos)
            return;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == "or") continue;
        if (i + 1 < w.size() && w[i + 1] == "keys" && (w[i] == "Arrow" || w[i] == "Ctrl+arrow")) {
            const std::string mod = w[i] == "Arrow" ? "" : "Ctrl+";
            for (const char* a : {"Up", "Down", "Left", "Right"}) to.insert(mod + a);
            ++i;
            continue;
        }
        to.insert(w[i]);
    }
}

// The sections of the help file's key page: each title line and the keys of its entries
// (a key column up to two blanks, on lines indented by two).
std::map<std::string, Keys> key_page_sections(const std::string& text) {
    std::map<std::string, Keys> sections;
    std::string section;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        if (line[0] != ' ') {
            section = line;
            continue;
        }
        if (line.size() < 3 || line[2] == ' ') continue;  // a description going on
        const size_t end = line.find("  ", 2);
        add_entry(sections[section], line.substr(2, end == std::string::npos ? std::string::npos : end - 2));
    }
    return sections;
}

// The key column of the first table after the guide's heading `heading` (entries separated
// by commas, a quoted menu entry or a remark in brackets left out).
Keys guide_table(const std::string& guide, const std::string& heading) {
    Keys keys;
    size_t at = guide.find("\n## " + heading);
    EXPECT_NE(at, std::string::npos) << heading;
    if (at == std::string::npos) return keys;
    at = guide.find("\n| ", at);
    at = guide.find("\n| ---", at);  // the header row ends at the ruler
    std::istringstream rows(guide.substr(guide.find('\n', at + 1) + 1));
    for (std::string row; std::getline(rows, row) && row.rfind("| ", 0) == 0;) {
        std::string cell = row.substr(2, row.find(" | ") - 2);
        for (char stop : {'"', '('})
            if (size_t q = cell.find(stop); q != std::string::npos) cell = cell.substr(0, q);
        std::istringstream entries(cell);
        for (std::string e; std::getline(entries, e, ',');) add_entry(keys, e);
    }
    return keys;
}

// The keys one side has and the other lacks, as a text naming both.
std::string differences(const Keys& tables, const Keys& page) {
    std::string out;
    for (const std::string& k : tables)
        if (!page.count(k)) out += "table has " + k + ", page lacks it; ";
    for (const std::string& k : page)
        if (!tables.count(k)) out += "page lists " + k + ", no table has it; ";
    return out;
}

Keys outside_map_keys() {
    Keys keys = command_keys(KeyPlace::Anywhere);
    add(keys, anywhere_key_codes());
    add(keys, tool_bar_key_codes());
    add(keys, menu_title_key_codes());
    add(keys, main_loop_key_codes());
    add(keys, status_panel_key_codes());
    add(keys, pick_anywhere_key_codes());
    return keys;
}

Keys over_map_keys() {
    Keys keys = command_keys(KeyPlace::OverMap);
    add(keys, over_map_key_codes());
    add(keys, selection_key_codes());
    add(keys, dragging_key_codes());
    add(keys, paste_key_codes());
    return keys;
}

Keys walk_keys() {
    Keys keys;
    add(keys, walk_view_key_codes());
    return keys;
}

}  // namespace

TEST(KeyPages, TheHelpFilesKeyPageListsTheKeysOfEachContext) {
    const std::string text = read("data/keys.hhh");
    ASSERT_FALSE(text.empty());
    auto sections = key_page_sections(text);
    // The page names A in its description of M F O L: "A shows all".
    sections["Anywhere on the screen"].insert("A");
    EXPECT_EQ(differences(outside_map_keys(), sections["Anywhere on the screen"]), "") << "anywhere";
    EXPECT_EQ(differences(over_map_keys(), sections["With the pointer over the map"]), "") << "over the map";
    EXPECT_EQ(differences(walk_keys(), sections["In the 3-D view"]), "") << "3-D view";
    Keys problems;
    add(problems, problems_list_key_codes());
    EXPECT_EQ(differences(problems, sections["With the pointer over the problems list"]), "")
        << "problems list";
    Keys sheet;
    add(sheet, level_sheet_key_codes());
    EXPECT_EQ(differences(sheet, sections["In the sheet of levels"]), "") << "sheet of levels";
}

TEST(KeyPages, TheUsersGuideListsTheKeysOfThePickWindowTheRegionsAndTheWalk) {
    const std::string guide = read("docs/using.md");
    ASSERT_FALSE(guide.empty());
    Keys pick;
    add(pick, pick_anywhere_key_codes());
    add(pick, pick_list_key_codes());
    EXPECT_EQ(differences(pick, guide_table(guide, "The pick window")), "") << "pick window";
    Keys problems;
    add(problems, problems_list_key_codes());
    EXPECT_EQ(differences(problems, guide_table(guide, "The problems list")), "") << "problems list";
    Keys regions;
    add(regions, selection_key_codes());
    EXPECT_EQ(differences(regions, guide_table(guide, "Regions")), "") << "regions";
    EXPECT_EQ(differences(walk_keys(), guide_table(guide, "Walking through the level")), "") << "walk";
    Keys sheet;
    add(sheet, level_sheet_key_codes());
    EXPECT_EQ(differences(sheet, guide_table(guide, "The sheet of levels")), "") << "sheet of levels";
}

TEST(KeyPages, TheUsersGuideListsTheKeysOfTheLinksAndTheFind) {
    const std::string guide = read("docs/using.md");
    const Keys listed = guide_table(guide, "Links and finding a code");
    // Every key listed there acts over the map, and the find's own are all listed.
    const Keys over_map = over_map_keys();
    for (const std::string& k : listed) EXPECT_TRUE(over_map.count(k)) << k << " is no key over the map";
    for (const char* k : {"K", "/", "N", "Shift+N", "?", "Escape", "Delete"})
        EXPECT_TRUE(listed.count(k)) << k << " is not in the guide's table";
}

TEST(KeyPages, TheReadingOfThePagesFindsWhatTheyList) {
    // The parsing itself, on a page of each form.
    auto sections = key_page_sections(
        "Keys\nSomewhere\n  Ctrl+S Tab    one\n                 goes on\n"
        "  Arrow keys    two\n  Middle drag   not a key\n  F8 or Escape  three\n");
    EXPECT_EQ(sections["Somewhere"], (Keys{"Ctrl+S", "Tab", "Up", "Down", "Left", "Right", "F8", "Escape"}));
    const Keys t = guide_table(
        "# Guide\n## Heading\n\ntext\n\n| key | what |\n| --- | --- |\n| F6 or Insert | adds |\n"
        "| Ctrl+L, Ctrl+U | flip |\n| Ctrl+Insert, \" Copy \" (Edit) | copies |\n"
        "| Alt with a click | mouse |\n\nafter\n| Q | not in the table |\n",
        "Heading");
    EXPECT_EQ(t, (Keys{"F6", "Insert", "Ctrl+L", "Ctrl+U", "Ctrl+Insert"}));
    EXPECT_EQ(key_name({gfx::ctrl_key('Q'), false}), "Ctrl+Q");
    EXPECT_EQ(key_name({gfx::KEY_INSERT, true}), "Shift+Insert");
    EXPECT_EQ(key_name({'c', false}), "C");
}

TEST(KeyPages, TheUsersGuideNamesTheKeysOfTheNamePromptsList) {
    const std::string guide = read("docs/using.md");
    const size_t start = guide.find("- The name prompts");
    ASSERT_NE(start, std::string::npos);
    const std::string item = guide.substr(start, guide.find("\n- ", start + 1) - start);
    for (const ListedKey& k : name_list_key_codes())
        EXPECT_NE(item.find(key_name(k)), std::string::npos) << key_name(k) << " is not in: " << item;
}
