// A region copied in one editor and pasted in a second through the desktop clipboard: two
// real SDL windows under Xvfb, driven by xdotool; the second editor's saved file is checked
// cell by cell.
#include <sys/wait.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "designed_texts.h"
#include "editor/main_screen.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
// Last: it brings the X headers, whose macros (Bool, Status, None) must meet no other.
#include "xvfb.h"

namespace {

using namespace e2e;

class SdlRegion : public XvfbTest {};

constexpr int SIZE = 3, SCALE = 2;

// A visible window titled Plandex other than `not_this`; 0 when none comes.
unsigned long plandex_window_besides(unsigned long not_this) {
    unsigned long found = 0;
    wait_until(
        [&] {
            std::istringstream ids(shell("xdotool search --onlyvisible --name '^Plandex$'"));
            for (std::string line; std::getline(ids, line);) {
                const unsigned long id = std::strtoul(line.c_str(), nullptr, 10);
                if (id && id != not_this) found = id;
            }
            return found != 0;
        },
        15000);
    return found;
}

TEST_F(SdlRegion, CopyInOneEditorPasteInAnother) {
    Workspace first, second;
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    const ScreenRect& m = layout.map_area;
    // The main screen as the headless display shows it: what the windows are awaited for.
    const e2e::Run ref =
        first.run("key 32\nkey 49\nshot title.png\nkey 32\nidle 3\nshot main.png\nclose\nkey 13\n");
    ASSERT_EQ(ref.status, 0) << ref.err;
    const RgbShot title = read_png(first.path("title.png")), main = read_png(first.path("main.png"));
    ASSERT_EQ(main.width, 640);

    Xlib x(display());
    ASSERT_TRUE(x.ok());
    const auto start = [&](Program& p, unsigned long other) {
        const unsigned long w = plandex_window_besides(other);
        EXPECT_NE(w, 0u) << "no window; stderr:\n" << p.err();
        if (!w) return w;
        const std::string why = start_keys(p, x, w, SCALE, title, main);
        EXPECT_EQ(why, "");
        return why.empty() ? w : 0;
    };
    const auto move = [&](unsigned long w, int sx, int sy) {
        shell("xdotool mousemove --window " + std::to_string(w) + " " + std::to_string(sx * SCALE) + " " +
              std::to_string(sy * SCALE));
    };
    const auto cell_x = [&](int c) { return m.x1 + c * SIZE + 1; };
    const auto cell_y = [&](int r) { return m.y1 + r * SIZE + 1; };

    // The first editor: the Select tool, a drag from (10, 12) to (20, 18), Ctrl+Insert.
    Program a(first.dir(), {PLANDEX_BIN}, sdl_settings({"PLANDEX_TRACE_DIALOGS=1"}));
    const unsigned long wa = start(a, 0);
    ASSERT_NE(wa, 0u);
    move(wa, cell_x(30), cell_y(30));
    press_keys(wa, "alt+t s");
    move(wa, cell_x(10), cell_y(12));
    shell("xdotool mousedown 1");
    move(wa, cell_x(15), cell_y(15));
    move(wa, cell_x(20), cell_y(18));
    shell("xdotool mouseup 1");
    press_keys(wa, "ctrl+Insert");

    // The second editor, on a file of its own: Shift+Insert over the map, a click at (40, 50).
    Program b(second.dir(), {PLANDEX_BIN}, sdl_settings({"PLANDEX_TRACE_DIALOGS=1"}));
    const unsigned long wb = start(b, wa);
    ASSERT_NE(wb, 0u);
    move(wb, cell_x(40), cell_y(50));
    press_keys(wb, "shift+Insert");
    move(wb, cell_x(41), cell_y(50));
    move(wb, cell_x(40), cell_y(50));
    shell("xdotool click 1");
    // " file save As " from the File menu, as "pasted.rtl".
    press_keys(wb, "alt+f a");
    ASSERT_TRUE(wait_until([&] { return b.err().find(TEXT_SAVE_AS_NAME) != std::string::npos; }, 30000))
        << b.err();
    press_keys(wb, "BackSpace");
    shell("xdotool type --delay 40 pasted.rtl");
    press_keys(wb, "Return");
    ASSERT_TRUE(wait_until([&] { return b.err().find("File pasted.rtl Saved") != std::string::npos; }, 30000))
        << b.err();
    press_keys(wb, "Return");

    // Both quit: nothing unsaved in either.
    for (auto [w, p] : {std::pair{wb, &b}, std::pair{wa, &a}}) {
        ASSERT_TRUE(x.close_window(w));
        ASSERT_TRUE(wait_until([&] { return p->err().find(TEXT_REALLY_QUIT) != std::string::npos; }, 30000))
            << p->err();
        press_keys(w, "Return");
        ASSERT_TRUE(ends_soon(*p, 30000)) << p->err();
        EXPECT_EQ(p->status, 0) << p->err();
    }
    EXPECT_EQ(a.err().find(TEXT_SAVE_CHANGES), std::string::npos) << "the copy changed nothing";

    const Planes source = level_planes(first, "velkrin.rtl");
    Planes want = level_planes(second, "velkrin.rtl");
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 11; ++c)
                want[p][(50 + r) * MAP_SIDE + 40 + c] = source[p][(12 + r) * MAP_SIDE + 10 + c];
    ASSERT_NE(want, level_planes(second, "velkrin.rtl")) << "the paste must change cells to be seen";
    const Planes got = level_planes(second, "pasted.rtl");
    int differ = 0;
    for (int p = 0; p < 3; ++p)
        for (size_t i = 0; i < PLANE_CELLS && got[p].size() == PLANE_CELLS; ++i)
            differ += want[p][i] != got[p][i];
    EXPECT_EQ(differ, 0) << "cells differ from the region pasted at (40, 50)";
    ASSERT_EQ(got[0].size(), PLANE_CELLS);
}

}  // namespace
