// The real window under a window manager that keeps Alt+click for itself (openbox moves
// windows with it): the middle button shows a cell's code alone, as Alt+click would.
#include <gtest/gtest.h>

#include <string>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "editor/main_screen.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
// Last: it brings the X headers, whose macros (Bool, Status, None) must meet no other.
#include "xvfb.h"

namespace {

using namespace e2e;

class SdlWindowManager : public XvfbTest {};

TEST_F(SdlWindowManager, AMiddleClickShowsASingleCodeWhereAltClickIsTheManagers) {
    if (!on_path("openbox") || !on_path("xprop"))
        GTEST_SKIP() << "openbox or xprop is not installed (scripts/setup --tests installs them)";
    Workspace ws;
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    const ScreenRect& m = layout.map_area;

    // A wall cell of level 0: its code alone differs from the whole map.
    reset_definitions();
    ASSERT_EQ(read_definition_file(ws.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
    const Planes level = level_planes(ws, "velkrin.rtl");
    ASSERT_EQ(level[0].size(), PLANE_CELLS);
    int column = -1, row = -1;
    for (int i = 20 * MAP_SIDE; i < int(PLANE_CELLS) && column < 0; ++i) {
        const int wall = level[0][i];
        if (wall > 0 && wall < MAP_DEFINITION_COUNT && map_definitions[wall].kind == MAPWALL) {
            column = i % MAP_SIDE;
            row = i / MAP_SIDE;
        }
    }
    reset_definitions();
    ASSERT_GE(column, 0);
    const int sx = m.x1 + column * 3 + 1, sy = m.y1 + row * 3 + 1;

    // The headless reference: the main screen, then after the middle click.
    const e2e::Run ref = ws.run("idle 3\nshot main.png\nclick middle " + std::to_string(sx) + " " +
                                    std::to_string(sy) + "\nidle 2\nshot single.png\nclose\nkey 13\n",
                                {"--mode", "1"});
    ASSERT_EQ(ref.status, 0) << ref.err;
    const RgbShot main = read_png(ws.path("main.png")), single = read_png(ws.path("single.png"));
    ASSERT_EQ(single.width, 640);
    ASSERT_NE(main.rgb, single.rgb) << "the code alone looks other than the whole map";
    std::string why;

    Xlib x(display());
    ASSERT_TRUE(x.ok());
    // Scale 1: the managed window with its frame fits the screen, so the manager leaves its size.
    constexpr int scale = 1;
    Program p(ws.dir(), {PLANDEX_BIN, "--mode", "1"}, sdl_settings({"PLANDEX_SCALE=1"}));
    // The file is open at once, so the title soon names it.
    unsigned long w = 0;
    wait_until(
        [&] {
            w = std::strtoul(shell("xdotool search --onlyvisible --name '^Plandex'").c_str(), nullptr, 10);
            return w != 0;
        },
        15000);
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    const std::string id = std::to_string(w);
    // The manager starts once the window is up and takes it over: a window that asks to be
    // mapped while the manager is still starting can be lost between the two.
    Program wm(ws.dir(), {"/usr/bin/openbox"}, {});
    ASSERT_TRUE(wait_until(
        [&] { return shell("xprop -id " + id + " _NET_FRAME_EXTENTS").find(" = ") != std::string::npos; },
        15000))
        << "openbox did not take the window over";
    ASSERT_TRUE(wait_until([&] { return window_shows(x, w, scale, main, m, &why); }, 30000))
        << "the main screen did not come: " << why;
    shell("xdotool mousemove --window " + id + " " + std::to_string(sx * scale) + " " +
          std::to_string(sy * scale));
    shell("xdotool click 2");
    EXPECT_TRUE(wait_until([&] { return window_shows(x, w, scale, single, m, &why); }, 30000))
        << "the window does not show the code alone: " << why;
}

}  // namespace
