// The pick window over the 640 x 480 pick area (473, 27)-(639, 366) of a headless screen
// with the made-up 6 x 8 font, on small definition tables made here, and the events that
// reach it through one main-loop pass each.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "defs/definitions.h"
#include "gfx/key_codes.h"
#include "level/level_file.h"
#include "editor/tool_bar.h"
#include "pick/pick_window.h"
#include "ui/ui_fixture.h"

namespace pick_test {

using ui_test::kc;

constexpr int AREA_X1 = 473, AREA_Y1 = 27, AREA_X2 = 639, AREA_Y2 = 366;
constexpr int CW = 6, CH = 8;
constexpr int ROWS = 17;                            // (324 - 27) / 16 - 1
constexpr int SELECTION_Y1 = AREA_Y2 - 6 * CH + 8;  // 326
constexpr int WALL_CODES = 30;                      // codes 1..30
constexpr int DOOR = 5;                             // a wall code of kind MAPDOOR
constexpr int LONG_TEXT = 2;                        // its description is 26 long
constexpr const char* LONG_DESCRIPTION = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int OBJECT_CODES[] = {10, 11, 12, 13, 14};
constexpr int INFO_CODES[] = {3, 17, 18, 40};
constexpr int X_INSIDE = 550;          // a column over the list
constexpr int WALL_COLOUR_BASE = 100;  // wall code c is drawn in c + 100

inline void define(DefinitionEntry& e, int symbol, int colour, int kind, const std::string& text) {
    e.symbol = uint8_t(symbol);
    e.color = uint8_t(colour);
    e.symbol2 = 0;
    e.color2 = uint8_t(colour);
    e.mark = 0;
    e.kind = uint16_t(kind);
    std::snprintf(e.description, sizeof e.description, "%s", text.c_str());
    std::snprintf(e.name, sizeof e.name, "LUMP%d#", int(kind));
}

class PickTest : public ui_test::Screen {
protected:
    void SetUp() override {
        Screen::SetUp();
        reset_definitions();
        for (int c = 1; c <= WALL_CODES; ++c)
            define(map_definitions[c], 1, WALL_COLOUR_BASE + c, c == DOOR ? MAPDOOR : MAPWALL,
                   c == LONG_TEXT ? LONG_DESCRIPTION : "Wall " + std::to_string(c));
        map_definitions[DOOR].color2 = 51;
        for (int c : OBJECT_CODES)
            define(object_definitions[c], 3, 60, OBJSTATIC, "Object " + std::to_string(c));
        for (int c : INFO_CODES) define(info_definitions[c], 1, 70, LHVHEIGHT, "Info " + std::to_string(c));
        editor_mode = 0x41;
        ASSERT_EQ(create_pick_window(AREA_X1, AREA_Y1, AREA_X2, AREA_Y2, nullptr), 1);
        build_pick_lists();
    }
    void TearDown() override {
        destroy_pick_window();
        level_file.reset();
        reset_definitions();
        editor_mode = 0x41;
        Screen::TearDown();
    }

    // One main-loop pass of the pick window on the next event.
    void pass() {
        in().poll();
        if (pick_poll(in())) pick_event(in());
    }
    static int line_y(int n) { return AREA_Y1 + 16 * n + 8; }
    void over(int n) {
        move(X_INSIDE, line_y(n));
        pass();
    }
    void outside() {
        move(200, 200);
        pass();
    }
    void press_key(int k) {
        key(k);
        pass();
    }
    void key_over(int n, int k) {
        over(n);
        press_key(k);
    }
    void click_line(int button, int n) {
        const bool right = button == gfx::EV_RIGHT_DOWN;
        mouse(right ? gfx::EV_RIGHT_DOWN : gfx::EV_LEFT_DOWN, X_INSIDE, line_y(n),
              right ? gfx::BUTTON_RIGHT : gfx::BUTTON_LEFT);
        pass();
        mouse(right ? gfx::EV_RIGHT_UP : gfx::EV_LEFT_UP, X_INSIDE, line_y(n), 0);
        pass();
    }
    void right_click(int n) { click_line(gfx::EV_RIGHT_DOWN, n); }
    void left_click(int n) { click_line(gfx::EV_LEFT_DOWN, n); }

    // The left side of line n's selection frame (0 when none is drawn).
    static int frame_at(int n, int panel_y = AREA_Y1) {
        return at(AREA_X1 + 6, panel_y + (2 * n + 1) * CH + 4);
    }
    // Line n shows text in colour index `colour` (its 21-cell field starts at 5 cells in).
    bool line_text(int n, const std::string& s, int colour = 1, int panel_y = AREA_Y1) const {
        return text_at(AREA_X1 + 5 * CW, panel_y + (2 * n + 1) * CH, s, kc(colour), kc(0));
    }
    // A pixel inside line n's figure cell, (dx, dy) from the cell's corner.
    static int figure_at(int n, int dx, int dy, int panel_y = AREA_Y1) {
        return at(AREA_X1 + CH + dx, panel_y + (2 * n + 1) * CH + dy);
    }
    // Scrolls the shown list until position p is on the page and points at it.
    void point_at(int p) {
        while (p > current_pick_view().top + ROWS) key_over(0, gfx::KEY_DOWN);
        while (p < current_pick_view().top) key_over(0, gfx::KEY_UP);
        over(p - current_pick_view().top);
    }
    // Adds the full list's positions to the current plane's pick list with F6.
    void pick_positions(std::initializer_list<int> positions) {
        for (int p : positions) {
            point_at(p);
            press_key(gfx::KEY_F6);
        }
    }
    static PickView& full_view(int plane = 1) { return pick_window.lists.full_view[plane - 1]; }
    static PickView& pick_view(int plane = 1) { return pick_window.lists.pick_view[plane - 1]; }
    static int pick_code(int k, int plane = 1) { return pick_window.lists.pick[plane - 1][k].code; }
    int beeps_of(const std::function<void()>& f) {
        const std::string err = stderr_of(f);
        int n = 0;
        for (size_t at = err.find("tone 2000"); at != std::string::npos; at = err.find("tone 2000", at + 1))
            ++n;
        return n;
    }
};

}  // namespace pick_test
