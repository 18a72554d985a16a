// The status panels, the statistics refresh and the open command with its menu entries
// (the value-field panels they are made of are tested in tests/ui).
#include <gtest/gtest.h>

#include "level/open_file.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "mapview/map_view_fixture.h"
#include "editor/display_options.h"
#include "editor/level_commands.h"
#include "editor/main_screen.h"
#include "editor/menu_entries.h"
#include "editor/status_panels.h"
#include "ui/value_field_panel.h"
#include "editor/editor_fixture.h"

namespace {

// Checks the editor's panels, statistics counter, screen layout and open command through the
// globals they share: the open level file, the map view, the panels and the menu items. The base
// fixture sets a test font, fixed character sizes and fresh menu items, and takes the panels down
// again after each test. One derived fixture adds an input state, so that a queued event passes
// through a poll and then the panels' own handler. Another drops the current level file and works
// on files written to a scratch directory. The layout test needs no fixture, since it compares a
// function's result with fixed rectangles.
class Panels : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        font_ = make_test_font();
        main_text_options.font = &font_;
        // The expected panel edges below are worked out from these two sizes, so changing them
        // here moves the edges in the tests as well.
        char_width = 6;
        char_height = 8;
        build_menu_items();
    }
    void TearDown() override {
        destroy_status_panels();
        // The global text options hold the address of this fixture's own font_, so the pointer
        // must be cleared before the fixture object goes away.
        main_text_options.font = nullptr;
        MapViewTest::TearDown();
    }
    gfx::Font font_;
};

// Events pushed into the kit's queue, taken by an InputState.
class Clicks : public Panels {
protected:
    void SetUp() override {
        Panels::SetUp();
        // Made after the base set-up and released before the base tear-down, so the input state
        // lives wholly within the time the panels and menu items are set up.
        state_ = std::make_unique<InputState>();
    }
    void TearDown() override {
        state_.reset();
        Panels::TearDown();
    }
    // This puts the event in the queue and no more. A test has to call poll() on the input state
    // before a handler given that state can see it. Mouse events leave key at 0.
    void push(int flags, int x, int y, int key = 0) {
        gfx::Event e;
        e.flags = flags;
        e.x = x;
        e.y = y;
        e.key = key;
        gfx::push_event(e);
    }
    InputState& in() { return *state_; }
    std::unique_ptr<InputState> state_;
};

TEST_F(Clicks, StatusPanelsTakeTheirToggles) {
    create_status_panels(nullptr, 473);
    ASSERT_TRUE(level_panel && code_panel && description_panel);
    // With 6-pixel characters the level panel ends at 225, the code panel runs from 226 to 304,
    // and the description panel from 305 to 467. Each starts one pixel after the one before, and
    // the last ends 6 short of the 473 passed in.
    EXPECT_EQ(level_panel->x2, 35 * 6 + 15);
    EXPECT_EQ(code_panel->x1, 35 * 6 + 16);
    EXPECT_EQ(code_panel->x2, 48 * 6 + 16);
    EXPECT_EQ(description_panel->x1, 48 * 6 + 17);
    EXPECT_EQ(description_panel->x2, 473 - 6);
    EXPECT_EQ(level_panel->y2, 4 * 8 + 12);
    EXPECT_STREQ(level_panel->labels[2], " Map Location : ");
    EXPECT_STREQ(code_panel->labels[1], "Obj: ");
    EXPECT_EQ(code_panel->hex, 1);
    EXPECT_EQ(level_panel->hex, 3);
    // 'H' toggles both the code and the description panel.
    push(gfx::EV_KEY, 0, 0, 'H');
    // The two calls go together: poll() takes the next queued event into the state, and
    // poll_status_panels() then acts on what the state holds.
    in().poll();
    poll_status_panels(in());
    EXPECT_EQ(code_panel->hex, 0);
    EXPECT_EQ(description_panel->hex, 1);
    // The level panel starts at 3, not at 0 or 1, so a toggle that reached it by mistake would
    // show here.
    EXPECT_EQ(level_panel->hex, 3) << "the level panel has no toggle";
    // A click on the level panel does nothing but choose the cursor.
    push(gfx::EV_LEFT_DOWN, 20, 20);
    in().poll();
    poll_status_panels(in());
    EXPECT_EQ(level_panel->pending, 0);
}

TEST_F(Panels, CellStatusFillsThePanels) {
    create_status_panels(nullptr, 473);
    // Each of the three planes gets a different value in the same cell, so a panel row filled from
    // the wrong plane would fail.
    put(0, 17, 23, WALL);
    put(1, 17, 23, GUARD);
    put(2, 17, 23, 40);
    redraw_map(3, 0, 0);
    show_cell_status(100, 100);
    EXPECT_EQ(code_panel->values[0], WALL);
    EXPECT_EQ(code_panel->values[1], GUARD);
    EXPECT_EQ(code_panel->values[2], 40);
    // The cell is shown in decimal and then in hexadecimal: 17 is 0x11 and 23 is 0x17. With
    // 3-pixel cells and a view starting at 49,31, the point 100,100 gives (100 - 49) / 3 = 17 and
    // (100 - 31) / 3 = 23.
    EXPECT_STREQ(level_panel->texts[LOCATION_ROW], "17,23  0x11,0x17");
    EXPECT_STREQ(description_panel->texts[0], "Grey wall");
    EXPECT_STREQ(description_panel->texts[1], "Guard");
    EXPECT_STREQ(description_panel->texts[2], "Undefine LHV Information");
    // Outside the view nothing changes.
    show_cell_status(10, 10);
    EXPECT_STREQ(level_panel->texts[LOCATION_ROW], "17,23  0x11,0x17");
}

TEST_F(Panels, StatisticsRefreshAtTheirPassCounts) {
    create_statistics_panel(473, 367, 639, 479);
    ASSERT_TRUE(statistics_panel);
    // Row 3 is hidden. Its entry in the table at the end of this test has a pass of -1, which the
    // counter never reaches.
    EXPECT_EQ(statistics_panel->row_visible[3], 0);
    EXPECT_EQ(statistics_panel->hex, 0);
    EXPECT_STREQ(statistics_panel->labels[9], " Push Walls    : ");
    for (int i = 0; i < 10; ++i) put(0, i, 0, WALL);
    put(1, 0, 1, GUARD);
    put(1, 1, 1, STATIC_OBJECT);
    put(1, 2, 1, STATIC_OBJECT);
    // The rows fetch counts, so these are brought up to date after the cells are put in and before
    // any pass runs.
    recount(*lf);
    EXPECT_EQ(statistics_pass(), 0);
    // Off: the counter runs, nothing is fetched, not even at 500.
    for (int i = 0; i < 500; ++i) update_statistics(0);
    EXPECT_EQ(statistics_pass(), 500);
    EXPECT_EQ(statistics_panel->values[0], 0);
    // On: each row when the counter reaches its count.
    create_statistics_panel(473, 367, 639, 479);
    while (statistics_pass() != 499) update_statistics(1);
    // One pass short of the row's count the value is still 0, and the single pass that follows
    // fetches it. Together the two checks fix the refresh at exactly 500.
    EXPECT_EQ(statistics_panel->values[0], 0);
    update_statistics(1);
    EXPECT_EQ(statistics_panel->values[0], 10) << "walls at 500";
    while (statistics_pass() != 1500) update_statistics(1);
    EXPECT_EQ(statistics_panel->values[4], 2) << "static objects at 1500";
    // The guard has been counted since the start, but its row waits for pass 2000, so at 1500 it
    // still shows 0.
    EXPECT_EQ(statistics_panel->values[5], 0);
    while (statistics_pass() != 2000) update_statistics(1);
    EXPECT_EQ(statistics_panel->values[5], 1) << "low guards at 2000";
    // Above 4010 the counter starts again.
    while (statistics_pass() != 4010) update_statistics(1);
    // 4010 is the highest value the counter holds. The next pass gives 0, not 4011, so one full
    // round is 4011 passes.
    update_statistics(1);
    EXPECT_EQ(statistics_pass(), 0);
    update_statistics(1);
    EXPECT_EQ(statistics_pass(), 1);
    // Without a file the rows show 0.
    level_file.reset();
    while (statistics_pass() != 500) update_statistics(1);
    // The row held 10 before the file was dropped. Reaching 500 again must overwrite it with 0 and
    // not leave the old count standing.
    EXPECT_EQ(statistics_panel->values[0], 0);
    // The rows' table.
    const int passes[] = {500, 1000, 1200, -1, 1500, 2000, 2500, 3000, 3500, 4000};
    const int kinds[] = {MAPWALL, MAPDOOR, MAPFLOOR, 0, 3, 6, 8, 7, 4, 5};
    for (int row = 0; row < STATISTICS_ROWS; ++row) {
        EXPECT_EQ(statistics_rows()[row].pass, passes[row]) << row;
        // Row 3 is never fetched, so its index has no meaning to check.
        if (row != 3) {
            EXPECT_EQ(statistics_rows()[row].index, kinds[row]) << row;
        }
    }
}

// A poll that slept stands for several passes: the rows come round at the same counts as
// when every pass is its own poll, however the passes are grouped.
TEST_F(Panels, StatisticsTakeSeveralPassesAtOnceAsSinglePasses) {
    for (int i = 0; i < 10; ++i) put(0, i, 0, WALL);
    put(1, 0, 1, GUARD);
    put(1, 1, 1, STATIC_OBJECT);
    recount(*lf);
    // Each case puts the groups differently against the row counts. 7 x 499 stops one pass before
    // the first row; groups of 25 land exactly on 500 and on 4000; groups of 26 step over 500,
    // from 494 to 520, and the last one crosses the restart, ending at 4026 - 4011 = 15. A single
    // group of 4011 is a whole round and ends at 0. Groups of 1000 pass several rows at once and
    // go round twice, ending at 9000 - 8022 = 978.
    struct Case {
        int group, total;
    } const cases[] = {{7, 499}, {25, 525}, {25, 4000}, {26, 4026}, {4011, 4011}, {1000, 9000}};
    for (const Case& c : cases) {
        create_statistics_panel(473, 367, 639, 479);
        for (int i = 0; i < c.total; ++i) update_statistics(1);
        // The results of the single passes are copied out here because making the panel again
        // below starts the counter and the values over.
        const int want_pass = statistics_pass();
        int want[STATISTICS_ROWS];
        for (int row = 0; row < STATISTICS_ROWS; ++row) want[row] = statistics_panel->values[row];

        create_statistics_panel(473, 367, 639, 479);
        // The last group is cut to what remains, so both runs make the same number of passes: 499
        // in sevens is 71 full groups and one of 2.
        for (int done = 0; done < c.total; done += c.group)
            update_statistics(1, std::min(c.group, c.total - done));
        EXPECT_EQ(statistics_pass(), want_pass) << c.group << " x " << c.total;
        for (int row = 0; row < STATISTICS_ROWS; ++row)
            EXPECT_EQ(statistics_panel->values[row], want[row])
                << c.group << " x " << c.total << " row " << row;
    }
    // The grouped walk reached the rows at all: walls (500), static objects and the guard.
    EXPECT_EQ(statistics_panel->values[0], 10);
    EXPECT_EQ(statistics_panel->values[4], 1);
    EXPECT_EQ(statistics_panel->values[5], 1);
}

TEST_F(Panels, InitMapViewOverTheMapWindow) {
    // These three are set to values that init_map_view must replace, so the checks below can't
    // pass on what was there before.
    map_view.cell_size = 40;
    map_view.scroll_step = 3;
    map_view.first_column = 9;
    ASSERT_EQ(init_map_view(45, 472, 27, 430), 1);
    // The view lies inside the window by 4 pixels at the left and top and by 5 at the right and
    // bottom: 45 + 4 = 49 and 472 - 5 = 467. Both edges belong to it, so the width is 467 - 49 + 1
    // = 419.
    EXPECT_EQ(map_view.view_left, 49);
    EXPECT_EQ(map_view.view_top, 31);
    EXPECT_EQ(map_view.view_right, 467);
    EXPECT_EQ(map_view.view_bottom, 425);
    EXPECT_EQ(map_view.context->width, 419);
    EXPECT_EQ(map_view.context->height, 395);
    EXPECT_EQ(map_view.cell_size, 3);
    EXPECT_EQ(map_view.scroll_step, 20);
    EXPECT_EQ(map_view.first_column, 0);
    EXPECT_EQ(map_view.level_number, 0);
    EXPECT_EQ(map_view.grid_on, 2) << "\" griD on\" starts ticked";
    EXPECT_EQ(map_view.edit_unused, 1);
}

TEST_F(Panels, ToggleDisplayFlipsTheMenuChecksAndRedraws) {
    // The file is given the addresses of the menu items' check fields, so a toggle in the menu
    // changes what the next redraw shows without anything being copied. A check is 2 when ticked
    // and 1 when not.
    set_view_links(*lf, &menu_item(COMMAND_DISPLAY_MAP)->check, &menu_item(COMMAND_DISPLAY_OBJECTS)->check,
                   &menu_item(COMMAND_DISPLAY_INFO)->check, &menu_item(COMMAND_DISPLAY_FLOOR)->check);
    put(0, 1, 1, FLOOR);
    redraw_map(10, 0, 0);
    EXPECT_EQ(in_cell(1, 1, 10, 8, 8), 0);
    toggle_display('F');
    EXPECT_EQ(menu_check(COMMAND_DISPLAY_FLOOR), 2);
    EXPECT_EQ(in_cell(1, 1, 10, 8, 8), FLOOR_COLOUR) << "redrawn with floors";
    toggle_display('M');
    EXPECT_EQ(menu_check(COMMAND_DISPLAY_MAP), 1);
    // The floor's check is still 2 here, yet the floor is gone: with the map display off, floors
    // aren't drawn either.
    EXPECT_EQ(in_cell(1, 1, 10, 8, 8), 0);
    toggle_display('O');
    toggle_display('x');
    EXPECT_EQ(menu_check(COMMAND_DISPLAY_OBJECTS), 1);
    // 'A' is not a toggle. The map and the objects are off and the floor is on at this point, and
    // all of them end up on.
    toggle_display('A');
    for (int c : {COMMAND_DISPLAY_MAP, COMMAND_DISPLAY_FLOOR, COMMAND_DISPLAY_OBJECTS, COMMAND_DISPLAY_INFO})
        EXPECT_EQ(menu_check(c), 2) << c;
    EXPECT_EQ(in_cell(1, 1, 10, 8, 8), FLOOR_COLOUR);
}

TEST(Layout, RectanglesOfTheThreeResolutions) {
    // The rectangles include both their edges, so neighbours differ by one: at 640 the map window
    // ends at 472 and the pick area starts at 473. The character size matters as well as the
    // resolution: a height of 8 ends the menu bar at 26 and a height of 14 at 32.
    struct Case {
        int w, h, cw, ch;
        MainScreenLayout l;
    } cases[] = {
        {640,
         480,
         6,
         8,
         {{0, 0, 639, 26},
          {473, 27, 639, 366},
          {473, 367, 639, 479},
          {0, 431, 472, 479},
          {0, 27, 44, 430},
          {45, 27, 472, 430},
          {49, 31, 467, 425}}},
        {800,
         600,
         6,
         14,
         {{0, 0, 799, 32},
          {633, 33, 799, 396},
          {633, 397, 799, 599},
          {0, 521, 632, 599},
          {0, 33, 44, 520},
          {45, 33, 632, 520},
          {49, 37, 627, 515}}},
        {1024,
         768,
         8,
         14,
         {{0, 0, 1023, 32},
          {799, 33, 1023, 564},
          {799, 565, 1023, 767},
          {0, 689, 798, 767},
          {0, 33, 56, 688},
          {57, 33, 798, 688},
          {61, 37, 793, 683}}},
    };
    auto same = [](const ScreenRect& a, const ScreenRect& b) {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    };
    for (const Case& c : cases) {
        const MainScreenLayout l = main_screen_layout(c.w, c.h, c.cw, c.ch);
        EXPECT_TRUE(same(l.menu_bar, c.l.menu_bar)) << c.w;
        EXPECT_TRUE(same(l.pick_area, c.l.pick_area)) << c.w;
        EXPECT_TRUE(same(l.picture_box, c.l.picture_box)) << c.w;
        EXPECT_TRUE(same(l.status_panel, c.l.status_panel)) << c.w;
        EXPECT_TRUE(same(l.tool_bar, c.l.tool_bar)) << c.w;
        EXPECT_TRUE(same(l.map_window, c.l.map_window)) << c.w;
        EXPECT_TRUE(same(l.map_area, c.l.map_area)) << c.w;
    }
}

// The open command on files made with the level store in a scratch directory.
class OpenCommand : public Panels {
protected:
    void SetUp() override {
        Panels::SetUp();
        dir_ = scratch_.str();
        ASSERT_FALSE(dir_.empty());
        // open_command refuses to run while a file is open, so any file set up by the base fixture
        // has to go first.
        level_file.reset();
        create_status_panels(nullptr, 473);
    }
    void TearDown() override {
        level_file.reset();
        Panels::TearDown();
    }
    void make_file(const char* name) {
        std::unique_ptr<LevelFile> f = new_level_file(name);
        ASSERT_EQ(switch_level(*f, 0, 1), 1);
        // The limit of 25 counts the closing null, so a name has at most 24 characters.
        std::snprintf(level_name(*f, 0), 25, "%s", "First");
        f->planes[0].cells[0] = WALL;
        ASSERT_EQ(mark_modified(*f), 1);
        // Levels 0 and 3 are the ones filled. The slots between and after them stay empty, which
        // the test that selects level 7 relies on.
        ASSERT_EQ(switch_level(*f, 3, 1), 1);
        ASSERT_EQ(mark_modified(*f), 1);
        std::snprintf(level_name(*f, 3), 25, "%s", "Fourth");
        ASSERT_EQ(save_level_file(*f, name), 1);
    }
    static int enabled(int command) { return menu_item(command)->enabled; }
    ScratchWork scratch_{"map"};
    std::string dir_;
};

TEST_F(OpenCommand, OpensLevelZeroAndTakesTheFileOpenColumn) {
    make_file("test.rtl");
    // Both are set away from what an open must leave, so the checks for 3 and 0 below show that
    // the command resets the view.
    map_view.cell_size = 17;
    map_view.level_number = 5;
    ASSERT_EQ(open_command("test.rtl"), 1);
    ASSERT_TRUE(level_file);
    EXPECT_EQ(open_file(), level_file.get());
    EXPECT_EQ(level_file->given_name, "test.rtl");
    EXPECT_EQ(level_file->current_level, 0u);
    EXPECT_EQ(map_view.cell_size, 3);
    EXPECT_EQ(map_view.drawn_cell_size, 3);
    EXPECT_EQ(map_view.level_number, 0);
    EXPECT_EQ(map_view.first_column, 0);
    EXPECT_STREQ(level_panel->texts[LEVEL_NAME_ROW], "First");
    EXPECT_STREQ(level_panel->texts[LEVEL_NUMBER_ROW], "  0");
    EXPECT_STREQ(level_panel->texts[LOCATION_ROW], "17,23  0x11,0x17") << "show_cell_status(100, 100)";
    // Addresses are compared, not values: the file has to look at the menu's own check fields for
    // later toggles to reach the view.
    EXPECT_EQ(level_file->show_map, &menu_item(COMMAND_DISPLAY_MAP)->check);
    EXPECT_EQ(level_file->show_floor, &menu_item(COMMAND_DISPLAY_FLOOR)->check);
    EXPECT_EQ(level_file->show_objects, &menu_item(COMMAND_DISPLAY_OBJECTS)->check);
    EXPECT_EQ(level_file->show_info, &menu_item(COMMAND_DISPLAY_INFO)->check);
    EXPECT_EQ(in_cell(0, 0, 3, 1, 1), WALL_COLOUR) << "drawn";
    EXPECT_EQ(enabled(COMMAND_FILE_OPEN), 0);
    for (int c : {COMMAND_FILE_CLOSE, COMMAND_FILE_SAVE, COMMAND_FILE_SAVE_AS, COMMAND_IMPORT, COMMAND_EXPORT,
                  COMMAND_NAME_LEVEL, COMMAND_COPY_LEVEL, COMMAND_NEW_LEVEL, COMMAND_TOOL_EDIT,
                  COMMAND_TOOL_SELECT, COMMAND_TOOL_FILL, COMMAND_TOOL_ZOOM})
        EXPECT_EQ(enabled(c), 1) << c;
    // Copy and Paste wait for a selection and a region (editor/selection.h).
    for (int c : {COMMAND_UNDO, COMMAND_COPY, COMMAND_PASTE, COMMAND_PASTE_LEVEL, COMMAND_EXCHANGE_LEVEL,
                  COMMAND_TEMP_PATH, COMMAND_GAME_PATH})
        EXPECT_EQ(enabled(c), 0) << c;
    EXPECT_STREQ(menu_item(COMMAND_FILE_NAME)->text, "test.rtl");
    for (ValueFieldPanel* p : {level_panel.get(), code_panel.get(), description_panel.get()})
        EXPECT_EQ(p->shown, 1);
    // A second open while one is open is refused and keeps the image.
    LevelFile* before = level_file.get();
    // The refusal has to come before the current file is touched, so the same object must still be
    // there afterwards.
    EXPECT_EQ(open_command("test.rtl"), 0);
    EXPECT_EQ(level_file.get(), before);
}

TEST_F(OpenCommand, WithoutANameThePromptIsAsked) {
    // Before start-up has a screen the prompt shows nothing and answers as cancelled: the
    // command ends with nothing changed.
    make_file("velkrin.rtl");
    // The file exists on disk, so the 0 comes from the unanswered prompt and not from a missing
    // file.
    EXPECT_EQ(open_command(nullptr), 0);
    EXPECT_FALSE(level_file);
    EXPECT_STRNE(menu_item(COMMAND_FILE_NAME)->text, "velkrin.rtl") << "no name is held";
}

TEST_F(OpenCommand, FileThatCannotBeOpenedTakesTheNoFileColumn) {
    EXPECT_EQ(open_command("nosuch.rtl"), 0);
    EXPECT_FALSE(level_file);
    EXPECT_EQ(open_file(), nullptr);
    EXPECT_STREQ(menu_item(COMMAND_FILE_NAME)->text, "file not open") << "no name is held";
    EXPECT_EQ(enabled(COMMAND_FILE_OPEN), 1);
    for (int c :
         {COMMAND_FILE_CLOSE, COMMAND_FILE_SAVE, COMMAND_FILE_SAVE_AS, COMMAND_IMPORT, COMMAND_EXPORT,
          COMMAND_NAME_LEVEL, COMMAND_COPY_LEVEL, COMMAND_NEW_LEVEL, COMMAND_TOOL_EDIT, COMMAND_TOOL_FILL,
          COMMAND_TOOL_ZOOM, COMMAND_UNDO, COMMAND_PASTE_LEVEL, COMMAND_EXCHANGE_LEVEL, COMMAND_TOOL_SELECT})
        EXPECT_EQ(enabled(c), 0) << c;
    // The two path commands go the other way from the rest: they are enabled while no file is open
    // and disabled once one is.
    EXPECT_EQ(enabled(COMMAND_TEMP_PATH), 1);
    EXPECT_EQ(enabled(COMMAND_GAME_PATH), 1);
    EXPECT_STREQ(menu_item(COMMAND_FILE_NAME)->text, "file not open");
    for (ValueFieldPanel* p : {level_panel.get(), code_panel.get(), description_panel.get()})
        EXPECT_EQ(p->shown, 0);
    EXPECT_EQ(select_level(0), 0) << "no file";
}

TEST_F(OpenCommand, SelectLevelShowsNameAndNumberAndDisablesUndo) {
    make_file("test.rtl");
    ASSERT_EQ(open_command("test.rtl"), 1);
    // Undo is switched on by hand, because an open leaves it off and the check below would then
    // prove nothing.
    menu_item(COMMAND_UNDO)->enabled = 1;
    EXPECT_EQ(select_level(3), 1);
    EXPECT_EQ(level_file->current_level, 3u);
    EXPECT_STREQ(level_panel->texts[LEVEL_NAME_ROW], "Fourth");
    EXPECT_STREQ(level_panel->texts[LEVEL_NUMBER_ROW], "  3");
    EXPECT_EQ(enabled(COMMAND_UNDO), 0);
    EXPECT_EQ(map_view.level_number, 0) << "the view's number belongs to the go-to";
    // An empty slot without " edit Unused ", and a number outside 0..99.
    menu_item(COMMAND_UNDO)->enabled = 1;
    // A refused selection must change nothing: the level, the name shown and the Undo entry all
    // stay as they were.
    EXPECT_EQ(select_level(7), 0);
    EXPECT_EQ(select_level(100), 0);
    EXPECT_EQ(level_file->current_level, 3u);
    EXPECT_STREQ(level_panel->texts[LEVEL_NAME_ROW], "Fourth");
    EXPECT_EQ(enabled(COMMAND_UNDO), 1);
    map_view.edit_unused = 2;
    // With edit_unused at 2 the same empty slot is accepted. It has no stored name, so one is made
    // from its number, padded to three places.
    EXPECT_EQ(select_level(7), 1);
    EXPECT_STREQ(level_panel->texts[LEVEL_NAME_ROW], "unused level   7");
    EXPECT_STREQ(level_panel->texts[LEVEL_NUMBER_ROW], "  7");
}

}  // namespace
