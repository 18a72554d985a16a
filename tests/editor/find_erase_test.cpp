// Over the map: Delete erases a cell or the selection on the edit plane, one undo step
// each; "/" finds a code, n and N go through its cells in order, Escape ends the find;
// the find counts the other levels that use the code; K shows the links.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "editor/display_options.h"
#include "editor/editor_fixture.h"
#include "editor/map_editor.h"
#include "editor/map_find.h"
#include "editor/menu_entries.h"
#include "editor/selection.h"
#include "editor/tool_bar.h"
#include "gfx/key_codes.h"
#include "history_steps.h"
#include "level/edit_history.h"
#include "level/level_edit.h"
#include "level/level_workspace.h"
#include "level/open_file.h"
#include "mapview/edit_mode.h"
#include "pick/pick_window.h"
#include "shell/user_settings.h"
#include "ui/menu_items.h"

namespace {

int cx(int c) { return VIEW_LEFT + c * 3 + 1; }
int cy(int r) { return VIEW_TOP + r * 3 + 1; }

class OverTheMap : public CommandTest {
protected:
    void SetUp() override {
        setenv("PLANDEX_TRACE_TONE", "1", 1);
        CommandTest::SetUp();
        level_file = new_level_file("test.rtl");
        lf = level_file.get();
        ASSERT_TRUE(lf);
        lf->loaded = 1;
        lf->is_open = 1;
        ASSERT_EQ(create_pick_window(473, 27, 639, 366, nullptr), 1);
        map_view.drawn_cell_size = map_view.cell_size = 3;
        set_file_entries(1);
        current_tool = TOOL_EDIT;
        plane(PLANE_WALL);
    }
    void TearDown() override {
        end_find();
        clear_selection();
        destroy_pick_window();
        destroy_tool_bar();
        unsetenv("PLANDEX_TRACE_TONE");
        CommandTest::TearDown();
    }
    // The edit plane, with the buttons' codes in the pick window's list of it (-1: none).
    void plane(int p, int left = -1, int right = -1) {
        editor_mode = 0x40 | p;
        build_full_lists(pick_window.lists);
        pick_window.current_plane = p;
        pick_window.showing_pick_list = 0;
        PickEntry* list = pick_window.lists.full[p - 1];
        PickView& v = pick_window.lists.full_view[p - 1];
        auto position = [&](int code) {
            if (code < 0) return -1;
            list[v.count] = PickEntry{code, 0};
            return v.count++;
        };
        v.left_pos = position(left);
        v.right_pos = position(right);
    }
    int cell(int p, int c, int r) const { return lf->planes[p].cells[r * MAP_SIDE + c]; }
    // One key over map cell (c, r), through the editor's pass.
    void key_at(int key, int c, int r, int shift = 0) {
        event(gfx::EV_KEY, cx(c), cy(r), 0, key, shift);
        state_->poll();
        ASSERT_EQ(wants_event(*state_), 1);
        handle_event(*state_);
    }
    void undo() {
        state_->set_command(COMMAND_UNDO);
        event(gfx::EV_MOTION, 600, 470);
        state_->poll();
        state_->set_command(COMMAND_UNDO);
        if (wants_event(*state_)) handle_event(*state_);
    }
    template <typename F>
    static int beeps(F f) {
        return count_beeps(f);
    }
};

TEST_F(OverTheMap, DeleteErasesTheCellUnderThePointerOnEachPlaneAsOneStep) {
    struct Case {
        int plane, before, after;
    };
    // Walls take the right button's code, objects and info values become 0.
    for (const Case& k :
         {Case{PLANE_WALL, WALL, FLOOR}, Case{PLANE_OBJECT, GUARD, 0}, Case{PLANE_INFO, 0xE203, 0}}) {
        SCOPED_TRACE(k.plane);
        plane(k.plane, WALL, k.plane == PLANE_WALL ? FLOOR : GUARD);
        put(k.plane - 1, 10, 12, k.before);
        put(k.plane - 1, 11, 12, k.before);
        recount(*lf);
        clear_history(lf->history);
        key_at(gfx::KEY_DELETE, 10, 12);
        EXPECT_EQ(cell(k.plane - 1, 10, 12), k.after);
        EXPECT_EQ(cell(k.plane - 1, 11, 12), k.before) << "only the cell under the pointer";
        EXPECT_EQ(step_count(lf->history), 1u);
        EXPECT_EQ(lf->history.done, 1u);
        EXPECT_EQ(lf->level_state[0].modified, 1u);
        undo();
        EXPECT_EQ(cell(k.plane - 1, 10, 12), k.before);
    }
}

TEST_F(OverTheMap, DeleteWithASelectionErasesItOnTheEditPlaneOnly) {
    plane(PLANE_OBJECT, WALL, GUARD);
    for (int r = 2; r < 6; ++r)
        for (int c = 2; c < 8; ++c) {
            put(0, c, r, WALL);
            put(1, c, r, GUARD);
        }
    set_selection(CellRect{3, 3, 2, 2});
    // The pointer anywhere over the map: the selection is what goes.
    key_at(gfx::KEY_DELETE, 40, 40);
    for (int r = 2; r < 6; ++r)
        for (int c = 2; c < 8; ++c) {
            const bool inside = c >= 3 && c < 5 && r >= 3 && r < 5;
            EXPECT_EQ(cell(1, c, r), inside ? 0 : GUARD) << c << "," << r;
            EXPECT_EQ(cell(0, c, r), WALL) << "the wall plane stays";
        }
    EXPECT_EQ(step_count(lf->history), 1u);
    undo();
    for (int r = 3; r < 5; ++r)
        for (int c = 3; c < 5; ++c) EXPECT_EQ(cell(1, c, r), GUARD);
}

TEST_F(OverTheMap, DeleteOnTheWallPlaneWithoutARightCodeBeepsAndKeepsTheCell) {
    plane(PLANE_WALL, WALL, -1);
    put(0, 5, 5, WALL);
    EXPECT_EQ(beeps([&] { key_at(gfx::KEY_DELETE, 5, 5); }), 1);
    EXPECT_EQ(cell(0, 5, 5), WALL);
    EXPECT_EQ(step_count(lf->history), 0u);
}

TEST_F(OverTheMap, FindCountsHereAndInOtherLevelsAndNAndShiftNGoRoundInRowOrder) {
    ScratchWork work("find");
    plane(PLANE_OBJECT, GUARD, STATIC_OBJECT);
    // Level 4 and level 7 hold the code too, in their swap files; level 5 does not.
    for (int n : {4, 5, 7}) {
        ASSERT_EQ(switch_level(*lf, n, 1), 1);
        if (n != 5) put(1, 1, 1, GUARD);
        put(1, 2, 1, STATIC_OBJECT);
        ASSERT_EQ(mark_modified(*lf), 1);
    }
    ASSERT_EQ(switch_level(*lf, 0, 1), 1);
    put(1, 50, 3, GUARD);
    put(1, 5, 1, GUARD);
    put(1, 9, 1, GUARD);
    put(1, 90, 100, GUARD);

    lf->directory[9].used = 1;  // a level the file should hold, which cannot be read
    find_code(PLANE_OBJECT, GUARD);
    ASSERT_EQ(find_active(), 1);
    EXPECT_EQ(find_status_text(), "4 here, 2 others");
    // "?" names them, and the level that could not be read.
    event(gfx::EV_KEY, cx(30), cy(30), 0, gfx::KEY_ENTER);
    ::testing::internal::CaptureStderr();
    list_found_levels();
    const std::string box = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        box.find("**** Find **** | Code 0x0005 is used in 2 other levels | 4 (1), 7 (1); 1 level could not "
                 "be read"),
        std::string::npos)
        << box;
    ASSERT_EQ(found_levels().size(), 2u);
    EXPECT_EQ(found_levels()[0].level, 4);
    EXPECT_EQ(found_levels()[1].level, 7);
    EXPECT_EQ(map_view.find_plane, 1);

    // n row after row, round to the first; Shift+N back the other way.
    int c = -1, r = -1;
    EXPECT_EQ(found_cell(&c, &r), 0) << "nothing gone to yet";
    const int forward[][2] = {{5, 1}, {9, 1}, {50, 3}, {90, 100}, {5, 1}, {9, 1}};
    for (const auto& o : forward) {
        key_at('n', 30, 30);
        ASSERT_EQ(found_cell(&c, &r), 1);
        EXPECT_EQ(c, o[0]);
        EXPECT_EQ(r, o[1]);
    }
    EXPECT_EQ(find_status_text(), "2 of 4, 2 others");
    const int back[][2] = {{5, 1}, {90, 100}, {50, 3}};
    for (const auto& o : back) {
        key_at('N', 30, 30, gfx::SHIFT_LEFT);
        ASSERT_EQ(found_cell(&c, &r), 1);
        EXPECT_EQ(c, o[0]);
        EXPECT_EQ(r, o[1]);
    }
    // An N without Shift (a capital typed another way) is not the key.
    key_at('N', 30, 30);
    ASSERT_EQ(found_cell(&c, &r), 1);
    EXPECT_EQ(c, 50);
    // The far cell was scrolled into the view, and the pointer is on it.
    redraw_map(12, 0, 0);
    ASSERT_EQ(find_step(1, &c, &r), 1);
    EXPECT_EQ(c, 90);
    const int across = (VIEW_RIGHT - VIEW_LEFT + 1) / 12, down = (VIEW_BOTTOM - VIEW_TOP + 1) / 12;
    EXPECT_GT(map_view.first_row, 0);
    EXPECT_LE(map_view.first_row, 100);
    EXPECT_GT(map_view.first_row + down, 100);
    EXPECT_LE(map_view.first_column, 90);
    EXPECT_GT(map_view.first_column + across, 90);

    key_at(gfx::KEY_ESCAPE, 30, 30);
    EXPECT_EQ(find_active(), 0);
    EXPECT_EQ(map_view.find_plane, -1);
    EXPECT_EQ(beeps([&] { key_at('n', 30, 30); }), 1) << "no find, nothing to go to";
}

TEST_F(OverTheMap, TheNextCellFollowsEditsAndAFindOfNothingBeeps) {
    plane(PLANE_WALL, DOOR, FLOOR);
    put(0, 7, 2, DOOR);
    put(0, 3, 4, DOOR);
    find_code(PLANE_WALL, DOOR);
    EXPECT_EQ(find_status_text(), "2 here, 0 others");
    int c = 0, r = 0;
    ASSERT_EQ(find_step(1, &c, &r), 1);
    EXPECT_EQ(c, 7);
    // A door put between the two after the first was gone to is the next.
    put(0, 100, 2, DOOR);
    ASSERT_EQ(find_step(1, &c, &r), 1);
    EXPECT_EQ(c, 100);
    EXPECT_EQ(find_status_text(), "2 of 3, 0 others");
    find_code(PLANE_WALL, MARKED_WALL);
    EXPECT_EQ(find_status_text(), "0 here, 0 others");
    EXPECT_EQ(beeps([&] { EXPECT_EQ(find_step(1, &c, &r), 0); }), 1);
}

TEST_F(OverTheMap, AFindEndsWithItsFile) {
    plane(PLANE_WALL, DOOR, FLOOR);
    put(0, 7, 2, DOOR);
    find_code(PLANE_WALL, DOOR);
    ASSERT_EQ(find_active(), 1);
    level_file.reset();
    lf = nullptr;
    event(gfx::EV_MOTION, 600, 470);
    state_->poll();
    wants_event(*state_);
    EXPECT_EQ(find_active(), 0);
    EXPECT_EQ(map_view.find_plane, -1);
}

TEST_F(OverTheMap, KTogglesTheLinksOverTheMapOnly) {
    ScratchWork work("links");
    setenv("XDG_CONFIG_HOME", work.str().c_str(), 1);
    ASSERT_EQ(menu_check(COMMAND_DISPLAY_LINKS), 1);
    take_display_options();
    EXPECT_FALSE(map_view.options.links);
    key_at('k', 20, 20);
    EXPECT_EQ(menu_check(COMMAND_DISPLAY_LINKS), 2);
    EXPECT_TRUE(map_view.options.links);
    EXPECT_TRUE(user_settings.show_links) << "plandex.conf keeps it";
    // Away from the map the key is no shortcut (over the pick list it finds a line).
    event(gfx::EV_KEY, 600, 470, 0, 'K');
    state_->poll();
    if (wants_event(*state_)) handle_event(*state_);
    EXPECT_EQ(menu_check(COMMAND_DISPLAY_LINKS), 2);
    key_at('K', 20, 20);
    EXPECT_FALSE(map_view.options.links);
    user_settings = UserSettings{};
}

}  // namespace
