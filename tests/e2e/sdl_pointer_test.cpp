// The real window under Xvfb driven by xdotool, as a person uses it: keys go where the
// pointer is at the key (after a click of the Edit tool on the map, one motion onto the
// pick list and PgDn scroll the list, and the map stays on its level); a play command put
// in plandex.conf while the editor runs is the one the next F9 starts.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/main_screen.h"
#include "harness.h"
// Last: it brings the X headers, whose macros (Bool, Status, None) must meet no other.
#include "xvfb.h"

namespace {

using namespace e2e;

class SdlPointer : public XvfbTest {};

constexpr int SIZE = 3, SCALE = 2;

// The window's pixels of a rectangle of the screen.
std::vector<uint32_t> area_pixels(Xlib& x, unsigned long w, const ScreenRect& r) {
    const std::vector<uint32_t> all = x.pixels(w, 640 * SCALE, 480 * SCALE);
    std::vector<uint32_t> out;
    if (all.empty()) return out;
    for (int y = r.y1 * SCALE; y <= r.y2 * SCALE; ++y)
        for (int sx = r.x1 * SCALE; sx <= r.x2 * SCALE; ++sx)
            out.push_back(all[size_t(y) * 640 * SCALE + sx]);
    return out;
}

TEST_F(SdlPointer, AKeyAfterAClickAndOneMotionGoesWhereThePointerWent) {
    Workspace ws;
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    const e2e::Run ref =
        ws.run("key 32\nkey 49\nshot title.png\nkey 32\nidle 3\nshot main.png\nclose\nkey 13\n");
    ASSERT_EQ(ref.status, 0) << ref.err;
    const RgbShot title = read_png(ws.path("title.png")), main = read_png(ws.path("main.png"));
    ASSERT_EQ(main.width, 640);

    Xlib x(display());
    ASSERT_TRUE(x.ok());
    Program p(ws.dir(), {PLANDEX_BIN}, sdl_settings({"PLANDEX_TRACE_DIALOGS=1"}));
    const unsigned long w = find_plandex_window();
    ASSERT_NE(w, 0u) << p.err();
    ASSERT_EQ(start_keys(p, x, w, SCALE, title, main), "");
    const auto move = [&](int sx, int sy) {
        shell("xdotool mousemove --window " + std::to_string(w) + " " + std::to_string(sx * SCALE) + " " +
              std::to_string(sy * SCALE));
    };
    const ScreenRect& m = layout.map_area;
    const ScreenRect& list = layout.pick_area;
    const int cx = m.x1 + 60 * SIZE + 1, cy = m.y1 + 60 * SIZE + 1;

    // The Edit tool, level 1 (PgUp over the map), a click on the map.
    move(cx, cy);
    press_keys(w, "e Prior");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shell("xdotool click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // One motion onto the list, then PgDn.
    move((list.x1 + list.x2) / 2, (list.y1 + list.y2) / 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<uint32_t> map_before = area_pixels(x, w, m), list_before = area_pixels(x, w, list);
    ASSERT_FALSE(map_before.empty());
    press_keys(w, "Next");
    EXPECT_TRUE(wait_until([&] { return area_pixels(x, w, list) != list_before; }, 10000))
        << "the list did not scroll";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(area_pixels(x, w, m) == map_before) << "the map changed: the key went to it";

    // Close without saving (the click changed the level).
    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(wait_until([&] { return p.err().find("Save Changes?") != std::string::npos; }, 30000))
        << p.err();
    press_keys(w, "alt+n");
    ASSERT_TRUE(
        wait_until([&] { return p.err().find("Do you really want to Quit?") != std::string::npos; }, 30000))
        << p.err();
    press_keys(w, "Return");
    ASSERT_TRUE(ends_soon(p, 30000)) << p.err();
    EXPECT_EQ(p.status, 0) << p.err();
}

// F9 with no play command says so; the command written into plandex.conf meanwhile, by
// another program, is what the next F9 starts.
TEST_F(SdlPointer, APlayCommandPutInWhileTheEditorRunsIsTheNextF9s) {
    Workspace ws;
    const e2e::Run ref =
        ws.run("key 32\nkey 49\nshot title.png\nkey 32\nidle 3\nshot main.png\nclose\nkey 13\n");
    ASSERT_EQ(ref.status, 0) << ref.err;
    const RgbShot title = read_png(ws.path("title.png")), main = read_png(ws.path("main.png"));
    ws.write("record.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/played.txt\"\n");
    std::filesystem::permissions(ws.path("record.sh"), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(ws.path(".config/plandex"));
    ws.write(".config/plandex/plandex.conf", "mode=1\n");

    Xlib x(display());
    ASSERT_TRUE(x.ok());
    Program p(ws.dir(), {PLANDEX_BIN}, sdl_settings({"PLANDEX_TRACE_DIALOGS=1"}));
    const unsigned long w = find_plandex_window();
    ASSERT_NE(w, 0u) << p.err();
    ASSERT_EQ(start_keys(p, x, w, SCALE, title, main), "");
    shell("xdotool mousemove --window " + std::to_string(w) + " 400 920");
    press_keys(w, "F9");
    ASSERT_TRUE(wait_until([&] { return p.err().find("No Play Command Set") != std::string::npos; }, 30000))
        << p.err();
    press_keys(w, "Return");
    // Another program puts the command in while the editor runs.
    ws.write(".config/plandex/plandex.conf",
             "mode=1\nplay_command=" + ws.path("record.sh") + " --level %l\n");
    press_keys(w, "F9");
    EXPECT_TRUE(wait_until([&] { return ws.exists("played.txt"); }, 30000)) << p.err();
    EXPECT_EQ(read_file(ws.path("played.txt")).rfind("--level\n0\n", 0), 0u)
        << read_file(ws.path("played.txt"));

    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(
        wait_until([&] { return p.err().find("Do you really want to Quit?") != std::string::npos; }, 30000))
        << p.err();
    press_keys(w, "Return");
    ASSERT_TRUE(ends_soon(p, 30000)) << p.err();
    EXPECT_EQ(p.status, 0) << p.err();
    EXPECT_NE(read_file(ws.path(".config/plandex/plandex.conf")).find("play_command="), std::string::npos)
        << "the command put in stays";
}

}  // namespace
