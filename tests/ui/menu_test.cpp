// The menu item tables, the menu bar and the drop-down menus.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "shell/cursors.h"
#include "ui/button.h"
#include "resources/colour_table.h"
#include "ui/menu_bar.h"
#include "ui/menu_items.h"
#include "ui/pull_down_menu.h"
#include "ui/window.h"
#include "ui_fixture.h"

namespace {

using ui_test::kc;

constexpr int ENTER = 13, ESCAPE = 27;
// A cursor key may also arrive with BLOCK added, as from the separate cursor block; UP + BLOCK is
// 584 and must act like UP.
constexpr int UP = 328, DOWN = 336, BLOCK = 256;

// One expected entry of a menu table, in the order of the entries on the screen.
struct Row {
    const char* text;
    int command;
    int key;  // upper-case letter, 0 none
    // check is 0 for an entry that can carry no mark, 1 for not ticked and 2 for ticked. separator
    // draws under the entry: 0 nothing, 1 a single line, 3 two lines touching, 4 two lines a pixel
    // apart.
    int enabled, check, separator;
};

// Compares as many items as there are rows, so the table behind items must be at least that long.
// Further entries are not looked at.
void expect_table(const MenuItem* items, const std::vector<Row>& rows, const char* menu) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const MenuItem& m = items[i];
        EXPECT_STREQ(m.text, r.text) << menu << " " << i;
        EXPECT_EQ(m.command, r.command) << r.text;
        EXPECT_EQ(m.key_upper, r.key) << r.text;
        // Lower case is 32 above upper case in ASCII, 'O' 79 and 'o' 111. An entry without a key
        // must keep 0 in both, or code 32, the space, would choose it.
        EXPECT_EQ(m.key_lower, r.key ? r.key + 32 : 0) << r.text;
        EXPECT_EQ(m.enabled, r.enabled) << r.text;
        EXPECT_EQ(m.check, r.check) << r.text;
        EXPECT_EQ(m.separator, r.separator) << r.text;
        EXPECT_EQ(m.highlighted, 0) << r.text;
    }
}

// Needs no screen, so it runs without the fixture.
TEST(MenuItems, BuildFillsEveryTable) {
    build_menu_items();
    // The key is a capital inside the text and often not the first letter, as in " save picK file
    // ", where S and P already belong to other entries.
    expect_table(file_items,
                 {{" file Open ", 17, 'O', 1, 0, 0},
                  {" file Close ", 18, 'C', 1, 0, 0},
                  {" file Save ", 19, 'S', 1, 0, 0},
                  {" file save As ", 20, 'A', 1, 0, 1},
                  {" Import level ", 21, 'I', 1, 0, 0},
                  {" Export level ", 22, 'E', 1, 2, 1},
                  {" read Pick file ", 24, 'P', 1, 0, 0},
                  {" save picK file ", 23, 'K', 1, 0, 1},
                  {TEXT_EXIT_ENTRY, 30, 'X', 1, 0, 0}},
                 "File");
    // The disabled entries matter to later tests: Undo is the first entry, and eXchange level has
    // a key that must be refused.
    expect_table(edit_items,
                 {{" Undo ", 33, 'U', 0, 0, 0},
                  {" Copy ", 34, 'C', 0, 0, 0},
                  {" Paste ", 35, 'P', 0, 0, 4},
                  {" Name level ", 36, 'N', 1, 0, 4},
                  {" cOpy level ", 37, 'O', 0, 0, 0},
                  {" pAste level ", 38, 'A', 0, 0, 0},
                  {" eXchange level ", 39, 'X', 0, 0, 1},
                  {" neW level ", 40, 'W', 0, 0, 1},
                  {" Run script ", 41, 'R', 0, 0, 0}},
                 "Edit");
    expect_table(tool_items,
                 {{" Edit ", 49, 'E', 1, 1, 0},
                  {" Select ", 50, 'S', 1, 1, 0},
                  {" Fill ", 51, 'F', 1, 1, 0},
                  {" Zoom ", 52, 'Z', 1, 2, 0}},
                 "Tool");
    // Command numbers do not follow the order on the screen: linKs has 75 but stands between 68
    // and 69. An entry's command must therefore be read from the table and not worked out from its
    // position.
    expect_table(pref_items,
                 {{" display Map ", 65, 'M', 1, 2, 0},
                  {" display Floor ", 66, 'F', 1, 1, 0},
                  {" display Object's ", 67, 'O', 1, 2, 0},
                  {" display Lhv's ", 68, 'L', 1, 1, 0},
                  {" display linKs ", 75, 'K', 1, 1, 1},
                  {" edit Unused ", 69, 'U', 1, 1, 0},
                  {" griD on", 70, 'D', 1, 2, 1},
                  {" Temp file path ... ", 72, 'T', 1, 1, 0},
                  {" Game path  ... ", 71, 'G', 1, 1, 1},
                  {" Save preferences ... ", 73, 'S', 1, 1, 0},
                  {" Read Pref file ... ", 74, 'R', 1, 1, 0}},
                 "Pref");
    expect_table(window_items,
                 {{" Clipboard ", 129, 'C', 0, 1, 0},
                  {" file name??? ", 130, 0, 0, 2, 3},
                  {" About Plandex ", 131, 'A', 1, 0, 0},
                  {" Problems ", 132, 'P', 0, 0, 0},
                  {" Levels ", 136, 'L', 0, 0, 0}},
                 "Window");
    // Built in a loop because the table is mostly empty: three entries have text, the rest are
    // blank, and all are disabled and without a key. The commands count up from 161.
    std::vector<Row> help;
    for (int i = 0; i < HELP_ITEM_COUNT; ++i) {
        const char* text = i == 0   ? " No HELP found! "
                           : i == 1 ? "  Press F1 for "
                           : i == 2 ? " temporary Help. "
                                    : "";
        help.push_back({text, 161 + i, 0, 0, 0, 0});
    }
    expect_table(help_items, help, "Help");
}

// The menus write their highlight and check state into the global item tables, so the tables are
// built anew for each test; otherwise one test's changes would show in the next.
class MenuTest : public ui_test::Screen {
protected:
    void SetUp() override {
        Screen::SetUp();
        build_menu_items();
        build_cursors(ColourTable);
    }
    void TearDown() override {
        // The bar was made on the screen's context, so it goes before the fixture takes the screen
        // down.
        destroy_menu_bar();
        Screen::TearDown();
    }
    // The bar as the main screen makes it: the screen's width, char_height + 18 high.
    void make_bar() { create_menu_bar(0, 639, 0, 8 + 18, screen_context); }
    static void rect_of(Window* w, int* x1, int* x2, int* y1, int* y2) { w->get_screen_rect(x1, x2, y1, y2); }
    // The File menu as handle_menu opens it under its title.
    std::unique_ptr<PullDownMenu> file_menu() {
        // A menu hangs from three numbers: the title's left and right edges and its bottom. For
        // File these are 4, 40 and 22.
        int x1, x2, y1, y2;
        rect_of(file_title.get(), &x1, &x2, &y1, &y2);
        return std::make_unique<PullDownMenu>(x1, y2, x2, 0, 0, FILE_ITEM_COUNT, file_items, menu_parent);
    }
    // Screen y of the middle of item i.
    static int item_y(const PullDownMenu& m, int i) {
        // Items are 18 pixels high, so item 2 of a menu whose top is at 22 has its middle at 22 +
        // 36 + 9 = 67.
        return m.screen_y1 + i * m.item_height + m.item_height / 2;
    }
    // Beeps are written to standard error as tone lines, so capturing it during the run gives the
    // number of refusals. The command comes back through result.
    std::string tones_of_run(PullDownMenu& m, int* result) {
        return stderr_of([&] { *result = m.run(in()); });
    }
};

// Each title starts 4 pixels after the one before ends: File 4 to 40, Edit 44 to 84, Tool 88 to
// 128, Pref 132 to 172 and Window 176 to 228. Help is placed from the right, 595 to 635.
TEST_F(MenuTest, BarAndTitlesHaveTheirGeometry) {
    // The pattern shows through wherever the bar fails to paint its own background.
    paint_pattern();
    make_bar();
    ASSERT_NE(menu_bar, nullptr);
    EXPECT_EQ(menu_bar->back_colour, 69);
    EXPECT_EQ(menu_bar->bevel_style, 2);
    EXPECT_EQ(at(0, 0), kc(0)) << "outline";
    EXPECT_EQ(at(2, 2), kc(69)) << "yellow back round the frame";
    // Gap 4, character width 6: File 4..4+36, then each title 4 on, (length + 2) x 6 + 4 wide;
    // Help ends 4 left of the right edge.
    const struct {
        Button* title;
        const char* label;
        int x1, x2, key_1, key_2;
    } titles[] = {
        {file_title.get(), "File", 4, 4 + 6 * 6, 289, 0},
        {edit_title.get(), "Edit", 44, 44 + 6 * 6 + 4, 274, 0},
        {tool_title.get(), "Tool", 88, 88 + 6 * 6 + 4, 276, 0},
        {pref_title.get(), "Pref", 132, 132 + 6 * 6 + 4, 281, 0},
        {window_title.get(), "Window", 176, 176 + 8 * 6 + 4, 273, 0},
        {help_title.get(), "Help", 635 - (6 * 6 + 4), 635, 291, 315},
    };
    for (const auto& t : titles) {
        ASSERT_NE(t.title, nullptr) << t.label;
        int x1, x2, y1, y2;
        // The screen position is asked for, since a title lies inside the bar and its own
        // coordinates need not count from the screen's corner.
        rect_of(t.title, &x1, &x2, &y1, &y2);
        EXPECT_EQ(x1, t.x1) << t.label;
        EXPECT_EQ(x2, t.x2) << t.label;
        EXPECT_EQ(y1, 4) << t.label;
        EXPECT_EQ(y2, 26 - 4) << t.label;
        EXPECT_STREQ(t.title->label, t.label);
        // Only Help answers to a second key, 315, which is F1; the other titles expect 0 there.
        EXPECT_EQ(t.title->hot_key_1, t.key_1) << t.label;
        EXPECT_EQ(t.title->hot_key_2, t.key_2) << t.label;
        EXPECT_EQ(t.title->button_mask, 2) << t.label;
        EXPECT_EQ(t.title->caption_style, 2) << t.label;
        // The caption's centre is stored relative to the title, so the title's corner is added to
        // reach the screen.
        EXPECT_TRUE(text_centred(x1 + t.title->centre_x, y1 + t.title->centre_y, t.label, kc(0), kc(17)))
            << t.label;
    }
}

// Two separate results come from one call: whether a title claims the event, and the arrow cursor
// whenever the pointer is over the bar. A letter typed with the pointer on the bar gives the arrow
// and no hit.
TEST_F(MenuTest, BarHitAsksTheTitlesAndPicksTheArrowOverTheBar) {
    make_bar();
    const struct {
        const char* what;
        int flags, key, x, y;
        bool hit;
    } cases[] = {
        {"click on File", gfx::EV_LEFT_DOWN, 0, 10, 10, true},
        {"click on Help", gfx::EV_LEFT_DOWN, 0, 600, 10, true},
        {"click on the bar between titles", gfx::EV_LEFT_DOWN, 0, 400, 10, false},
        {"right click on File", gfx::EV_RIGHT_DOWN, 0, 10, 10, false},
        {"Alt-W", gfx::EV_KEY, 273, 300, 300, true},
        {"F1", gfx::EV_KEY, 315, 300, 300, true},
        {"a letter", gfx::EV_KEY, 'f', 10, 10, false},
    };
    for (const auto& c : cases) {
        // Set to another cursor each time, so that a change to 1 can be seen and a cursor left
        // alone still reads 6.
        select_cursor(6);
        if (c.flags == gfx::EV_KEY) {
            // A key event carries the pointer's position too, so it has to be set before the key
            // is queued.
            mx_ = c.x, my_ = c.y;
            key(c.key);
        } else {
            mouse(c.flags, c.x, c.y, 0);
        }
        in().poll();
        EXPECT_EQ(menu_bar_hit(in()), c.hit) << c.what;
        // The bar covers rows 0 to 26. Alt-W at y = 300 is a hit but leaves the cursor alone.
        EXPECT_EQ(selected_cursor(), c.y < 27 ? 1 : 6) << c.what;
    }
    destroy_menu_bar();
    // 289 is File's own key and would be a hit if a bar were there.
    key(289);
    in().poll();
    EXPECT_FALSE(menu_bar_hit(in())) << "no bar, no hit";
}

TEST_F(MenuTest, MenuSizeFollowsTheLongestTextAndTheCheckColumn) {
    make_bar();
    const struct {
        MenuItem* items;
        int count, check_column, longest;
    } menus[] = {
        {file_items, FILE_ITEM_COUNT, 0, 16},     {edit_items, EDIT_ITEM_COUNT, 0, 16},
        {tool_items, TOOL_ITEM_COUNT, 1, 8},      {pref_items, PREF_ITEM_COUNT, 1, 22},
        {window_items, WINDOW_ITEM_COUNT, 1, 15},
    };
    for (const auto& m : menus) {
        PullDownMenu menu(4, 22, 40, 0, m.check_column, m.count, m.items, nullptr);
        EXPECT_EQ(menu.longest, m.longest);
        EXPECT_EQ(menu.item_height, 8 + 10);
        // File: 16 x 6 + 14 = 110 wide. Pref has a check column, so 22 x 6 + 14 + 10 = 156.
        EXPECT_EQ(menu.x2 - menu.x1, m.longest * 6 + 14 + (m.check_column ? 10 : 0));
        EXPECT_EQ(menu.y2 - menu.y1, m.count * 18);
        EXPECT_EQ(menu.screen_x1, menu.x1);
        // Without a parent the menu's own coordinates are screen coordinates, which is why the two
        // can be compared directly.
        EXPECT_EQ(menu.screen_y2, menu.y1 + m.count * 18);
        EXPECT_EQ(menu.highlight, MENU_NO_HIGHLIGHT);
    }
}

TEST_F(MenuTest, PlacementsAreTriedInTheirCycle) {
    // One menu serves all cases, because place works from the anchor and the size it is given; the
    // size of the File menu plays no part.
    PullDownMenu menu(4, 22, 40, 0, 0, FILE_ITEM_COUNT, file_items, nullptr);
    // 640 x 480; a menu of w x h beside the anchor (ax1, ay, ax2).
    const struct {
        const char* what;
        int ax1, ay, ax2, w, h;
        // fits is 0 only when every placement was refused. The position is then still that of the
        // last attempt, so a caller has to look at the result and not at the coordinates.
        int fits, placement, x1, y1, x2, y2;
    } cases[] = {
        {"below, left-aligned", 4, 22, 40, 110, 162, 1, 1, 4, 22, 114, 184},
        {"touching the right edge still fits", 530, 22, 570, 110, 162, 1, 1, 530, 22, 640, 184},
        {"right-aligned when it would leave the right", 595, 22, 635, 120, 18, 1, 4, 515, 22, 635, 40},
        // Placement 4 tests its top edge against the screen, not its bottom.
        {"right-aligned below, running off the bottom", 300, 400, 340, 110, 162, 1, 4, 230, 400, 340, 562},
        {"above, to the left", 300, 500, 340, 110, 162, 1, 6, 190, 338, 300, 500},
        {"right of it, below", 50, 22, 100, 600, 18, 1, 3, 100, 22, 700, 40},
        {"right of it, going up", 4, 400, 40, 110, 162, 1, 7, 40, 238, 150, 400},
        {"left-aligned, going up", 630, 300, 650, 700, 100, 1, 5, 630, 200, 1330, 300},
        {"right-aligned, going up", 650, 500, 700, 700, 100, 1, 8, 0, 400, 700, 500},
        {"nothing fits: the last one tried", 50, -1, 100, 200, 500, 0, 0, -100, -501, 100, -1},
    };
    for (const auto& c : cases) {
        menu.anchor_x1 = c.ax1;
        menu.anchor_y = c.ay;
        menu.anchor_x2 = c.ax2;
        // The search goes on from the stored placement, so it is reset for each case to start from
        // the beginning.
        menu.placement = 0;
        // The height comes first and the width second, the other way round from the table.
        EXPECT_EQ(menu.place(c.h, c.w), c.fits) << c.what;
        EXPECT_EQ(menu.placement, c.placement) << c.what;
        EXPECT_EQ(menu.x1, c.x1) << c.what;
        EXPECT_EQ(menu.y1, c.y1) << c.what;
        EXPECT_EQ(menu.x2, c.x2) << c.what;
        EXPECT_EQ(menu.y2, c.y2) << c.what;
    }
}

// Left-aligned, the menu would run from 595 to 595 + 120 = 715 and leave the screen, so it is
// placed by its right edge instead: 635 - 120 = 515. With a count of 1 only the first entry's 16
// characters set the width.
TEST_F(MenuTest, HelpMenuOpensRightAlignedUnderItsTitle) {
    make_bar();
    int x1, x2, y1, y2;
    rect_of(help_title.get(), &x1, &x2, &y1, &y2);
    PullDownMenu menu(x1, y2, x2, 0, 1, 1, help_items, menu_parent);
    EXPECT_EQ(menu.placement, 4);
    EXPECT_EQ(menu.x2, x2);
    EXPECT_EQ(menu.x1, x2 - (16 * 6 + 14 + 10));
    EXPECT_EQ(menu.y1, y2);
}

TEST_F(MenuTest, ItemsShowTextCheckMarksAndState) {
    make_bar();
    // Tool menu, check column: " Edit " not ticked (1), " Zoom " ticked (2).
    int x1, x2, y1, y2;
    rect_of(tool_title.get(), &x1, &x2, &y1, &y2);
    PullDownMenu tools(x1, y2, x2, 0, 1, TOOL_ITEM_COUNT, tool_items, nullptr);
    tools.open();
    // An item's text starts 8 pixels right of the menu's edge and 5 below the item's top.
    const auto text_pos = [](const PullDownMenu& m, int i, int* x, int* y) {
        *x = m.screen_x1 + 8;
        *y = m.screen_y1 + i * m.item_height + 5;
    };
    int tx, ty;
    text_pos(tools, 0, &tx, &ty);
    // The check column adds three characters before the text: three blanks when not ticked, an x
    // and two blanks when ticked.
    EXPECT_TRUE(text_at(tx, ty, "   Edit ", kc(0), kc(17)));
    text_pos(tools, 3, &tx, &ty);
    EXPECT_TRUE(text_at(tx, ty, "x  Zoom ", kc(0), kc(17)));
    EXPECT_EQ(at(tools.screen_x1 + 3, ty), kc(17)) << "the item's bar starts at text_x - 5";
    EXPECT_EQ(at(tools.screen_x1, ty), kc(0)) << "outline";
    // Closed before the next menu opens, so that the pixels read below belong to one menu.
    tools.close();

    // File menu, no check column: " Export level " carries check 2 but shows no mark.
    std::unique_ptr<PullDownMenu> file = file_menu();
    file->open();
    text_pos(*file, 5, &tx, &ty);
    // The mark depends on the menu's check column and not on the item alone: without the column,
    // check 2 draws nothing.
    EXPECT_TRUE(text_at(tx, ty, " Export level ", kc(0), kc(17)));
    // Separator 1 under " file save As ": one line at text top + char_height + 3.
    const int l3 = file->screen_y1 + 3 * 18 + 5 + 8 + 2;
    EXPECT_EQ(at(file->screen_x1 + 20, l3 + 1), kc(0));
    EXPECT_NE(at(file->screen_x1 + 20, l3), kc(0));
    EXPECT_NE(at(file->screen_x1 + 20, l3 + 2), kc(0));
    file->close();

    // Edit menu: disabled items in colour 24; separator 4 under " Paste ", two lines a
    // pixel apart.
    rect_of(edit_title.get(), &x1, &x2, &y1, &y2);
    PullDownMenu edit(x1, y2, x2, 0, 0, EDIT_ITEM_COUNT, edit_items, nullptr);
    edit.open();
    text_pos(edit, 0, &tx, &ty);
    // A disabled entry keeps its place and background; the text colour alone changes.
    EXPECT_TRUE(text_at(tx, ty, " Undo ", kc(24), kc(17)));
    text_pos(edit, 3, &tx, &ty);
    EXPECT_TRUE(text_at(tx, ty, " Name level ", kc(0), kc(17)));
    // 22 + 36 + 15 = 73, so the lines are rows 73 and 75 with a gap between them at 74.
    const int l2 = edit.screen_y1 + 2 * 18 + 5 + 8 + 2;
    EXPECT_EQ(at(edit.screen_x1 + 20, l2), kc(0));
    EXPECT_NE(at(edit.screen_x1 + 20, l2 + 1), kc(0));
    EXPECT_EQ(at(edit.screen_x1 + 20, l2 + 2), kc(0));
    edit.close();

    // Window menu: separator 3 under " file name??? ", two adjacent lines.
    rect_of(window_title.get(), &x1, &x2, &y1, &y2);
    PullDownMenu window(x1, y2, x2, 0, 1, WINDOW_ITEM_COUNT, window_items, nullptr);
    window.open();
    // 22 + 18 + 15 = 55: here rows 55 and 56 are both drawn and 57 is clear.
    const int l1 = window.screen_y1 + 1 * 18 + 5 + 8 + 2;
    EXPECT_EQ(at(window.screen_x1 + 20, l1), kc(0));
    EXPECT_EQ(at(window.screen_x1 + 20, l1 + 1), kc(0));
    EXPECT_NE(at(window.screen_x1 + 20, l1 + 2), kc(0));
    window.close();
}

TEST_F(MenuTest, HighlightSwapsTheColoursOverABlackBar) {
    make_bar();
    std::unique_ptr<PullDownMenu> m = file_menu();
    m->open();
    // Nothing is highlighted after opening, so the first step down lands on item 0.
    m->move_highlight(1);
    EXPECT_EQ(m->highlight, 0);
    EXPECT_EQ(file_items[0].highlighted, 1);
    EXPECT_TRUE(text_at(m->screen_x1 + 8, m->screen_y1 + 5, " file Open ", kc(17), kc(0)));
    EXPECT_EQ(at(m->screen_x1 + 3, m->screen_y1 + 3), kc(0)) << "bar colour 0";
    // A highlighted item is drawn with the shared text options changed for the moment. If they
    // were not put back, later text on the main screen would come out in swapped colours.
    EXPECT_EQ(main_text_options.fg, kc(0)) << "the main text colours are put back";
    EXPECT_EQ(main_text_options.bg, kc(17));
    // Moving on must redraw the item that is left as well as the one that is reached.
    m->move_highlight(1);
    EXPECT_EQ(file_items[0].highlighted, 0);
    EXPECT_TRUE(text_at(m->screen_x1 + 8, m->screen_y1 + 5, " file Open ", kc(0), kc(17)));
    m->close();
}

// Direction 1 goes down and 0 goes up. With nine entries, up from 0 gives 8 and down from 8 gives
// 0; from no highlight, down starts at the first and up at the last.
TEST_F(MenuTest, MoveHighlightStartsAtAnEndAndWraps) {
    make_bar();
    std::unique_ptr<PullDownMenu> m = file_menu();
    m->open();
    const struct {
        int start, direction, next;
    } cases[] = {
        {MENU_NO_HIGHLIGHT, 1, 0}, {MENU_NO_HIGHLIGHT, 0, 8}, {0, 0, 8}, {8, 1, 0}, {3, 1, 4}, {3, 0, 2},
    };
    for (const auto& c : cases) {
        // The highlight is held twice, as an index in the menu and as a flag in the item. Both
        // have to be set together to give the menu a consistent start.
        for (int i = 0; i < FILE_ITEM_COUNT; ++i) file_items[i].highlighted = i == c.start;
        m->highlight = c.start;
        m->move_highlight(c.direction);
        EXPECT_EQ(m->highlight, c.next) << c.start << " " << c.direction;
        // Exactly one flag may be set afterwards, so the old item's must have been cleared.
        for (int i = 0; i < FILE_ITEM_COUNT; ++i) EXPECT_EQ(file_items[i].highlighted, i == c.next);
    }
    m->close();
}

TEST_F(MenuTest, KeysChooseOrRefuse) {
    make_bar();
    const struct {
        const char* what;
        bool edit;  // the Edit menu, else File
        std::vector<int> keys;
        // One tone stands for each key refused. A refusal leaves the menu open, so such cases need
        // a further key that ends it.
        int result, tones;
    } cases[] = {
        {"x in File chooses eXit", false, {'x'}, 30, 0},
        {"X too", false, {'X'}, 30, 0},
        {"Escape chooses nothing", false, {ESCAPE}, 255, 0},
        {"Down then Enter: the first item", false, {DOWN, ENTER}, 17, 0},
        {"Up then Enter: the last item", false, {UP, ENTER}, 30, 0},
        {"Up wraps from the first item", false, {DOWN, UP + BLOCK, ENTER}, 30, 0},
        {"Down wraps from the last item", false, {UP, DOWN + BLOCK, ENTER}, 17, 0},
        {"Enter with nothing highlighted", false, {ENTER, ESCAPE}, 255, 1},
        {"a key of no item", false, {'q', 'o'}, 17, 1},
        {"x in Edit with eXchange level disabled", true, {'x', ESCAPE}, 255, 1},
        {"Enter on a disabled item", true, {DOWN, ENTER, ESCAPE}, 255, 1},
        {"an enabled item of Edit", true, {'n'}, 36, 0},
    };
    for (const auto& c : cases) {
        int x1, x2, y1, y2;
        rect_of((c.edit ? edit_title : file_title).get(), &x1, &x2, &y1, &y2);
        // The title picked above decides where the menu hangs; the count and the table must come
        // from the same menu as it does.
        PullDownMenu m(x1, y2, x2, 0, 0, c.edit ? EDIT_ITEM_COUNT : FILE_ITEM_COUNT,
                       c.edit ? edit_items : file_items, nullptr);
        for (int k : c.keys) key(k);
        // Cleared so that a command left by the case before cannot pass for this one's.
        in().set_command(0);
        int result = 0;
        const int32_t start = gfx::ticks_ms();
        const std::string tones = tones_of_run(m, &result);
        EXPECT_EQ(result, c.result) << c.what;
        // The run reports its choice twice, as its result and as the input's command; 255 stands
        // for no choice in both.
        EXPECT_EQ(in().command(), c.result) << c.what;
        std::string expected;
        for (int i = 0; i < c.tones; ++i) expected += "tone 2000\ntone off\n";
        EXPECT_EQ(tones, expected) << c.what;
        // Each refusal holds the menu up for its beep, at least 200 ms, so keys queued behind it
        // wait and are not lost.
        EXPECT_GE(gfx::ticks_ms() - start, 200 * c.tones) << c.what;
        // The run clears the highlight on its way out, in the index and in the items, so a later
        // menu over the same table starts with nothing marked.
        EXPECT_EQ(m.highlight, MENU_NO_HIGHLIGHT) << c.what;
        for (int i = 0; i < m.count; ++i) EXPECT_EQ(m.items[i].highlighted, 0) << c.what;
    }
}

// Three items share the key t, and the search does not stop at the first match: of the enabled
// ones, 100 and 101, the later is chosen.
TEST_F(MenuTest, TheLastMatchingItemWins) {
    // Zeroed, so the fields not set below mean no mark, no separator and no highlight.
    MenuItem items[3] = {};
    const char* texts[] = {" one ", " two ", " three "};
    for (int i = 0; i < 3; ++i) {
        items[i].command = 100 + i;
        items[i].enabled = i != 2;
        items[i].key_upper = 'T';
        items[i].key_lower = 't';
        std::strcpy(items[i].text, texts[i]);
    }
    PullDownMenu m(100, 100, 140, 0, 0, 3, items, nullptr);
    key('t');
    EXPECT_EQ(m.run(in()), 101) << "the disabled third does not count";
}

TEST_F(MenuTest, MouseChoosesOnReleaseInsideAnEnabledItem) {
    make_bar();
    const struct {
        const char* what;
        // -3 stands for the first entry of the Edit menu, " Undo ", which is disabled; it also
        // switches the whole case to that menu.
        int press_item;    // -1: the menu's top pixel row
        int release_item;  // -2: outside the menu
        int result;        // -1: the menu stays open (then Escape: 255)
    } cases[] = {
        {"click on file Save", 2, 2, 19},
        {"click on eXit", 8, 8, 30},
        {"moving while held keeps the highlight", 0, 3, 17},
        {"released outside keeps the menu open", 2, -2, -1},
        {"a disabled item is refused silently", -3, -3, -1},
        {"the top pixel row highlights nothing", -1, -1, -1},
    };
    for (const auto& c : cases) {
        // Decided by the press alone, as the two -3 values come together in the table.
        const bool edit = c.press_item == -3;
        int x1, x2, y1, y2;
        rect_of((edit ? edit_title : file_title).get(), &x1, &x2, &y1, &y2);
        PullDownMenu m(x1, y2, x2, 0, 0, edit ? EDIT_ITEM_COUNT : FILE_ITEM_COUNT,
                       edit ? edit_items : file_items, nullptr);
        const int x = m.screen_x1 + 20;
        const auto y_of = [&](int item) {
            if (item == -1) return m.screen_y1;
            if (item == -3) return item_y(m, 0);  // " Undo ", disabled
            return item_y(m, item);
        };
        // The press sets the highlight and the release chooses it. Moving to item 3 while item 0
        // is held still gives item 0's command, 17.
        press(x, y_of(c.press_item));
        if (c.release_item == -2) {
            // x is 24 in the File menu, so this is at 324, far right of the menu's edge at 114 and
            // below its bottom at 184.
            release(x + 300, 300);
        } else {
            move(x, y_of(c.release_item));
            release(x, y_of(c.release_item));
        }
        // The menu is still open in these cases and needs a key to end the run.
        if (c.result < 0) key(ESCAPE);
        int result = 0;
        const std::string tones = tones_of_run(m, &result);
        EXPECT_EQ(result, c.result < 0 ? 255 : c.result) << c.what;
        // A refused mouse click makes no sound, unlike a refused key, even on a disabled entry.
        EXPECT_EQ(tones, "") << c.what;
    }
}

// The press highlights item 2. If the release outside left it so, the Enter would choose 19
// instead of beeping.
TEST_F(MenuTest, ReleaseOutsideLeavesNothingHighlighted) {
    make_bar();
    std::unique_ptr<PullDownMenu> m = file_menu();
    press(m->screen_x1 + 20, item_y(*m, 2));
    release(500, 300);
    key(ENTER);  // nothing is highlighted: refused
    key(ESCAPE);
    int result = 0;
    const std::string tones = tones_of_run(*m, &result);
    EXPECT_EQ(result, 255);
    EXPECT_EQ(tones, "tone 2000\ntone off\n");
}

TEST_F(MenuTest, ClickOutsideClosesWith255AndPutsTheScreenBack) {
    make_bar();
    paint_pattern();
    // Taken before the menu is made, so the comparison covers both what opening covers and what
    // closing puts back.
    const auto before = snapshot();
    std::unique_ptr<PullDownMenu> m = file_menu();
    // A command from before must be overwritten with 255, or the caller would carry it out again
    // after a menu that chose nothing.
    in().set_command(17);
    click(400, 300);
    EXPECT_EQ(m->run(in()), 255);
    EXPECT_EQ(in().command(), 255);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MenuTest, WindowCloseEndsTheMenuAsExit) {
    make_bar();
    std::unique_ptr<PullDownMenu> m = file_menu();
    gfx::request_quit();
    // Gives the run an event to wake up on; the position itself plays no part.
    move(300, 300);
    EXPECT_EQ(m->run(in()), COMMAND_EXIT);
    EXPECT_EQ(in().command(), COMMAND_EXIT);
    // An exit command already pending is no new close request.
    key('o');
    // The command is still COMMAND_EXIT from the first run. The second run must not take that for
    // a new request and end at once, but go on to read the o.
    EXPECT_EQ(m->run(in()), 17);
}

// Each setter returns 1 when it changed the item and 0 when it refused, and a refusal must leave
// the item as it was.
TEST_F(MenuTest, ItemSettersGuardTheirItems) {
    make_bar();
    MenuItem items[2] = {};
    items[0].command = 0;
    items[1].command = 5;
    items[1].check = 1;
    PullDownMenu plain(4, 22, 40, 0, 0, 2, items, nullptr);
    // An entry with command 0 has nothing to carry out, so it cannot be enabled.
    EXPECT_EQ(plain.set_item_enabled(0, 1), 0) << "command 0";
    EXPECT_EQ(items[0].enabled, 0);
    EXPECT_EQ(plain.set_item_enabled(1, 1), 1);
    EXPECT_EQ(items[1].enabled, 1);
    // Two items, so index 2 is the first one past the end.
    EXPECT_EQ(plain.set_item_enabled(2, 1), 0) << "out of range";
    EXPECT_EQ(plain.set_item_check(1, 1), 0) << "no check column";
    EXPECT_EQ(items[1].check, 1);
    // The same items under a menu with a check column: the refusal above came from the menu and
    // not from the item.
    PullDownMenu checked(4, 22, 40, 0, 1, 2, items, nullptr);
    EXPECT_EQ(checked.set_item_check(1, 1), 1);
    // On and off are stored as 2 and 1, not 1 and 0, because 0 is kept for items that carry no
    // mark.
    EXPECT_EQ(items[1].check, 2);
    EXPECT_EQ(checked.set_item_check(1, 0), 1);
    EXPECT_EQ(items[1].check, 1);
    EXPECT_EQ(checked.set_item_check(0, 1), 0) << "check 0 stays without a mark";
    EXPECT_EQ(items[0].check, 0);
}

TEST_F(MenuTest, HandleMenuOpensTheClaimedTitle) {
    make_bar();
    paint_pattern();
    // The pattern was painted over the first bar, so the bar is made again to lie on top of it.
    // The snapshot then has an intact bar and a pattern below it, where the menus open.
    make_bar();
    const auto before = snapshot();
    const struct {
        const char* what;
        int flags, key, x, y;   // the event that opens
        std::vector<int> keys;  // inside the menu
        int command;
    } cases[] = {
        {"Alt-F then o", gfx::EV_KEY, 289, 300, 300, {'o'}, 17},
        {"click on Tool then z", gfx::EV_LEFT_DOWN, 0, 100, 10, {'z'}, 52},
        {"Alt-P then Escape", gfx::EV_KEY, 281, 300, 300, {ESCAPE}, 255},
        {"Alt-W then a", gfx::EV_KEY, 273, 300, 300, {'a'}, 131},
        {"Alt-E then n", gfx::EV_KEY, 274, 300, 300, {'n'}, 36},
    };
    for (const auto& c : cases) {
        if (c.flags == gfx::EV_KEY) {
            mx_ = c.x, my_ = c.y;
            key(c.key);
        } else {
            mouse(c.flags, c.x, c.y, 1);
        }
        for (int k : c.keys) key(k);
        // One poll takes the opening event alone; the keys behind it stay queued for the menu to
        // read.
        in().poll();
        // This call is what claims the title that handle_menu then opens, so it has to come first
        // and has to succeed.
        ASSERT_TRUE(menu_bar_hit(in())) << c.what;
        // The return value says nothing about the choice; the command has to be read from the
        // input.
        EXPECT_EQ(handle_menu(in()), 0);
        EXPECT_EQ(in().command(), c.command) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

// No title was asked or claimed here, so there is no menu to open. One beep is expected, and the
// call must return without waiting for a further key.
TEST_F(MenuTest, HandleMenuBeepsWhenNoTitleClaims) {
    make_bar();
    key('q');
    in().poll();
    const std::string tones = stderr_of([&] { handle_menu(in()); });
    EXPECT_EQ(tones, "tone 2000\ntone off\n");
}

}  // namespace
