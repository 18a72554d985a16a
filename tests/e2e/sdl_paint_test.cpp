// Painting in the real SDL window under Xvfb: the editor started as the README's run
// command starts it (the data set copied into a folder, no argument, the SDL display), one
// stroke with the Edit tool driven by xdotool, the changed cells read back from the window.
#include <sys/wait.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "designed_texts.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "editor/main_screen.h"
// Last: it brings the X headers, whose macros (Bool, Status, None) must meet no other.
#include "xvfb.h"

namespace {

using namespace e2e;

class SdlPaint : public XvfbTest {};

// The close button asks "Save Changes?" (answered No), then whether to quit (Yes): the
// empty text once the program has ended, else which step did not come.
std::string close_without_saving(Xlib& x, unsigned long w, Program& p) {
    if (!x.close_window(w)) return "the window could not be closed";
    if (!wait_until([&] { return p.err().find(TEXT_SAVE_CHANGES) != std::string::npos; }, 30000))
        return "no save question; stderr:\n" + p.err();
    press_keys(w, "alt+n");
    if (!wait_until([&] { return p.err().find(TEXT_REALLY_QUIT) != std::string::npos; }, 30000))
        return "no quit question; stderr:\n" + p.err();
    press_keys(w, "Return");
    if (!ends_soon(p, 30000)) return "still running after the close; stderr:\n" + p.err();
    return "";
}

constexpr int SIZE = 3;  // the cell size at start

TEST_F(SdlPaint, OneStrokeOnLevelZeroShowsInTheWindow) {
    Workspace ws;
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    const ScreenRect& m = layout.map_area;

    // A run of open cells in level 0: nothing drawn there, so the stroke's wall shows.
    reset_definitions();
    ASSERT_EQ(read_definition_file(ws.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
    const Planes level = level_planes(ws, "velkrin.rtl");
    ASSERT_EQ(level[0].size(), PLANE_CELLS);
    const auto open = [&](int c, int r) {
        const int i = r * MAP_SIDE + c, wall = level[0][i];
        const bool floor = wall < MAP_DEFINITION_COUNT && map_definitions[wall].kind == MAPFLOOR &&
                           map_definitions[wall].mark == 0;
        return (wall == 0 || floor) && level[1][i] == 0 && level[2][i] == 0;
    };
    constexpr int LENGTH = 5;
    int first = -1, row = 30;
    for (; row < MAP_SIDE && first < 0; ++row)
        for (int c = 0; c + LENGTH <= MAP_SIDE && first < 0; ++c) {
            int n = 0;
            while (n < LENGTH && open(c + n, row)) ++n;
            if (n == LENGTH) first = c;
        }
    --row;
    reset_definitions();
    ASSERT_GE(first, 0) << "no open run of cells in level 0";

    // What the headless display shows for the same stroke: the reference for the window.
    const auto cell_x = [&](int c) { return m.x1 + c * SIZE + 1; };
    const int cell_y = m.y1 + row * SIZE + 1;
    std::string stroke = "press left " + std::to_string(cell_x(first)) + " " + std::to_string(cell_y) + "\n";
    for (int i = 1; i < LENGTH; ++i)
        stroke += "move " + std::to_string(cell_x(first + i)) + " " + std::to_string(cell_y) + "\n";
    stroke +=
        "release left " + std::to_string(cell_x(first + LENGTH - 1)) + " " + std::to_string(cell_y) + "\n";
    const e2e::Run ref = ws.run(
        "key 32\nkey 49\nshot title.png\nkey 32\nidle 3\nshot main.png\nkey 101\nidle 2\nshot edit.png\n" +
        stroke + "idle 2\nshot painted.png\nclose\nkey 305\nkey 13\n");
    ASSERT_EQ(ref.status, 0) << ref.err;
    const RgbShot title = read_png(ws.path("title.png")), main = read_png(ws.path("main.png")),
                  edit = read_png(ws.path("edit.png")), painted = read_png(ws.path("painted.png"));
    ASSERT_EQ(painted.width, 640);
    // The stroke's cells, and only they, look different once painted.
    const auto cell_differs = [&](int c, int r) {
        for (int y = m.y1 + r * SIZE; y < m.y1 + (r + 1) * SIZE; ++y)
            for (int x = m.x1 + c * SIZE; x < m.x1 + (c + 1) * SIZE; ++x)
                if (main.rgb[size_t(y) * 640 + x] != painted.rgb[size_t(y) * 640 + x]) return true;
        return false;
    };
    int changed = 0;
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c)
            if (cell_differs(c, r)) {
                ++changed;
                EXPECT_TRUE(r == row && c >= first && c < first + LENGTH) << "cell " << c << "," << r;
            }
    ASSERT_EQ(changed, LENGTH);

    // The real window, as a person starts it and paints.
    Xlib x(display());
    ASSERT_TRUE(x.ok());
    // No display or scale setting: the window, scaled to fit the 1280 x 1024 screen,
    // shows every screen pixel as 2 x 2. Only the dialogs are traced, to answer them.
    constexpr int scale = 2;
    Program p(ws.dir(), {PLANDEX_BIN}, sdl_settings({"PLANDEX_TRACE_DIALOGS=1"}));
    const unsigned long w = find_plandex_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    const std::string id = std::to_string(w);
    ASSERT_EQ(start_keys(p, x, w, scale, title, main), "");
    std::string why;

    // Over the picture box, then "e": the Edit tool, its button pressed on the tool bar.
    const ScreenRect box = layout.picture_box;
    const auto move = [&](int sx, int sy) {
        shell("xdotool mousemove --window " + id + " " + std::to_string(sx * scale) + " " +
              std::to_string(sy * scale));
    };
    move((box.x1 + box.x2) / 2 - 2, (box.y1 + box.y2) / 2 - 2);
    move((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    press_keys(w, "e");
    ASSERT_TRUE(wait_until([&] { return window_shows(x, w, scale, edit, layout.tool_bar, &why); }, 30000))
        << "the Edit tool was not chosen: " << why;

    // The stroke: the left button down on the first cell, one move a cell, up on the last.
    // Each cell is awaited before the next move: the kit merges motion that queues up
    // behind a busy editor into one step, which a hand moving that fast would skip anyway.
    const auto painted_shows = [&](int c) {
        const ScreenRect r{m.x1 + c * SIZE, m.y1 + row * SIZE, m.x1 + c * SIZE + SIZE - 1,
                           m.y1 + row * SIZE + SIZE - 1};
        return wait_until([&] { return window_shows(x, w, scale, painted, r, &why); }, 30000);
    };
    move(cell_x(first), cell_y);
    shell("xdotool mousedown 1");
    EXPECT_TRUE(painted_shows(first)) << "the press: " << why;
    for (int i = 1; i < LENGTH; ++i) {
        move(cell_x(first + i), cell_y);
        EXPECT_TRUE(painted_shows(first + i)) << "step " << i << ": " << why;
    }
    shell("xdotool mouseup 1");
    // A move with no button frees the pointer; then away from the map.
    move(cell_x(first + LENGTH - 1), cell_y);
    move((box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2);
    EXPECT_TRUE(wait_until([&] { return window_shows(x, w, scale, painted, layout.map_area, &why); }, 30000))
        << "the window does not show the stroke's cells as painted: " << why;

    // The close button asks "Save Changes?" first (No), then whether to quit (Yes).
    ASSERT_EQ(close_without_saving(x, w, p), "");
    EXPECT_EQ(p.status, 0) << p.err();
}

// The window is sent only the rectangles that change; what it shows stays what the
// headless display holds through an edit, scrolls, zooms, a menu, a dialog, a resize to a
// letterbox at another scale and back, and edits and scrolls after the resizes.
TEST_F(SdlPaint, WindowUpdatesOfChangedRectanglesShowWhatTheHeadlessScreenHolds) {
    Workspace ws;
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    const ScreenRect& m = layout.map_area;
    // A cell at the start's size of 3, and one at size 5 after two zoom steps.
    const int ax = m.x1 + 20 * SIZE + 1, ay = m.y1 + 20 * SIZE + 1;
    const int bx = m.x1 + 12 * 5 + 2, by = m.y1 + 14 * 5 + 2;
    const auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };

    // The steps headless, a shot after each: the pictures the window must show.
    struct Step {
        const char* shot;
        std::string script;  // for the headless display
        std::function<void(unsigned long)> act;
    };
    const e2e::Run ref = ws.run(
        "key 32\nkey 49\nshot title.png\nkey 32\nidle 3\nshot main.png\nkey 101\nclick left " + at(ax, ay) +
        "\nidle 2\nshot edited.png\nkey 333\nkey 333\nkey 333\nidle 2\nshot "
        "scrolled.png\nkey 61\nkey 61\nidle 2\nshot zoomed.png\nkey 289\nidle 1\nshot "
        "menu.png\nkey 27\nidle 2\nkey 19\nidle 1\nshot dialog.png\nkey 13\nidle 2\nshot "
        "saved.png\nclick left " +
        at(bx, by) +
        "\nidle 2\nshot edited2.png\nkey 336\nkey 336\nidle 2\nshot scrolled2.png\nclose\nkey "
        "305\nkey 13\n");
    ASSERT_EQ(ref.status, 0) << ref.err;
    std::map<std::string, RgbShot> shot;
    for (const char* name : {"title", "main", "edited", "scrolled", "zoomed", "menu", "dialog", "saved",
                             "edited2", "scrolled2"}) {
        shot[name] = read_png(ws.path(std::string(name) + ".png"));
        ASSERT_EQ(shot[name].width, 640) << name;
    }
    // Each step changes the picture, or the window could pass by showing the last one.
    const char* order[] = {"main", "edited", "scrolled", "zoomed", "menu", "dialog", "edited2", "scrolled2"};
    for (size_t i = 1; i < std::size(order); ++i)
        ASSERT_NE(shot[order[i]].rgb, shot[order[i - 1]].rgb) << order[i] << " looks like " << order[i - 1];
    ws.remove("velkrin1.rtl");

    Xlib x(display());
    ASSERT_TRUE(x.ok());
    Program p(ws.dir(), {PLANDEX_BIN}, sdl_settings({"PLANDEX_TRACE_DIALOGS=1", "PLANDEX_TRACE_PRESENTS=1"}));
    const unsigned long w = find_plandex_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    const std::string id = std::to_string(w);
    int scale = 2, ox = 0, oy = 0;
    ASSERT_EQ(start_keys(p, x, w, scale, shot["title"], shot["main"]), "");
    std::string why;
    // The map, the menu bar and the tool bar; the status rows follow the pointer, which
    // differs.
    const auto shows = [&](const char* name) {
        const RgbShot& s = shot[name];
        return wait_until(
            [&] {
                return window_shows(x, w, scale, s, m, &why, ox, oy) &&
                       window_shows(x, w, scale, s, layout.menu_bar, &why, ox, oy) &&
                       window_shows(x, w, scale, s, layout.tool_bar, &why, ox, oy);
            },
            30000);
    };
    const auto click = [&](int sx, int sy) {
        shell("xdotool mousemove --window " + id + " " + at(ox + sx * scale - 2, oy + sy * scale - 2));
        shell("xdotool mousemove --window " + id + " " + at(ox + sx * scale, oy + sy * scale));
        shell("xdotool click 1");
    };
    const auto resize = [&](int ww, int wh) {
        shell("xdotool windowsize " + id + " " + at(ww, wh));
        return wait_until(
            [&] {
                return shell("xdotool getwindowgeometry " + id)
                           .find(std::to_string(ww) + "x" + std::to_string(wh)) != std::string::npos;
            },
            30000);
    };

    press_keys(w, "e");
    click(ax, ay);
    ASSERT_TRUE(shows("edited")) << "the edit: " << why;
    press_keys(w, "Right Right Right");
    ASSERT_TRUE(shows("scrolled")) << "the scroll: " << why;
    press_keys(w, "equal equal");
    ASSERT_TRUE(shows("zoomed")) << "the zoom: " << why;
    press_keys(w, "alt+f");
    ASSERT_TRUE(shows("menu")) << "the File menu: " << why;
    press_keys(w, "Escape");
    ASSERT_TRUE(shows("zoomed")) << "the menu closed: " << why;
    press_keys(w, "ctrl+s");
    ASSERT_TRUE(wait_until([&] { return p.err().find("Saved\n") != std::string::npos; }, 30000)) << p.err();
    ASSERT_TRUE(shows("dialog")) << "the message box: " << why;
    press_keys(w, "Return");
    ASSERT_TRUE(shows("saved")) << "the box closed: " << why;

    // 1000 x 800 holds the screen once, in the middle with black bars: a new scale and a
    // letterbox, the window's surface made anew.
    ASSERT_TRUE(resize(1000, 800)) << shell("xdotool getwindowgeometry " + id);
    scale = 1;
    ox = (1000 - 640) / 2;
    oy = (800 - 480) / 2;
    ASSERT_TRUE(shows("saved")) << "after the resize: " << why;
    for (const auto& [px, py] :
         {std::pair{0, 0}, {999, 799}, {ox - 1, oy}, {ox + 640, oy + 479}, {500, oy - 1}})
        EXPECT_EQ(x.pixel(w, px, py), 0u) << "the bar at " << px << "," << py;
    click(bx, by);
    ASSERT_TRUE(shows("edited2")) << "the edit in the letterbox: " << why;

    // Back to twice the screen, filling the window: everything shows again at the new scale.
    ASSERT_TRUE(resize(1280, 960)) << shell("xdotool getwindowgeometry " + id);
    scale = 2;
    ox = oy = 0;
    ASSERT_TRUE(shows("edited2")) << "after the second resize: " << why;
    press_keys(w, "Down Down");
    ASSERT_TRUE(shows("scrolled2")) << "the scroll after the resizes: " << why;

    ASSERT_EQ(close_without_saving(x, w, p), "");
    EXPECT_EQ(p.status, 0) << p.err();

    // Most updates sent rectangles, and those held far less than the whole window each.
    const std::string err = p.err();
    const size_t told = err.find("window updates: ");
    ASSERT_NE(told, std::string::npos) << err;
    unsigned long long whole = 0, partial = 0, pixels = 0;
    ASSERT_EQ(
        std::sscanf(err.c_str() + told, "window updates: %llu whole, %llu of rectangles holding %llu pixels",
                    &whole, &partial, &pixels),
        3)
        << err.substr(told);
    EXPECT_GT(partial, whole) << err.substr(told);
    EXPECT_LT(pixels / std::max(partial, 1ull), 1280ull * 960 / 4) << err.substr(told);
}

}  // namespace
