// F8 through the map editor on a level in memory: the view runs on the events queued, the
// map's pixels and the level come back untouched, and the cases it refuses beep.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/map_view_fixture.h"
#include "editor/map_editor.h"
#include "editor/editor_fixture.h"
#include "editor/walk_command.h"

namespace {

class WalkCommand : public MapViewTest {
protected:
    void SetUp() override {
        setenv("PLANDEX_TRACE_TONE", "1", 1);
        MapViewTest::SetUp();
        state_ = new InputState;
        input = state_;
        lf->is_open = 1;
        map_view.drawn_cell_size = map_view.cell_size = 3;
        // A room of floor in walls: columns 10-20, rows 10-30.
        for (int r = 0; r < MAP_SIDE; ++r)
            for (int c = 0; c < MAP_SIDE; ++c) put(0, c, r, WALL);
        for (int r = 10; r <= 30; ++r)
            for (int c = 10; c <= 20; ++c) put(0, c, r, FLOOR);
        put(0, 15, 20, DOOR);
        put(1, 15, 12, GUARD);
        redraw_map_current();
    }
    void TearDown() override {
        input = nullptr;
        delete state_;
        MapViewTest::TearDown();
    }
    static int cx(int c) { return VIEW_LEFT + c * 3 + 1; }
    static int cy(int r) { return VIEW_TOP + r * 3 + 1; }
    static std::vector<uint8_t> screen_pixels() {
        std::vector<uint8_t> v;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) v.push_back(uint8_t(at(x, y)));
        return v;
    }
    int pass() {
        state_->poll();
        if (!wants_event(*state_)) return 0;
        handle_event(*state_);
        return 1;
    }
    template <typename F>
    static int beeps(F f) {
        return count_beeps(f);
    }
    InputState* state_ = nullptr;
};

TEST_F(WalkCommand, F8WalksAndTurnsThenLeavesTheMapAndTheLevelAsTheyWere) {
    const std::vector<uint8_t> before = screen_pixels();
    std::vector<uint16_t> walls(lf->planes[0].cells, lf->planes[0].cells + PLANE_CELLS);
    const int x = cx(15), y = cy(25);
    // This key opens the view from the pass; the events after it must be queued beforehand,
    // because the view reads them itself before handle_event() returns.
    event(gfx::EV_KEY, x, y, 0, WALK_VIEW_KEY);
    // Inside the view: walking, turning by key and by mouse, a step aside, a click that
    // would edit on the map; then F8 again.
    event(gfx::EV_KEY, x, y, 0, gfx::KEY_UP + gfx::CURSOR_BLOCK);
    event(gfx::EV_KEY, x, y, 0, gfx::KEY_RIGHT + gfx::CURSOR_BLOCK);
    event(gfx::EV_KEY, x, y, 0, gfx::KEY_LEFT + gfx::CURSOR_BLOCK, gfx::SHIFT_ALT);
    event(gfx::EV_RIGHT_DOWN, x, y, gfx::BUTTON_RIGHT);
    event(gfx::EV_MOTION, x + 40, y, gfx::BUTTON_RIGHT);
    event(gfx::EV_RIGHT_UP, x + 40, y, 0);
    event(gfx::EV_LEFT_DOWN, x, y, gfx::BUTTON_LEFT);
    event(gfx::EV_LEFT_UP, x, y, 0);
    event(gfx::EV_KEY, x, y, 0, WALK_VIEW_KEY);
    EXPECT_EQ(beeps([&] { EXPECT_EQ(pass(), 1); }), 0);
    EXPECT_EQ(state_->kind(), 0) << "the closing key is not left for the rest of the pass";
    state_->poll();
    EXPECT_EQ(state_->kind(), 0) << "the view took every event up to its F8";
    EXPECT_EQ(screen_pixels(), before);
    EXPECT_EQ(std::vector<uint16_t>(lf->planes[0].cells, lf->planes[0].cells + PLANE_CELLS), walls);
    EXPECT_EQ(lf->level_state[0].modified, 0u);
    // The mouse may leave the map again.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gfx::mouse_get_limits(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 639);
}

TEST_F(WalkCommand, RefusedWithABeepOffTheMapWithoutOpenCellsOrWithoutAFile) {
    const std::vector<uint8_t> before = screen_pixels();
    // Past the map's end (the view at cell size 3 shows 139 columns).
    EXPECT_EQ(beeps([&] { EXPECT_EQ(run_walk_view(*state_, cx(130), cy(20)), 0); }), 1);
    EXPECT_EQ(beeps([&] { EXPECT_EQ(run_walk_view(*state_, 5, 5), 0); }), 1) << "off the map area";
    // The cells change without a redraw, so the screen comparison below still holds against the
    // first copy.
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c) put(0, c, r, WALL);
    EXPECT_EQ(beeps([&] { EXPECT_EQ(run_walk_view(*state_, cx(15), cy(20)), 0); }), 1) << "all walls";
    EXPECT_EQ(screen_pixels(), before);
    level_file.reset();
    lf = nullptr;
    EXPECT_EQ(beeps([&] { EXPECT_EQ(run_walk_view(*state_, cx(15), cy(20)), 0); }), 1) << "no file";
}

TEST(WalkStatus, TheLocationRowNamesTheCellAndTheDirection) {
    char text[64];
    walk_status_text(49, 55, "N", text, sizeof text);
    EXPECT_STREQ(text, "49,55 facing N");
    // Room for 8 leaves 7 characters and the closing null, and "127,0 f" is exactly 7.
    walk_status_text(127, 0, "SW", text, 8);
    EXPECT_STREQ(text, "127,0 f") << "cut to the room given";
}

}  // namespace
