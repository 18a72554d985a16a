// The map editor and the tool bar on a level in memory: presses, drags, typed info values,
// fill, zoom and picture clicks, cursors, shortcut keys, the level walk and the save
// question, with the pick window replaced by codes the test sets.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/key_codes.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "mapview/map_view_fixture.h"
#include "editor/level_commands.h"
#include "editor/main_screen.h"
#include "editor/map_editor.h"
#include "editor/menu_entries.h"
#include "editor/tool_bar.h"
#include "level/open_file.h"
#include "pick/pick_window.h"
#include "ui/menu_items.h"
#include "ui/push_button.h"
#include "editor/editor_fixture.h"
#include "temp_dir.h"
#include "history_steps.h"

namespace {

// The codes the test gives the mouse buttons: the pick window's shown list of the edit
// plane holds every defined code of that plane and these, each button on its own.
struct ButtonCodes {
    int has_left = 1, left = WALL;
    int has_right = 1, right = DOOR;
    bool operator==(const ButtonCodes&) const = default;
} pick;

// Puts `pick` into the real pick window: its list of the edit plane, the buttons' positions.
void give_codes() {
    build_full_lists(pick_window.lists);
    pick_window.current_plane = edit_plane();
    pick_window.showing_pick_list = 0;
    const int p = edit_plane() - 1;
    PickEntry* list = pick_window.lists.full[p];
    PickView& v = pick_window.lists.full_view[p];
    auto position = [&](int code) {
        for (int k = 0; k < v.count; ++k)
            if (list[k].code == code) return k;
        list[v.count] = PickEntry{code, 0};
        return v.count++;
    };
    v.left_pos = pick.has_left ? position(pick.left) : -1;
    v.right_pos = pick.has_right ? position(pick.right) : -1;
}

// The code the pick window holds for a button now (-1 none): what a pick-up put there.
int held_code(int button) {
    int code = -1;
    return pick_button_code(button, &code) ? code : -1;
}

// Screen position of the middle of map cell (c, r) at cell size 3, origin 0, 0.
int cx(int c) { return VIEW_LEFT + c * 3 + 1; }
int cy(int r) { return VIEW_TOP + r * 3 + 1; }

class Editor : public MapViewTest {
protected:
    void SetUp() override {
        setenv("PLANDEX_TRACE_TONE", "1", 1);
        MapViewTest::SetUp();
        font_ = make_test_font();
        main_text_options.font = &font_;
        char_width = 6;
        char_height = 8;
        build_menu_items();
        gfx::set_context(nullptr);
        screen_context = gfx::create_subcontext(0, 0, 640, 480, nullptr);
        state_ = new InputState;
        input = state_;
        pick = ButtonCodes{};
        // The editor works on the open file: the fixture's image becomes it.
        file = lf;
        file->is_open = 1;
        ASSERT_EQ(create_pick_window(473, 27, 639, 366, nullptr), 1);
        give_codes();
        given_ = pick;
        map_view.drawn_cell_size = map_view.cell_size = 3;
        set_file_entries(1);
        current_tool = TOOL_EDIT;
        editor_mode = 0x40 | PLANE_WALL;
    }
    void TearDown() override {
        destroy_pick_window();
        input = nullptr;
        delete state_;
        gfx::destroy_context(screen_context);
        screen_context = nullptr;
        destroy_tool_bar();
        level_file.reset();
        main_text_options.font = nullptr;
        MapViewTest::TearDown();
    }
    // The fixture's image is the open file now.
    void put(int plane, int column, int row, int code) {
        file->planes[plane].cells[row * MAP_SIDE + column] = uint16_t(code);
    }
    int cell(int plane, int c, int r) const { return file->planes[plane].cells[r * MAP_SIDE + c]; }

    void keys(const std::string& s) {
        for (unsigned char c : s) event(gfx::EV_KEY, 0, 0, 0, c);
    }
    // One main-loop pass of the editor alone: poll, and handle when it wants the event.
    int pass() {
        if (pick_window.list_panel && (!(pick == given_) || pick_window.current_plane != edit_plane())) {
            give_codes();
            given_ = pick;
        }
        state_->poll();
        if (!wants_event(*state_)) return 0;
        handle_event(*state_);
        return 1;
    }
    // Presses at cell (c, r) and runs the pass it starts (its dialogs take what follows).
    void press_cell(int c, int r, int flags = gfx::EV_LEFT_DOWN, int shift = 0) {
        event(flags, cx(c), cy(r), flags == gfx::EV_LEFT_DOWN ? 1 : 2, 0, shift);
        pass();
    }
    template <typename F>
    static int beeps(F f) {
        return count_beeps(f);
    }

    gfx::Font font_;
    InputState* state_ = nullptr;
    ButtonCodes given_;
    LevelFile* file = nullptr;
};

TEST_F(Editor, ClickWritesTheLeftCodeAndRightClickTheRightCodeEachWithAnUndoCopy) {
    put(0, 10, 10, FLOOR);
    press_cell(10, 10);
    EXPECT_EQ(cell(0, 10, 10), WALL);
    ASSERT_EQ(step_count(file->history), 1u);
    EXPECT_EQ(file->history.changes[0].before, FLOOR) << "the step keeps what the cell held";
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 1);
    EXPECT_EQ(file->level_state[0].modified, 1u);
    press_cell(11, 10, gfx::EV_RIGHT_DOWN);
    EXPECT_EQ(cell(0, 11, 10), DOOR);
    EXPECT_EQ(file->map_counts[DOOR], 1);
    // Undo takes back the last press only, and stays enabled while a step is left.
    state_->set_command(COMMAND_UNDO);
    pass();
    EXPECT_EQ(cell(0, 11, 10), 0);
    EXPECT_EQ(cell(0, 10, 10), WALL);
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 1);
    EXPECT_EQ(state_->command(), 0);
    state_->set_command(COMMAND_UNDO);
    pass();
    EXPECT_EQ(cell(0, 10, 10), FLOOR);
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 0);
}

TEST_F(Editor, DragWritesEveryCellPassedWithTheCopyOfItsPressOnly) {
    press_cell(2, 2);
    for (int c = 3; c <= 6; ++c) event(gfx::EV_MOTION, cx(c), cy(2), gfx::BUTTON_LEFT);
    for (int i = 0; i < 4; ++i) pass();
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(cell(0, c, 2), WALL) << c;
    EXPECT_EQ(step_count(file->history), 1u) << "one step, from the press";
    ASSERT_EQ(restore_undo(*file), 1);
    for (int c = 2; c <= 6; ++c) EXPECT_EQ(cell(0, c, 2), 0) << "the whole stroke goes back";
    ASSERT_EQ(restore_redo(*file), 1);
    // The right button drags its own code.
    press_cell(2, 4, gfx::EV_RIGHT_DOWN);
    event(gfx::EV_MOTION, cx(3), cy(4), gfx::BUTTON_RIGHT);
    pass();
    EXPECT_EQ(cell(0, 3, 4), DOOR);
    // A move without a button writes nothing.
    event(gfx::EV_MOTION, cx(4), cy(4), 0);
    pass();
    EXPECT_EQ(cell(0, 4, 4), 0);
}

// The pointer stays on the map while the button is held, and is free from the release on,
// before the editor has seen it: the motion after a click goes where it goes.
TEST_F(Editor, PressConfinesThePointerUntilTheButtonIsLetGo) {
    press_cell(5, 5);
    int x1, y1, x2, y2;
    gfx::mouse_get_limits(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, VIEW_LEFT);
    EXPECT_EQ(y1, VIEW_TOP);
    EXPECT_EQ(x2, VIEW_RIGHT);
    EXPECT_EQ(y2, VIEW_BOTTOM);
    event(gfx::EV_LEFT_UP, cx(5), cy(5), 0);
    gfx::mouse_get_limits(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 639);
    EXPECT_EQ(y2, 479);
    pass();
    event(gfx::EV_MOTION, cx(6), cy(5), 0);
    pass();
    gfx::mouse_get_limits(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 639);
    EXPECT_EQ(y2, 479);
}

TEST_F(Editor, AButtonWithoutACodeWritesNothingAndBeepsOncePerPress) {
    pick.has_left = 0;
    const int n = beeps([&] {
        press_cell(3, 3);
        for (int c = 4; c <= 8; ++c) event(gfx::EV_MOTION, cx(c), cy(3), gfx::BUTTON_LEFT);
        for (int i = 0; i < 5; ++i) pass();
    });
    EXPECT_EQ(n, 1);
    for (int c = 3; c <= 8; ++c) EXPECT_EQ(cell(0, c, 3), 0);
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 0) << "no undo copy for nothing";
    EXPECT_EQ(file->level_state[0].modified, 0u);
    // The next press beeps again; so does a fill with no code, which fills nothing.
    EXPECT_EQ(beeps([&] { press_cell(3, 4); }), 1);
    current_tool = TOOL_FILL;
    EXPECT_EQ(beeps([&] { press_cell(3, 5); }), 1);
    EXPECT_EQ(cell(0, 3, 5), 0);
    // Without any pick window no button has a code.
    destroy_pick_window();
    current_tool = TOOL_EDIT;
    int code = 0;
    EXPECT_EQ(button_code(gfx::EV_LEFT_DOWN, &code), 0);
    EXPECT_EQ(beeps([&] { press_cell(3, 6); }), 1);
    EXPECT_EQ(cell(0, 3, 6), 0);
}

TEST_F(Editor, ShiftPicksTheCellsCodeUpForThatButton) {
    put(0, 7, 7, MARKED_WALL);
    put(1, 7, 7, GUARD);
    press_cell(7, 7, gfx::EV_RIGHT_DOWN, gfx::SHIFT_LEFT);
    EXPECT_EQ(held_code(gfx::EV_RIGHT_DOWN), MARKED_WALL);
    EXPECT_EQ(cell(0, 7, 7), MARKED_WALL) << "nothing written";
    editor_mode = 0x40 | PLANE_OBJECT;
    current_tool = TOOL_FILL;
    press_cell(7, 7, gfx::EV_LEFT_DOWN, gfx::SHIFT_RIGHT);
    EXPECT_EQ(held_code(gfx::EV_LEFT_DOWN), GUARD);
}

TEST_F(Editor, PressesPastTheMapsEndNeitherReadNorWrite) {
    map_view.first_column = 120;
    // View column 10 is map column 130.
    event(gfx::EV_LEFT_DOWN, VIEW_LEFT + 10 * 3 + 1, cy(0), 1);
    pass();
    EXPECT_EQ(file->level_state[0].modified, 0u);
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 0);
}

// The info plane: every kind's prompt with its starting value and its encoding. Enter
// alone accepts the starting value, so what it writes shows where the prompt started.
TEST_F(Editor, InfoPromptsStartFromTheCellAndEncodeWhatIsTyped) {
    struct Case {
        int kind, cell, code;
        const char* typed;  // before Enter; null: no prompt at all
        int written;
    } cases[] = {
        {LHVHEIGHT, 0xB000, 20, "", 0xB000},  // starts at 5 feet, which is 0xB000
        {LHVHEIGHT, 0xB000, 20, "0", 0xB0F6},     {LHVHEIGHT, 0xB000, 20, "127", 0xB0F4},
        {LHVHEIGHT, 0xB000, 20, "5", 0xB000},     {LHVHEIGHT, 0xC00A, 20, "", 0xB0F6},  // other high byte: 0
        {LHVMUSIC, 0xBA07, 21, "", 0xBA07},       {LHVMUSIC, 0xB007, 21, "", 0xBA00},
        {LHVMUSIC, 0xBA00, 21, "31", 0xBA1F},     {LHVIHEIGHT, 0xB00A, 22, "", 0xB00A},
        {LHVIHEIGHT, 0xB00A, 22, "127", 0xB0FE},  {LHVEXIT1, 0xE20C, 23, "", 0xE20C},
        {LHVEXIT1, 0xE40C, 23, "99", 0xE263},     {LHVEXIT2, 0xE40C, 24, "", 0xE40C},
        {LHVEXIT2, 0xE20C, 24, "", 0xE400},       {LHVTIMER, 0x0130, 25, "", 0x0130},
        {LHVTIMER, 0x0130, 25, "0245", 0x0245},   {LHVPOINTER, 0, 26, "1f20", 0x1F20},
        {LHVGENERIC, 0x1234, 27, "ffff", 0xFFFF}, {LHVEXIT3, 0, 28, nullptr, 0xE2FF},
        {LHVDARIAN, 0, 29, nullptr, 0xEEEE},      {LHVINFODAT, 0, 30, nullptr, 30},
    };
    editor_mode = 0x40 | PLANE_INFO;
    for (const Case& c : cases) {
        info_definitions[c.code].kind = uint16_t(c.kind);
        put(2, 9, 9, c.cell);
        pick.left = c.code;
        event(gfx::EV_LEFT_DOWN, cx(9), cy(9), 1);
        if (c.typed) {
            keys(c.typed);
            event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);
        }
        pass();
        EXPECT_EQ(cell(2, 9, 9), c.written)
            << kind_keyword(uint16_t(c.kind)) << " typed " << (c.typed ? c.typed : "-");
        event(gfx::EV_MOTION, cx(9), cy(9), 0);
        pass();
    }
}

TEST_F(Editor, ACancelledPromptWritesNothingAndTakesNoCopy) {
    editor_mode = 0x40 | PLANE_INFO;
    info_definitions[20].kind = LHVHEIGHT;
    pick.left = 20;
    put(2, 9, 9, 0xB010);
    event(gfx::EV_LEFT_DOWN, cx(9), cy(9), 1);
    keys("12");
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ESCAPE);
    pass();
    EXPECT_EQ(cell(2, 9, 9), 0xB010);
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 0);
    EXPECT_EQ(file->level_state[0].modified, 0u);
    // A height out of range is refused by its prompt, which asks again from 0.
    event(gfx::EV_LEFT_DOWN, cx(9), cy(9), 1);
    keys("128");
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);  // the range error
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);  // its box closed
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);  // 0 accepted
    pass();
    EXPECT_EQ(cell(2, 9, 9), 0xB0F6);
}

TEST_F(Editor, ValuesOutsideAPromptsRangeAreNeverEncoded) {
    struct Case {
        int kind, entered;
    } refused[] = {{LHVHEIGHT, -1},  {LHVHEIGHT, 128},     {LHVIHEIGHT, 128}, {LHVMUSIC, 32},
                   {LHVMUSIC, -5},   {LHVEXIT1, 100},      {LHVEXIT2, 1000},  {LHVTIMER, 0x10000},
                   {LHVPOINTER, -1}, {LHVGENERIC, 0x12345}};
    for (const Case& c : refused) {
        int out = 77;
        EXPECT_EQ(encode_info_value(c.kind, 20, c.entered, &out), 0) << c.kind << " " << c.entered;
        EXPECT_EQ(out, 77);
    }
    int out = 0;
    EXPECT_EQ(encode_info_value(LHVDARIAN, 20, 123456, &out), 1) << "no prompt, nothing to check";
    EXPECT_EQ(out, 0xEEEE);
    EXPECT_EQ(info_prompt(LHVHEIGHT, 0xB000).start, 5);
    EXPECT_STREQ(info_prompt(LHVMUSIC, 0).prompt, "Enter Level Music # (0 - 31)");
    EXPECT_EQ(info_prompt(LHVEXIT3, 0).asks, 0);
}

TEST_F(Editor, InfoDragWritesThePickedCodeItselfAndHighCodesAreWrittenUnchanged) {
    editor_mode = 0x40 | PLANE_INFO;
    info_definitions[HEIGHT].kind = LHVHEIGHT;
    pick.left = HEIGHT;
    // A drag that enters the map with the button held: no prompt, the code itself.
    for (int c = 1; c <= 3; ++c) event(gfx::EV_MOTION, cx(c), cy(1), gfx::BUTTON_LEFT);
    for (int i = 0; i < 3; ++i) pass();
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(cell(2, c, 1), HEIGHT) << c;
    event(gfx::EV_MOTION, cx(3), cy(3), 0);
    pass();
    // 50 and more have no definition: written as they are, with the pointer confined.
    pick.left = 60;
    press_cell(4, 4);
    EXPECT_EQ(cell(2, 4, 4), 60);
    int x1, y1, x2, y2;
    gfx::mouse_get_limits(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, VIEW_LEFT);
    EXPECT_EQ(y2, VIEW_BOTTOM);
}

TEST_F(Editor, FillWritesTheAreaOnceOnTheWallPlaneOnly) {
    // A 4 x 3 room of floor inside walls.
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 5; ++c) put(0, c, r, (r == 0 || r == 4 || c == 0 || c == 5) ? WALL : FLOOR);
    recount(*file);
    current_tool = TOOL_FILL;
    pick.left = DOOR;
    press_cell(2, 2);
    int doors = 0;
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 5; ++c) doors += cell(0, c, r) == DOOR;
    EXPECT_EQ(doors, 12);
    EXPECT_EQ(cell(0, 0, 0), WALL);
    EXPECT_EQ(file->map_counts[DOOR], 12);
    ASSERT_EQ(step_count(file->history), 1u);
    EXPECT_EQ(file->history.changes.size(), 12u) << "the fill's step keeps only its cells";
    EXPECT_EQ(file->history.changes[0].before, FLOOR);
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 1);
    // The code already there: rewritten once, and the fill ends.
    EXPECT_EQ(flood_fill(2, 2, DOOR, DOOR), 12);
    EXPECT_EQ(file->map_counts[DOOR], 12);
    // On the other planes the fill does nothing.
    for (int plane : {PLANE_OBJECT, PLANE_INFO}) {
        editor_mode = 0x40 | plane;
        put(0, 2, 2, FLOOR);
        file->level_state[0].modified = 0;
        press_cell(2, 2);
        EXPECT_EQ(cell(plane - 1, 2, 2), 0) << plane;
        EXPECT_EQ(file->level_state[0].modified, 0u) << plane;
    }
}

TEST_F(Editor, FillOfTheWholeMapWritesAllCellsInTheirOrder) {
    EXPECT_EQ(flood_fill(64, 64, WALL, 0), 16384);
    EXPECT_EQ(file->map_counts[WALL], 16384);
    EXPECT_EQ(file->map_counts[0], 0);
    for (int i = 0; i < 16384; ++i) ASSERT_EQ(file->planes[0].cells[i], WALL) << i;
    // Outside the map nothing is visited.
    EXPECT_EQ(flood_fill(128, 0, FLOOR, WALL), 0);
    EXPECT_EQ(flood_fill(-1, 5, FLOOR, WALL), 0);
}

TEST(MapCursor, EachToolAndKeyState) {
    struct Case {
        int tool, shift, wad, plane, cursor;
    } cases[] = {
        {TOOL_EDIT, gfx::SHIFT_LEFT, 0, 1, 4},
        {TOOL_EDIT, gfx::SHIFT_RIGHT, 0, 1, 4},
        {TOOL_EDIT, 0, 0, 1, 3},
        {TOOL_EDIT, gfx::SHIFT_CTRL, 0, 3, 3},
        {TOOL_ZOOM, gfx::SHIFT_LEFT, 1, 1, 8},
        {TOOL_ZOOM, gfx::SHIFT_LEFT, 0, 1, 0},
        {TOOL_ZOOM, gfx::SHIFT_CTRL, 0, 1, 7},
        {TOOL_ZOOM, gfx::SHIFT_ALT, 0, 1, 11},
        {TOOL_ZOOM, gfx::SHIFT_CTRL | gfx::SHIFT_ALT, 0, 1, 7},    // Ctrl before Alt
        {TOOL_ZOOM, gfx::SHIFT_RIGHT | gfx::SHIFT_CTRL, 1, 1, 8},  // Shift before Ctrl
        {TOOL_ZOOM, 0, 1, 1, 6},
        {TOOL_ZOOM, gfx::SHIFT_NUM_LOCK, 0, 1, 6},
        {TOOL_FILL, gfx::SHIFT_RIGHT, 0, 1, 4},
        {TOOL_FILL, 0, 0, 1, 5},
        {TOOL_FILL, 0, 0, 2, 9},
        {TOOL_FILL, 0, 0, 3, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map_cursor(c.tool, c.shift, c.wad, c.plane), c.cursor)
            << c.tool << " " << c.shift << " " << c.wad << " " << c.plane;
}

TEST_F(Editor, ZoomToolZoomsShowsCodesAndPictures) {
    current_tool = TOOL_ZOOM;
    press_cell(10, 10);
    EXPECT_EQ(map_view.cell_size, 4);
    event(gfx::EV_RIGHT_DOWN, cx(1), cy(1), 2, 0, gfx::SHIFT_CTRL);
    pass();
    EXPECT_EQ(map_view.cell_size, 3) << "fast zoom out from 4";
    // Shift with WAD mode off: nothing at all.
    std::snprintf(object_definitions[GUARD].name, sizeof object_definitions[GUARD].name, "GUARDA");
    std::snprintf(map_definitions[WALL].name, sizeof map_definitions[WALL].name, "WALL1W");
    put(0, 5, 5, WALL);
    put(1, 5, 5, GUARD);
    press_cell(5, 5, gfx::EV_LEFT_DOWN, gfx::SHIFT_LEFT);
    EXPECT_EQ(map_view.cell_size, 3);
    EXPECT_EQ(show_cell_picture(5, 5, gfx::EV_LEFT_DOWN), nullptr);
    // With WAD mode on: left the object's picture, right the wall's.
    editor_mode |= MODE_WAD;
    EXPECT_STREQ(show_cell_picture(5, 5, gfx::EV_LEFT_DOWN), "GUARDA");
    EXPECT_STREQ(show_cell_picture(5, 5, gfx::EV_RIGHT_DOWN), "WALL1W");
    EXPECT_EQ(show_cell_picture(130, 5, gfx::EV_RIGHT_DOWN), nullptr);
    // Alt: only the cells holding the clicked code.
    put(0, 6, 5, FLOOR);
    redraw_map(3, 0, 0);
    ASSERT_NE(in_cell(6, 5, 3, 1, 1), 0);
    event(gfx::EV_LEFT_DOWN, cx(5), cy(5), 1, 0, gfx::SHIFT_ALT);
    pass();
    EXPECT_EQ(in_cell(5, 5, 3, 1, 1), WALL_COLOUR);
    EXPECT_EQ(in_cell(6, 5, 3, 1, 1), 0) << "other codes are not drawn";
}

TEST_F(Editor, ShortcutKeysOutsideTheMapAndThoseThatNeedIt) {
    const int outside_x = 600, outside_y = 200;
    map_view.cell_size = 10;
    event(gfx::EV_KEY, outside_x, outside_y, 0, '+');
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(map_view.cell_size, 11);
    event(gfx::EV_KEY, outside_x, outside_y, 0, gfx::KEY_CTRL_PAD_PLUS);
    EXPECT_EQ(pass(), 0) << "not a shortcut";
    EXPECT_EQ(map_view.cell_size, 11);
    event(gfx::EV_KEY, cx(1), cy(1), 0, gfx::KEY_CTRL_PAD_PLUS);
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(map_view.cell_size, 16);
    event(gfx::EV_KEY, outside_x, outside_y, 0, '-');
    pass();
    EXPECT_EQ(map_view.cell_size, 15);
    EXPECT_EQ(map_view.scroll_step, 10) << "recomputed after the event";
    // Scrolling needs the pointer over the map; so does Alt+G.
    event(gfx::EV_KEY, outside_x, outside_y, 0, gfx::KEY_RIGHT + gfx::CURSOR_BLOCK);
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(map_view.first_column, 0);
    event(gfx::EV_KEY, cx(1), cy(1), 0, gfx::KEY_RIGHT + gfx::CURSOR_BLOCK);
    pass();
    EXPECT_EQ(map_view.first_column, 1);
    const int grid = menu_check(COMMAND_GRID);
    event(gfx::EV_KEY, outside_x, outside_y, 0, gfx::KEY_ALT_G);
    EXPECT_EQ(pass(), 1) << "in the list";
    EXPECT_EQ(menu_check(COMMAND_GRID), grid) << "but nothing outside the map";
    event(gfx::EV_KEY, cx(1), cy(1), 0, gfx::KEY_ALT_G);
    pass();
    EXPECT_NE(menu_check(COMMAND_GRID), grid);
    EXPECT_EQ(file->grid, menu_check(COMMAND_GRID) == 2 ? 1u : 0u) << "stored in the level file";
    // Display options, Ctrl+T and the level clipboard keys.
    const int objects = menu_check(COMMAND_DISPLAY_OBJECTS);
    event(gfx::EV_KEY, outside_x, outside_y, 0, 'o');
    pass();
    EXPECT_NE(menu_check(COMMAND_DISPLAY_OBJECTS), objects);
    event(gfx::EV_KEY, outside_x, outside_y, 0, gfx::ctrl_key('T'));
    pass();
    EXPECT_EQ(map_view.edit_unused, 2);
    EXPECT_EQ(menu_check(COMMAND_EDIT_UNUSED), 2);
}

TEST_F(Editor, PasteAndExchangeKeysWaitForACopiedLevel) {
    put(0, 1, 1, WALL);
    handle_key('p');
    handle_key('x');
    EXPECT_EQ(cell(0, 1, 1), WALL) << "nothing was copied: the level stays";
    handle_key('c');
    EXPECT_EQ(menu_item(COMMAND_PASTE_LEVEL)->enabled, 1);
    EXPECT_EQ(menu_item(COMMAND_EXCHANGE_LEVEL)->enabled, 1);
    put(0, 1, 1, DOOR);
    handle_key('P');
    EXPECT_EQ(cell(0, 1, 1), WALL);
}

TEST_F(Editor, NewLevelKeyTakesTheCopyFirst) {
    put(1, 50, 50, GUARD);
    handle_key(gfx::ctrl_key('N'));
    EXPECT_EQ(cell(1, 50, 50), 0);
    EXPECT_EQ(cell(0, 50, 50), WALL) << "the first wall code";
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 1);
    state_->set_command(COMMAND_UNDO);
    event(gfx::EV_MOTION, 600, 200);
    pass();
    EXPECT_EQ(cell(1, 50, 50), GUARD);
}

TEST_F(Editor, WithNoFileOnlyFileOpenReachesTheEditor) {
    level_file.reset();
    event(gfx::EV_KEY, 600, 200, 0, '+');
    EXPECT_EQ(pass(), 0);
    event(gfx::EV_LEFT_DOWN, cx(1), cy(1), 1);
    EXPECT_EQ(pass(), 0);
    state_->set_command(COMMAND_UNDO);
    event(gfx::EV_MOTION, 600, 200);
    EXPECT_EQ(pass(), 0);
    state_->set_command(COMMAND_FILE_OPEN);
    event(gfx::EV_MOTION, 600, 200);
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ESCAPE);  // the name prompt, cancelled
    EXPECT_EQ(pass(), 1);
    EXPECT_EQ(state_->command(), 0);
    EXPECT_FALSE(level_file);
    EXPECT_EQ(save_changes_question(), 1) << "nothing to save";
}

// The tool bar built over its 640 x 480 rectangle.
class Bar : public Editor {
protected:
    void SetUp() override {
        Editor::SetUp();
        const MainScreenLayout l = main_screen_layout(640, 480, 6, 8);
        build_tool_bar(l.tool_bar.x1, l.tool_bar.x2, l.tool_bar.y1, l.tool_bar.y2, nullptr);
        set_file_entries(1);
    }
    int bar_pass() {
        state_->poll();
        if (!bar_wants_event(*state_)) return 0;
        handle_bar_event(*state_);
        return 1;
    }
    void key(int k) {
        event(gfx::EV_KEY, 600, 200, 0, k);
        bar_pass();
    }
};

TEST(ToolBarLayout, CentresAtTheThreeResolutions) {
    struct Case {
        int w, h, cw, ch;
        ToolBarLayout want;
    } cases[] = {{640, 480, 6, 8, {22, 31, 55, 79, 103, 143, 383, 331, 311, 4, 343, 40, 359}},
                 {800, 600, 6, 14, {22, 37, 73, 109, 145, 209, 455, 364, 329, 4, 385, 40, 413}},
                 {1024, 768, 8, 14, {28, 37, 73, 109, 145, 209, 623, 532, 497, 4, 553, 52, 581}}};
    for (const Case& c : cases) {
        const ScreenRect r = main_screen_layout(c.w, c.h, c.cw, c.ch).tool_bar;
        const ToolBarLayout l = tool_bar_layout(r.x2 - r.x1, r.y1, r.y2, c.ch);
        const int got[] = {l.centre_x, l.edit_y, l.select_y, l.fill_y,   l.zoom_y,   l.goto_y,  l.quit_y,
                           l.wad_y,    l.stat_y, l.plane_x1, l.plane_y1, l.plane_x2, l.plane_y2};
        const ToolBarLayout& w = c.want;
        const int want[] = {w.centre_x, w.edit_y, w.select_y, w.fill_y,   w.zoom_y,   w.goto_y,  w.quit_y,
                            w.wad_y,    w.stat_y, w.plane_x1, w.plane_y1, w.plane_x2, w.plane_y2};
        for (int i = 0; i < 13; ++i) EXPECT_EQ(got[i], want[i]) << c.w << " value " << i;
    }
}

TEST_F(Bar, StartsWithZoomOnTheWallPlaneInStatisticsMode) {
    EXPECT_EQ(current_tool, TOOL_ZOOM);
    EXPECT_EQ(editor_mode, 0x41);
    EXPECT_STREQ(plane_label(), "Map");
}

TEST_F(Bar, SpaceCyclesThePlanes) {
    const char* labels[] = {"Obj", "LHV", "Map", "Obj"};
    const int planes[] = {PLANE_OBJECT, PLANE_INFO, PLANE_WALL, PLANE_OBJECT};
    for (int i = 0; i < 4; ++i) {
        key(gfx::KEY_SPACE);
        EXPECT_STREQ(plane_label(), labels[i]);
        EXPECT_EQ(edit_plane(), planes[i]);
        EXPECT_EQ(editor_mode & ~MODE_PLANE_MASK, MODE_STATS) << "only the plane bits change";
    }
}

TEST_F(Bar, ToolKeysAndMenuCommandsChooseTheToolAndItsChecks) {
    key('e');
    EXPECT_EQ(current_tool, TOOL_EDIT);
    EXPECT_EQ(menu_check(COMMAND_TOOL_EDIT), 2);
    EXPECT_EQ(menu_check(COMMAND_TOOL_ZOOM), 1);
    key('I');
    EXPECT_EQ(current_tool, TOOL_FILL);
    EXPECT_EQ(menu_check(COMMAND_TOOL_FILL), 2);
    EXPECT_EQ(menu_check(COMMAND_TOOL_EDIT), 1);
    // The key L stays the display toggle: the sL^ct button takes no key, " Select " chooses it.
    event(gfx::EV_KEY, 600, 200, 0, 'l');
    state_->poll();
    EXPECT_EQ(bar_wants_event(*state_), 0);
    state_->set_command(COMMAND_TOOL_SELECT);
    event(gfx::EV_MOTION, 600, 200);
    EXPECT_EQ(bar_pass(), 1);
    EXPECT_EQ(current_tool, TOOL_SELECT);
    EXPECT_EQ(menu_check(COMMAND_TOOL_SELECT), 2);
    EXPECT_EQ(state_->command(), 0) << "the command is taken";
    state_->set_command(COMMAND_TOOL_ZOOM);
    event(gfx::EV_MOTION, 600, 200);
    bar_pass();
    EXPECT_EQ(current_tool, TOOL_ZOOM);
    EXPECT_EQ(menu_check(COMMAND_TOOL_ZOOM), 2);
}

TEST_F(Bar, EnablingByNumberAndAll) {
    for (int b : {BAR_EDIT, BAR_SELECT, BAR_ZOOM, BAR_FILL, BAR_GOTO}) EXPECT_EQ(button_enabled(b), 1) << b;
    set_button_enabled(BAR_SELECT, 0);
    EXPECT_EQ(button_enabled(BAR_ALL), 0);
    set_button_enabled(BAR_ALL, 1);
    EXPECT_EQ(button_enabled(BAR_ALL), 1);
    set_file_entries(0);
    for (int b : {BAR_EDIT, BAR_ZOOM, BAR_FILL, BAR_GOTO, BAR_SELECT}) EXPECT_EQ(button_enabled(b), 0) << b;
    EXPECT_EQ(button_enabled(BAR_QUIT), 1);
    EXPECT_EQ(button_enabled(BAR_ALL), 0);
    key('e');
    EXPECT_EQ(current_tool, TOOL_ZOOM) << "a disabled button takes no key";
    set_file_entries(1);
}

// The buttons' flags stand apart from the bar: the file commands set them whether or not a
// bar is built, and a bar built later gives each new button the flag kept for it.
TEST_F(Bar, TheButtonsFlagsOutliveTheBar) {
    for (int n : {-1, 0, BAR_STAT + 1, BAR_ALL}) EXPECT_EQ(bar_button(n), nullptr) << n;
    for (int n = BAR_EDIT; n <= BAR_STAT; ++n) EXPECT_NE(bar_button(n), nullptr) << n;
    destroy_tool_bar();
    for (int n = BAR_EDIT; n <= BAR_STAT; ++n) EXPECT_EQ(bar_button(n), nullptr) << n;
    set_file_entries(0);
    EXPECT_EQ(button_enabled(BAR_EDIT), 0);
    const MainScreenLayout l = main_screen_layout(640, 480, 6, 8);
    build_tool_bar(l.tool_bar.x1, l.tool_bar.x2, l.tool_bar.y1, l.tool_bar.y2, nullptr);
    for (int n = BAR_EDIT; n <= BAR_STAT; ++n) {
        ASSERT_NE(bar_button(n), nullptr) << n;
        EXPECT_EQ(bar_button(n)->is_enabled(), button_enabled(n)) << n;
    }
    EXPECT_EQ(bar_button(BAR_EDIT)->is_enabled(), 0);
    EXPECT_EQ(bar_button(BAR_QUIT)->is_enabled(), 1);
    set_file_entries(1);
    EXPECT_EQ(bar_button(BAR_EDIT)->is_enabled(), 1) << "the flag reaches the bar's button";
}

TEST_F(Bar, WadWithoutAResourceFileKeepsTheMode) {
    event(gfx::EV_KEY, 600, 200, 0, 'w');
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);  // "WAD FILE WAS NOT FOUND!" closed
    bar_pass();
    EXPECT_EQ(state_->kind(), gfx::EV_KEY) << "the error box took the Enter";
    EXPECT_EQ(editor_mode & MODE_WAD, 0);
    EXPECT_EQ(editor_mode & MODE_STATS, MODE_STATS);
}

TEST_F(Bar, QuitAsksAndOnlyYesQuits) {
    event(gfx::EV_KEY, 600, 200, 0, 'q');
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ESCAPE);  // "Do you really want to Quit?": Cancel
    bar_pass();
    EXPECT_EQ(editor_mode & MODE_QUIT, 0);
    state_->set_command(COMMAND_EXIT);
    event(gfx::EV_MOTION, 600, 200);
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);
    bar_pass();
    EXPECT_EQ(editor_mode & MODE_QUIT, MODE_QUIT);
    EXPECT_EQ(state_->command(), 0);
}

// The save question before a close or a quit: a Yes whose save is cancelled at its name
// prompt loses nothing, and neither does Ctrl+C.
TEST_F(Bar, ACancelledSaveAfterYesKeepsTheEditorAndTheChanges) {
    current_tool = TOOL_EDIT;
    press_cell(3, 3);
    ASSERT_EQ(unsaved_changes(), 1);
    // Quit: Yes, then Escape at "Save As File Name"; were the quit question asked after
    // all, the Enter that follows would answer it.
    state_->set_command(COMMAND_EXIT);
    event(gfx::EV_MOTION, 600, 200);
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ESCAPE);
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ENTER);
    bar_pass();
    EXPECT_EQ(editor_mode & MODE_QUIT, 0);
    EXPECT_TRUE(level_file) << "the image is kept";
    EXPECT_EQ(cell(0, 3, 3), WALL);
    state_->poll();  // the spare Enter
    // " file Close " the same way, and its Cancel too.
    for (int answer : {gfx::KEY_ENTER, gfx::KEY_ESCAPE}) {
        state_->set_command(COMMAND_FILE_CLOSE);
        event(gfx::EV_MOTION, 600, 200);
        event(gfx::EV_KEY, 0, 0, 0, answer);
        if (answer == gfx::KEY_ENTER) event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ESCAPE);
        pass();
        EXPECT_TRUE(level_file) << answer;
        EXPECT_EQ(unsaved_changes(), 1);
    }
    // Ctrl+C asks while there are changes; Cancel keeps the file.
    event(gfx::EV_KEY, 600, 200, 0, gfx::ctrl_key('C'));
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ESCAPE);
    pass();
    EXPECT_TRUE(level_file);
    // No: closed without saving.
    event(gfx::EV_KEY, 600, 200, 0, gfx::ctrl_key('C'));
    event(gfx::EV_KEY, 0, 0, 0, gfx::KEY_ALT_N);
    pass();
    EXPECT_FALSE(level_file);
    EXPECT_EQ(button_enabled(BAR_EDIT), 0) << "the no-file column";
}

TEST_F(Editor, CtrlCWithNothingUnsavedClosesAtOnce) {
    ASSERT_EQ(unsaved_changes(), 0);
    event(gfx::EV_KEY, 600, 200, 0, gfx::ctrl_key('C'));
    pass();  // no question: nothing else is queued for one
    EXPECT_FALSE(level_file);
    EXPECT_EQ(open_file(), nullptr);
}

// Level files on disk for the walk from level to level.
class Walk : public Editor {
protected:
    void SetUp() override {
        Editor::SetUp();
        dir_ = scratch_.str();
        ASSERT_FALSE(dir_.empty());
        level_file.reset();
    }
    void TearDown() override {
        level_file.reset();
        Editor::TearDown();
    }
    void open_with(std::initializer_list<int> used) {
        std::unique_ptr<LevelFile> f = new_level_file("walk.rtl");
        for (int n : used) {
            ASSERT_EQ(switch_level(*f, n, 1), 1);
            ASSERT_EQ(mark_modified(*f), 1);
        }
        ASSERT_EQ(save_level_file(*f, "walk.rtl"), 1);
        ASSERT_EQ(open_command("walk.rtl"), 1);
        file = level_file.get();
    }
    ScratchWork scratch_{"walk"};
    std::string dir_;
};

TEST_F(Walk, PageKeysWrapRoundAndPassUnusedLevels) {
    open_with({0, 5, 99});
    ASSERT_EQ(map_view.edit_unused, 1);
    struct Step {
        int key, level;
    } steps[] = {{gfx::KEY_PAGE_DOWN, 99}, {gfx::KEY_PAGE_UP, 0},   {gfx::KEY_PAGE_UP + gfx::CURSOR_BLOCK, 5},
                 {gfx::KEY_PAGE_UP, 99},   {gfx::KEY_PAGE_DOWN, 5}, {gfx::KEY_PAGE_DOWN, 0}};
    for (const Step& s : steps) {
        handle_map_key(s.key);
        EXPECT_EQ(map_view.level_number, s.level) << s.key;
        EXPECT_EQ(file->current_level, unsigned(s.level));
    }
    // With " edit Unused " on, every slot can be entered.
    handle_key(gfx::ctrl_key('T'));
    handle_map_key(gfx::KEY_PAGE_UP);
    EXPECT_EQ(map_view.level_number, 1);
}

TEST_F(Walk, AFileWithNoLevelToEnterEndsTheWalkWithOneBeep) {
    open_with({});
    EXPECT_EQ(beeps([] { EXPECT_EQ(next_level(), 0); }), 1);
    EXPECT_EQ(beeps([] { EXPECT_EQ(previous_level(), 0); }), 1);
    EXPECT_EQ(map_view.level_number, 0);
}

}  // namespace

namespace {

// The undo history through the editor's own keys and commands.
class History : public Editor {
protected:
    void key(int k) {
        event(gfx::EV_KEY, 600, 200, 0, k);
        pass();
    }
    std::vector<uint16_t> wall_plane() const {
        return std::vector<uint16_t>(file->planes[0].cells, file->planes[0].cells + PLANE_CELLS);
    }
};

TEST_F(History, AThousandPressesAreTakenBackOneByOneWithCtrlZAndDoneAgainWithCtrlY) {
    std::vector<std::vector<uint16_t>> states{wall_plane()};
    for (int i = 0; i < 1000; ++i) {
        pick.left = i % 2 ? WALL : DOOR;
        press_cell(i % 100, i / 100);
        event(gfx::EV_MOTION, cx(i % 100), cy(i / 100), 0);
        pass();
        states.push_back(wall_plane());
    }
    EXPECT_EQ(step_count(file->history), 1000u);
    EXPECT_LT(history_bytes(file->history), sizeof(MapPlane) * PLANE_COUNT) << "less than one level copy";
    for (int i = 1000; i > 0; --i) {
        ASSERT_EQ(menu_item(COMMAND_UNDO)->enabled, 1) << i;
        key(gfx::ctrl_key('Z'));
        ASSERT_EQ(wall_plane(), states[size_t(i - 1)]) << i;
    }
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 0) << "no step left";
    key(gfx::ctrl_key('Z'));
    EXPECT_EQ(wall_plane(), states[0]);
    for (int i = 1; i <= 1000; ++i) {
        key(gfx::ctrl_key('Y'));
        ASSERT_EQ(wall_plane(), states[size_t(i)]) << i;
    }
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 1);
    EXPECT_EQ(file->map_counts[DOOR], 500);
}

TEST_F(History, TheKeysWorkWithThePointerAnywhereAndTheMenuEntryUndoesToo) {
    EXPECT_EQ(is_shortcut_key(gfx::ctrl_key('Z')), 1);
    EXPECT_EQ(is_shortcut_key(gfx::ctrl_key('Y')), 1);
    press_cell(3, 3);
    state_->set_command(COMMAND_UNDO);
    event(gfx::EV_MOTION, 600, 200);
    pass();
    EXPECT_EQ(cell(0, 3, 3), 0);
    // Over the map the keys work as well.
    event(gfx::EV_KEY, cx(5), cy(5), 0, gfx::ctrl_key('Y'));
    pass();
    EXPECT_EQ(cell(0, 3, 3), WALL);
}

TEST_F(History, AnUndoAfterAFillRestoresAllCells) {
    for (int i = 0; i < 16384; ++i) put(0, i % 128, i / 128, FLOOR);
    recount(*file);
    current_tool = TOOL_FILL;
    pick.left = WALL;
    press_cell(64, 64);
    ASSERT_EQ(file->map_counts[WALL], 16384);
    key(gfx::ctrl_key('Z'));
    for (int i = 0; i < 16384; ++i) ASSERT_EQ(file->planes[0].cells[i], FLOOR) << i;
    EXPECT_EQ(file->map_counts[FLOOR], 16384);
    EXPECT_EQ(file->map_counts[WALL], 0);
    key(gfx::ctrl_key('Y'));
    EXPECT_EQ(file->map_counts[WALL], 16384);
}

TEST_F(History, ANewChangeAfterAnUndoDropsTheRedoStepsAndWholeLevelChangesAreSteps) {
    press_cell(1, 1);
    pick.left = DOOR;
    press_cell(2, 1);
    key(gfx::ctrl_key('Z'));
    EXPECT_EQ(cell(0, 2, 1), 0);
    press_cell(3, 1);
    key(gfx::ctrl_key('Y'));
    EXPECT_EQ(cell(0, 2, 1), 0) << "the step taken back is gone";
    EXPECT_EQ(cell(0, 3, 1), DOOR);
    // Copy, new level, paste and exchange: one step each.
    handle_key('c');
    handle_key(gfx::ctrl_key('N'));
    EXPECT_EQ(cell(0, 3, 1), WALL) << "the first wall code";
    put(1, 9, 9, GUARD);  // as the clipboard's level does not have it
    handle_key('x');
    EXPECT_EQ(cell(0, 3, 1), DOOR);
    const size_t steps = step_count(file->history);
    key(gfx::ctrl_key('Z'));
    EXPECT_EQ(cell(0, 3, 1), WALL) << "the exchange went back";
    key(gfx::ctrl_key('Z'));
    EXPECT_EQ(cell(0, 3, 1), DOOR) << "the new level went back";
    EXPECT_EQ(steps, 4u);
}

TEST_F(History, ALevelSwitchClearsTheHistoryAndDisablesUndo) {
    const TempDir scratch("history");
    ASSERT_FALSE(scratch.str().empty());
    work_path = scratch.str() + "/";  // the level left goes to its swap file there
    file->directory[0].used = 1;
    file->directory[5].used = 0;
    map_view.edit_unused = 2;
    press_cell(1, 1);
    ASSERT_EQ(menu_item(COMMAND_UNDO)->enabled, 1);
    ASSERT_EQ(select_level(5), 1);
    EXPECT_EQ(menu_item(COMMAND_UNDO)->enabled, 0);
    EXPECT_EQ(step_count(file->history), 0u);
    key(gfx::ctrl_key('Z'));
    EXPECT_EQ(cell(0, 1, 1), 0) << "level 5 is as it was";
    work_path = "./";
}

}  // namespace
