// The pick window: its lists and views, what it draws where, the selections, scrolling,
// adding and removing, the switch between lists, the plane, the counts and the cursors.
#include <gtest/gtest.h>

#include "shell/cursors.h"
#include "gfx/key_codes.h"
#include "pick_fixture.h"

namespace pick_test {
namespace {

TEST_F(PickTest, FullListsHoldTheDefinedCodesInOrderAndTheViewsStartAsDesigned) {
    const PickLists& l = pick_window.lists;
    ASSERT_EQ(full_view(1).count, WALL_CODES);
    for (int p = 0; p < WALL_CODES; ++p) EXPECT_EQ(l.full[0][p].code, p + 1);
    ASSERT_EQ(full_view(2).count, 5);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(l.full[1][p].code, OBJECT_CODES[p]);
    ASSERT_EQ(full_view(3).count, 4);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(l.full[2][p].code, INFO_CODES[p]);
    for (int plane = 1; plane <= 3; ++plane) {
        const PickView& f = full_view(plane);
        EXPECT_EQ(f.top, 0);
        EXPECT_EQ(f.bottom, ROWS);
        EXPECT_EQ(f.page, ROWS);
        EXPECT_EQ(f.left_set, 1);
        EXPECT_EQ(f.right_set, 1);
        EXPECT_EQ(f.left_pos, 1);
        EXPECT_EQ(f.right_pos, 2);
        const PickView& p = pick_view(plane);
        EXPECT_EQ(p.top + p.bottom + p.page + p.count + p.left_set + p.right_set, 0);
        EXPECT_EQ(p.left_pos, 22);
        EXPECT_EQ(p.right_pos, 23);
    }
    EXPECT_EQ(pick_window.current_plane, 1);
    EXPECT_EQ(pick_window.showing_pick_list, 0);
    EXPECT_STREQ(pick_window.pick_file_name, "pick.pic");
}

TEST_F(PickTest, LinesPerPageAtTheThreeResolutions) {
    struct Case {
        int w, h, cw, ch, x1, y1, x2, y2, rows;
    } cases[] = {{640, 480, 6, 8, 473, 27, 639, 366, 17},
                 {800, 600, 6, 14, 633, 33, 799, 396, 9},
                 {1024, 768, 8, 14, 799, 33, 1023, 564, 15}};
    for (const Case& c : cases) {
        destroy_pick_window();
        start(c.w, c.h, c.cw, c.ch);
        ASSERT_EQ(create_pick_window(c.x1, c.y1, c.x2, c.y2, nullptr), 1) << c.w;
        EXPECT_EQ(pick_window.rows, c.rows) << c.w;
        EXPECT_EQ(full_view().page, c.rows) << c.w;
        // The list panel ends 6 rows above the bottom, the selection panel starts 2 below.
        EXPECT_EQ(pick_window.list_panel->y2, c.y2 - 6 * c.ch + 6) << c.w;
        EXPECT_EQ(pick_window.selection_panel->y1, c.y2 - 6 * c.ch + 8) << c.w;
    }
    destroy_pick_window();
    EXPECT_EQ(create_pick_window(0, 0, 100, 40, nullptr), 0) << "no room for a line";
    int code = 0;
    EXPECT_EQ(pick_button_code(2, &code), 0) << "no window, no code";
}

TEST_F(PickTest, StartScreenShowsTheFirstPageAndBothSelections) {
    for (int n = 0; n <= ROWS; ++n)
        EXPECT_TRUE(
            line_text(n, n + 1 == LONG_TEXT ? "ABCDEFGHIJKLMNOPQRSTU" : "Wall " + std::to_string(n + 1)))
            << "line " << n;
    // Figures: symbol 1 in the code's colour fills the cell less its edge.
    EXPECT_EQ(figure_at(0, 4, 4), kc(WALL_COLOUR_BASE + 1));
    EXPECT_EQ(figure_at(0, 0, 4), kc(0));
    // The second and third codes are selected: left yellow on line 1, right red on line 2.
    EXPECT_EQ(frame_at(0), kc(0));
    EXPECT_EQ(frame_at(1), kc(PICK_LEFT_COLOUR));
    EXPECT_EQ(frame_at(2), kc(PICK_RIGHT_COLOUR));
    EXPECT_EQ(frame_at(3), kc(0));
    // The selection panel: right on line 0, left on line 1.
    EXPECT_EQ(frame_at(0, SELECTION_Y1), kc(PICK_RIGHT_COLOUR));
    EXPECT_EQ(frame_at(1, SELECTION_Y1), kc(PICK_LEFT_COLOUR));
    EXPECT_TRUE(line_text(0, "Wall 3", 1, SELECTION_Y1));
    EXPECT_TRUE(line_text(1, "ABCDEFGHIJKLMNOPQRSTU", 1, SELECTION_Y1));
    int code = 0;
    EXPECT_EQ(pick_button_code(gfx::EV_RIGHT_DOWN, &code), 1);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(pick_button_code(gfx::EV_LEFT_DOWN, &code), 1);
    EXPECT_EQ(code, 2);
}

TEST_F(PickTest, FiguresByPlane) {
    // A door is the vertical bar (shape 12) in its first colour whatever its symbol; the
    // cell is cleared first. At size 8, t = 2: the bar covers x 2..4 of the cell.
    const int door_line = DOOR - 1;
    EXPECT_EQ(figure_at(door_line, 3, 4), kc(WALL_COLOUR_BASE + DOOR));
    EXPECT_EQ(figure_at(door_line, 1, 4), kc(0));
    EXPECT_EQ(figure_at(door_line, 6, 4), kc(0));

    // Info codes above 17 are the boxed cross in 87; 17 and below follow their entry.
    editor_mode = 0x43;
    outside();
    ASSERT_EQ(pick_window.current_plane, 3);
    EXPECT_EQ(figure_at(1, 4, 4), kc(70)) << "code 17: its own square";
    for (int line : {2, 3}) {
        EXPECT_EQ(figure_at(line, 1, 1), kc(87)) << "corner of the box";
        EXPECT_EQ(figure_at(line, 4, 4), kc(87)) << "the diagonals cross";
        EXPECT_EQ(figure_at(line, 4, 2), kc(0)) << "not the entry's square";
    }
    EXPECT_TRUE(line_text(3, "Info 40"));
}

TEST_F(PickTest, ASelectionMovesToAFreeLineButNotOntoTheOtherButtonsLine) {
    struct Case {
        int button, line;
        int left_pos, right_pos;
    } cases[] = {
        {gfx::EV_RIGHT_DOWN, 1, 1, 2},                                // the left selection's line: nothing
        {gfx::EV_LEFT_DOWN, 2, 1, 2},                                 // the right selection's line: nothing
        {gfx::EV_RIGHT_DOWN, 5, 1, 5}, {gfx::EV_LEFT_DOWN, 5, 1, 5},  // now the right one's
        {gfx::EV_LEFT_DOWN, 0, 0, 5},  {gfx::EV_RIGHT_DOWN, 2, 0, 2},
    };
    for (const Case& c : cases) {
        click_line(c.button, c.line);
        EXPECT_EQ(full_view().left_pos, c.left_pos) << c.line;
        EXPECT_EQ(full_view().right_pos, c.right_pos) << c.line;
        for (int n = 0; n <= 6; ++n) {
            const int want = n == c.left_pos    ? kc(PICK_LEFT_COLOUR)
                             : n == c.right_pos ? kc(PICK_RIGHT_COLOUR)
                                                : kc(0);
            EXPECT_EQ(frame_at(n), want) << "frame on line " << n << " after a press on " << c.line;
        }
        EXPECT_TRUE(line_text(0, "Wall " + std::to_string(c.right_pos + 1), 1, SELECTION_Y1)) << c.line;
    }
    // A press past the last line of the page, in the panel's bottom margin, names nothing.
    mouse(gfx::EV_RIGHT_DOWN, X_INSIDE, AREA_Y1 + 2 * (ROWS + 1) * CH + 2, gfx::BUTTON_RIGHT);
    pass();
    EXPECT_EQ(full_view().right_pos, 2);
}

TEST_F(PickTest, PickingUpACodeSelectsItOrBeepsOnceAndTakesTheFirst) {
    EXPECT_EQ(beeps_of([] { pick_set_code(gfx::EV_RIGHT_DOWN, 7); }), 0);
    EXPECT_EQ(full_view().right_pos, 6);
    EXPECT_EQ(frame_at(6), kc(PICK_RIGHT_COLOUR));
    EXPECT_EQ(beeps_of([] { pick_set_code(gfx::EV_LEFT_DOWN, 400); }), 1);
    EXPECT_EQ(full_view().left_pos, 0);
    int code = 0;
    ASSERT_EQ(pick_button_code(gfx::EV_LEFT_DOWN, &code), 1);
    EXPECT_EQ(code, 1);
    // The right button, as the map editor picks a code up for it.
    pick_set_code(gfx::EV_RIGHT_DOWN, 12);
    ASSERT_EQ(pick_button_code(gfx::EV_RIGHT_DOWN, &code), 1);
    EXPECT_EQ(code, 12);
}

TEST_F(PickTest, ScrollingKeysKeepTheTopBetweenZeroAndTheLastPage) {
    const int m = WALL_CODES - 1 - ROWS;  // 12
    struct Case {
        int key, top;
    } cases[] = {
        {gfx::KEY_UP, 0},
        {gfx::KEY_DOWN, 1},
        {gfx::KEY_DOWN + gfx::CURSOR_BLOCK, 2},
        {gfx::KEY_PAGE_DOWN, m},
        {gfx::KEY_DOWN, m},
        {gfx::KEY_PAGE_UP + gfx::CURSOR_BLOCK, 0},
        {gfx::KEY_END + gfx::CURSOR_BLOCK, m},
        {gfx::KEY_UP, m - 1},
        {gfx::KEY_HOME, 0},
        {gfx::KEY_END, m},
        {gfx::KEY_PAGE_UP, 0},
    };
    for (const Case& c : cases) {
        key_over(3, c.key);
        EXPECT_EQ(full_view().top, c.top) << c.key;
        EXPECT_EQ(full_view().bottom, c.top + ROWS) << c.key;
        EXPECT_TRUE(line_text(0, "Wall " + std::to_string(c.top + 1)) || c.top + 1 == LONG_TEXT) << c.key;
    }
    // At the last page the last code is on the last line.
    key_over(3, gfx::KEY_END);
    EXPECT_TRUE(line_text(ROWS, "Wall 30"));
    // A selection scrolled off the page is kept and its frame comes back with it.
    EXPECT_EQ(frame_at(1), kc(0));
    key_over(3, gfx::KEY_HOME);
    EXPECT_EQ(frame_at(1), kc(PICK_LEFT_COLOUR));
}

TEST_F(PickTest, AListShorterThanAPageDoesNotScroll) {
    editor_mode = 0x42;
    outside();
    ASSERT_EQ(pick_window.current_plane, 2);
    for (int k : {gfx::KEY_DOWN, gfx::KEY_PAGE_DOWN, gfx::KEY_END}) {
        key_over(0, k);
        EXPECT_EQ(full_view(2).top, 0) << k;
    }
    for (int n = 0; n < 5; ++n) EXPECT_TRUE(line_text(n, "Object " + std::to_string(OBJECT_CODES[n])));
    for (int n = 5; n <= ROWS; ++n) {
        EXPECT_TRUE(line_text(n, std::string(21, ' '))) << n;
        EXPECT_EQ(figure_at(n, 4, 4), kc(0)) << n;
    }
    // A press below the last element names nothing.
    right_click(7);
    EXPECT_EQ(full_view(2).right_pos, 2);
}

TEST_F(PickTest, RightAndLeftScrollTheLongDescriptionsInTheirOrder) {
    const int line = LONG_TEXT - 1;
    struct Case {
        int key;
        const char* shown;
        int offset_after;
    } cases[] = {
        {gfx::KEY_RIGHT, "ABCDEFGHIJKLMNOPQRSTU", 1},  // drawn from 0, then the offset moves
        {gfx::KEY_RIGHT, "BCDEFGHIJKLMNOPQRSTUV", 2},
        {gfx::KEY_RIGHT + gfx::CURSOR_BLOCK, "CDEFGHIJKLMNOPQRSTUVW", 3},
        {gfx::KEY_LEFT, "CDEFGHIJKLMNOPQRSTUVW", 2},  // lowered first, then drawn
        {gfx::KEY_LEFT + gfx::CURSOR_BLOCK, "BCDEFGHIJKLMNOPQRSTUV", 1},
        {gfx::KEY_LEFT, "ABCDEFGHIJKLMNOPQRSTU", 0},
        {gfx::KEY_LEFT, "ABCDEFGHIJKLMNOPQRSTU", 0},
    };
    over(line);
    for (const Case& c : cases) {
        press_key(c.key);
        EXPECT_TRUE(line_text(line, c.shown)) << c.shown;
        EXPECT_EQ(pick_window.text_offset, c.offset_after) << c.shown;
        EXPECT_TRUE(line_text(0, "Wall 1")) << "short descriptions stay";
    }
    // Past 6 characters the 26-character description is no longer longer than offset + 20:
    // the line keeps what it showed, the offset stops at 20.
    for (int i = 0; i < 30; ++i) press_key(gfx::KEY_RIGHT);
    EXPECT_EQ(pick_window.text_offset, PICK_MAX_TEXT_OFFSET);
    EXPECT_TRUE(line_text(line, "FGHIJKLMNOPQRSTUVWXYZ"));
    // Up resets the offset; the pointer leaving the list does too.
    press_key(gfx::KEY_UP);
    EXPECT_EQ(pick_window.text_offset, 0);
    press_key(gfx::KEY_RIGHT);
    EXPECT_EQ(pick_window.text_offset, 1);
    outside();
    EXPECT_EQ(pick_window.text_offset, 0);
}

TEST_F(PickTest, AddingMarksTheLineAndTheTwentyFirstIsRefused) {
    for (int k : {gfx::KEY_F6, gfx::KEY_INSERT, gfx::KEY_INSERT + gfx::CURSOR_BLOCK}) {
        const int before = pick_view().count;
        key_over(before, k);
        EXPECT_EQ(pick_view().count, before + 1) << k;
        EXPECT_TRUE(line_text(before, "Wall " + std::to_string(before + 1), PICK_PICKED_COLOUR) ||
                    before + 1 == LONG_TEXT)
            << k;
    }
    key_over(0, gfx::KEY_F6);
    EXPECT_EQ(pick_view().count, 3) << "a picked code is not added twice";
    for (int p = 3; p < 20; ++p) pick_positions({p});
    ASSERT_EQ(pick_view().count, 20);
    pick_positions({20});
    EXPECT_EQ(pick_view().count, 20);
    EXPECT_EQ(pick_window.lists.full[0][20].picked, 0);
    EXPECT_TRUE(line_text(20 - full_view().top, "Wall 21")) << "still in colour 1";
    const PickView& v = pick_view();
    EXPECT_EQ(v.page, 20);
    EXPECT_EQ(v.bottom, 19);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(pick_code(k), k + 1);
}

TEST_F(PickTest, AnEmptyPickListShowsNothingAndGivesNoCode) {
    over(0);
    press_key(gfx::KEY_F5);
    ASSERT_EQ(pick_window.showing_pick_list, 1);
    for (int n = 0; n <= ROWS; ++n) {
        EXPECT_TRUE(line_text(n, std::string(21, ' '))) << n;
        EXPECT_EQ(frame_at(n), kc(0)) << n;
    }
    EXPECT_EQ(frame_at(0, SELECTION_Y1), kc(PICK_RIGHT_COLOUR)) << "the empty frames";
    EXPECT_TRUE(line_text(0, std::string(21, ' '), 1, SELECTION_Y1));
    press_key(gfx::KEY_F7);
    EXPECT_EQ(pick_view().count, 0);
    int code = -1;
    EXPECT_EQ(pick_button_code(gfx::EV_RIGHT_DOWN, &code), 0);
    EXPECT_EQ(pick_button_code(gfx::EV_LEFT_DOWN, &code), 0);
    right_click(0);
    EXPECT_EQ(pick_view().right_set, 0) << "no element, no selection";
}

TEST_F(PickTest, SwitchingToThePickListAndBackRestoresPageAndSelections) {
    pick_positions({3, 4, 5});
    key_over(3, gfx::KEY_DOWN);
    key_over(3, gfx::KEY_DOWN);
    right_click(6);
    left_click(9);
    const PickView before = full_view();
    ASSERT_EQ(before.top, 2);
    press_key(gfx::KEY_F5);
    EXPECT_EQ(pick_window.showing_pick_list, 1);
    EXPECT_TRUE(line_text(0, "Wall 4"));
    EXPECT_TRUE(line_text(2, "Wall 6"));
    left_click(1);
    EXPECT_EQ(pick_view().left_pos, 1);
    int code = 0;
    ASSERT_EQ(pick_button_code(gfx::EV_LEFT_DOWN, &code), 1);
    EXPECT_EQ(code, 5);
    press_key(gfx::KEY_F5);
    EXPECT_EQ(pick_window.showing_pick_list, 0);
    const PickView& after = full_view();
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(after.left_pos, before.left_pos);
    EXPECT_EQ(after.right_pos, before.right_pos);
    EXPECT_EQ(frame_at(before.right_pos - before.top), kc(PICK_RIGHT_COLOUR));
    EXPECT_EQ(frame_at(before.left_pos - before.top), kc(PICK_LEFT_COLOUR));
    EXPECT_TRUE(line_text(3, "Wall 6", PICK_PICKED_COLOUR));
    // F5 with the pointer elsewhere switches too.
    outside();
    press_key(gfx::KEY_F5);
    EXPECT_EQ(pick_window.showing_pick_list, 1);
}

TEST_F(PickTest, RemovingPositionOneOfFiveWithSelectionsOnTwoAndFour) {
    pick_positions({10, 11, 12, 13, 14});  // codes 11..15
    press_key(gfx::KEY_F5);
    right_click(2);
    left_click(4);
    key_over(1, gfx::KEY_DELETE);
    const PickView& v = pick_view();
    EXPECT_EQ(v.count, 4);
    EXPECT_EQ(v.page, 4);
    EXPECT_EQ(v.bottom, 3);
    const int moved[] = {11, 13, 14, 15};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(pick_code(k), moved[k]);
    EXPECT_EQ(v.left_set, 0) << "the old last position is gone";
    EXPECT_EQ(v.right_set, 1);
    int code = 0;
    ASSERT_EQ(pick_button_code(gfx::EV_RIGHT_DOWN, &code), 1);
    EXPECT_EQ(code, 14) << "the element that was at position 3";
    EXPECT_EQ(frame_at(2), kc(PICK_RIGHT_COLOUR));
    EXPECT_EQ(frame_at(4), kc(0));
    EXPECT_TRUE(line_text(3, "Wall 15"));
    EXPECT_TRUE(line_text(4, std::string(21, ' ')));
    EXPECT_TRUE(line_text(0, "Wall 14", 1, SELECTION_Y1));
    EXPECT_EQ(pick_window.lists.full[0][11].picked, 0) << "code 12 can be added again";
    EXPECT_EQ(pick_window.lists.full[0][12].picked, 1);
    // Removing from the full list: the line goes back to colour 1.
    press_key(gfx::KEY_F5);
    key_over(12, gfx::KEY_F7);
    EXPECT_EQ(pick_view().count, 3);
    EXPECT_TRUE(line_text(12, "Wall 13"));
    key_over(12, gfx::KEY_F7);
    EXPECT_EQ(pick_view().count, 3) << "not picked: nothing";
    key_over(13, gfx::KEY_DELETE + gfx::CURSOR_BLOCK);
    EXPECT_EQ(pick_view().count, 2);
    EXPECT_EQ(pick_code(0), 11);
    EXPECT_EQ(pick_code(1), 15);
}

TEST_F(PickTest, ThePlaneFollowsTheToolBarOnlyOutsideTheListOrOnAKeyOutsideTheTable) {
    over(3);
    editor_mode = 0x42;
    over(4);
    EXPECT_EQ(pick_window.current_plane, 1) << "motion over the list";
    press_key(gfx::KEY_HOME);
    EXPECT_EQ(pick_window.current_plane, 1) << "a key of the table";
    right_click(5);
    EXPECT_EQ(pick_window.current_plane, 1) << "a press";
    press_key('x');
    EXPECT_EQ(pick_window.current_plane, 2) << "a key outside the table";
    EXPECT_TRUE(line_text(0, "Object 10"));
    editor_mode = 0x43;
    outside();
    EXPECT_EQ(pick_window.current_plane, 3);
    EXPECT_TRUE(line_text(0, "Info 3"));
    // Each plane keeps its own view.
    EXPECT_EQ(full_view(1).right_pos, 5);
    editor_mode = 0x41;
    outside();
    EXPECT_EQ(frame_at(5), kc(PICK_RIGHT_COLOUR));
    // A plane word without a plane changes nothing.
    editor_mode = 0x40;
    outside();
    EXPECT_EQ(pick_window.current_plane, 1);
}

TEST_F(PickTest, CountsNeedALevelAndAreRefreshedEveryFourThousandPassesOutside) {
    // Without a level the counts switch themselves off.
    key_over(0, gfx::KEY_ALT_S);
    EXPECT_EQ(pick_window.show_counts, 0);
    EXPECT_TRUE(line_text(0, "Wall 1"));

    level_file = new_level_file("t.rtl");
    level_file->loaded = 1;
    for (int i = 0; i < 7; ++i) level_file->planes[0].cells[i] = 1;
    level_file->planes[0].cells[100] = 3;
    recount(*level_file);
    press_key(gfx::KEY_ALT_S);
    ASSERT_EQ(pick_window.show_counts, 1);
    EXPECT_TRUE(line_text(0, "    7  Wall 1"));
    EXPECT_TRUE(line_text(2, "    1  Wall 3"));
    EXPECT_TRUE(line_text(1, "    0  ABCDEFGHIJKLMN"));

    // The refresh draws only the first 6 cells: a mark in cell 7 survives it.
    for (int i = 0; i < 12; ++i) level_file->planes[0].cells[200 + i] = 1;
    recount(*level_file);
    gfx::set_context(nullptr);
    const int mark_x = AREA_X1 + 5 * CW + 7 * CW, mark_y = AREA_Y1 + CH;
    gfx::plot(mark_x, mark_y, 250);
    for (int i = 0; i < PICK_COUNT_REFRESH - 1; ++i) outside();
    EXPECT_TRUE(line_text(0, "    7")) << "not yet";
    outside();
    EXPECT_TRUE(line_text(0, "   19 ")) << "refreshed";
    EXPECT_EQ(at(mark_x, mark_y), 250) << "the description was not drawn again";
    EXPECT_EQ(pick_window.refresh_counter, 0);

    // Turned off: the whole list is drawn again without counts.
    key_over(0, gfx::KEY_ALT_S);
    EXPECT_TRUE(line_text(0, "Wall 1"));
    // Closing the file while counts are shown brings the descriptions back at the refresh.
    press_key(gfx::KEY_ALT_S);
    level_file.reset();
    for (int i = 0; i < PICK_COUNT_REFRESH; ++i) outside();
    EXPECT_EQ(pick_window.show_counts, 0);
    EXPECT_TRUE(line_text(0, "Wall 1"));
}

// A poll that slept counts as the passes it stands for, so the counts come round after the
// same number of passes, taken 25 at a time.
TEST_F(PickTest, CountRefreshTakesThePassesAPollStandsFor) {
    level_file = new_level_file("t.rtl");
    level_file->loaded = 1;
    for (int i = 0; i < 7; ++i) level_file->planes[0].cells[i] = 1;
    recount(*level_file);
    press_key(gfx::KEY_ALT_S);
    ASSERT_EQ(pick_window.show_counts, 1);
    EXPECT_TRUE(line_text(0, "    7  Wall 1"));
    for (int i = 0; i < 5; ++i) level_file->planes[0].cells[300 + i] = 1;
    recount(*level_file);
    const int group = 25, groups = PICK_COUNT_REFRESH / group;
    const auto slept_pass = [&] {
        move(200, 200);
        in().poll();
        in().passes = group;
        if (pick_poll(in())) pick_event(in());
    };
    pick_window.refresh_counter = 0;
    for (int i = 0; i < groups - 1; ++i) slept_pass();
    EXPECT_TRUE(line_text(0, "    7")) << "not yet";
    EXPECT_EQ(pick_window.refresh_counter, PICK_COUNT_REFRESH - group);
    slept_pass();
    EXPECT_TRUE(line_text(0, "   12 ")) << "refreshed";
    EXPECT_EQ(pick_window.refresh_counter, 0);
    // Hidden counts: held at the mark however many passes a poll brings.
    key_over(0, gfx::KEY_ALT_S);
    ASSERT_EQ(pick_window.show_counts, 0);
    for (int i = 0; i < groups + 3; ++i) slept_pass();
    EXPECT_EQ(pick_window.refresh_counter, PICK_COUNT_REFRESH);
}

TEST_F(PickTest, CursorsOverTheList) {
    struct Case {
        int shift, mode, cursor;
    } cases[] = {
        {0, 0x41, 1},
        {gfx::SHIFT_LEFT, 0x61, 8},
        {gfx::SHIFT_RIGHT, 0x61, 8},
        {gfx::SHIFT_LEFT, 0x41, 1},  // no WAD mode
        {gfx::SHIFT_ALT, 0x41, 11},
        {gfx::SHIFT_ALT | gfx::SHIFT_LEFT, 0x61, 8},
    };
    build_cursors(ColourTable);
    for (const Case& c : cases) {
        editor_mode = c.mode;
        select_cursor(6);
        gfx::Event e;
        e.flags = gfx::EV_MOTION;
        e.x = X_INSIDE;
        e.y = line_y(2);
        e.shift_state = c.shift;
        gfx::push_event(e);
        in().poll();
        EXPECT_EQ(pick_poll(in()), 1);
        EXPECT_EQ(selected_cursor(), c.cursor) << c.shift << " " << c.mode;
    }
    outside();
    EXPECT_EQ(pick_poll(in()), 0);
}

TEST_F(PickTest, AltPressShowsTheSingleCodeAndKeepsTheSelections) {
    gfx::Event e;
    e.flags = gfx::EV_RIGHT_DOWN;
    e.x = X_INSIDE;
    e.y = line_y(6);
    e.buttons = gfx::BUTTON_RIGHT;
    e.shift_state = gfx::SHIFT_ALT;
    gfx::push_event(e);
    pass();
    EXPECT_EQ(full_view().right_pos, 2);
    // Left Shift without WAD mode does nothing either; right Shift is no Shift here.
    e.shift_state = gfx::SHIFT_LEFT;
    gfx::push_event(e);
    pass();
    EXPECT_EQ(full_view().right_pos, 2);
    e.shift_state = gfx::SHIFT_RIGHT;
    gfx::push_event(e);
    pass();
    EXPECT_EQ(full_view().right_pos, 6);
}

}  // namespace
}  // namespace pick_test
