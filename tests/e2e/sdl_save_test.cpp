// Saving in the real window: under Xvfb, a cell painted with the mouse, the File menu
// opened and closed, Ctrl+S, and the saved file holds the edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/paths.h"
#include "editor/main_screen.h"
// Last: it brings the X headers, whose macros (Bool, Status, None) must meet no other.
#include "xvfb.h"

namespace {

using e2e::Program;
using e2e::RgbShot;
using e2e::wait_until;

class SdlSave : public e2e::XvfbTest {
protected:
    void SetUp() override {
        kept_game_path_ = game_path;
        XvfbTest::SetUp();
    }
    void TearDown() override { game_path = kept_game_path_; }
    std::string kept_game_path_;
};

// Level 0's planes in game_path + name; false when the store cannot read them.
bool level_zero(const std::string& name, MapPlane* planes) {
    std::unique_ptr<LevelFile> lf = open_level_file(name);
    return lf && lf->is_open && load_level_planes(*lf, 0, planes);
}

TEST_F(SdlSave, FileMenuAfterAnEditThenCtrlSSavesTheEdit) {
    e2e::Workspace ws;
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    // Cell (20, 20) at the start's cell size of 3.
    const int cx = layout.map_area.x1 + 3 * 20 + 1, cy = layout.map_area.y1 + 3 * 20 + 1;
    const std::string at = std::to_string(cx) + " " + std::to_string(cy);

    // The same steps on the headless display give the pictures to wait for and the file
    // the save must write.
    const e2e::Run ref = ws.run(
        "key 32\nkey 49\nshot title.png\nkey 32\nidle 3\nshot main.png\n"
        "key 101\nclick left " +
        at +
        "\nidle 2\nshot edited.png\n"
        "key 289\nshot menu.png\nkey 27\nidle 2\nkey 19\nkey 13\nclose\nkey 13\n");
    ASSERT_EQ(ref.status, 0) << ref.err;
    ASSERT_TRUE(ws.exists("velkrin1.rtl")) << ref.err;
    const std::string reference = e2e::read_file(ws.path("velkrin1.rtl"));
    ws.remove("velkrin1.rtl");
    game_path = ws.dir() + "/";
    MapPlane original[PLANE_COUNT], saved[PLANE_COUNT];
    ASSERT_TRUE(level_zero("velkrin.rtl", original));
    const RgbShot title = e2e::read_png(ws.path("title.png")), main = e2e::read_png(ws.path("main.png")),
                  edited = e2e::read_png(ws.path("edited.png")), menu = e2e::read_png(ws.path("menu.png"));
    ASSERT_EQ(main.width, 640);
    ASSERT_EQ(menu.width, 640);
    ASSERT_NE(menu.rgb, edited.rgb) << "the File menu does not show in the reference";
    ASSERT_NE(edited.rgb, main.rgb) << "the click painted nothing in the reference";

    e2e::Xlib x(display());
    ASSERT_TRUE(x.ok());
    Program p(ws.dir(), {PLANDEX_BIN},
              e2e::sdl_settings({"PLANDEX_DISPLAY=sdl", "PLANDEX_SCALE=1", "PLANDEX_TRACE_DIALOGS=1"}));
    const unsigned long w = e2e::find_plandex_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    const std::string id = std::to_string(w);
    std::string why;
    // The map and the menu bar; the status rows follow the pointer, which differs.
    const auto shows = [&](const RgbShot& shot) {
        return wait_until(
            [&] {
                return e2e::window_shows(x, w, 1, shot, layout.map_area, &why) &&
                       e2e::window_shows(x, w, 1, shot, layout.menu_bar, &why);
            },
            30000);
    };

    ASSERT_EQ(start_keys(p, x, w, 1, title, main), "");

    // The Edit tool, and a click on the cell.
    e2e::press_keys(w, "e");
    e2e::shell("xdotool mousemove --window " + id + " " + std::to_string(cx - 3) + " " +
               std::to_string(cy - 3));
    e2e::shell("xdotool mousemove --window " + id + " " + at);
    e2e::shell("xdotool click 1");
    ASSERT_TRUE(shows(edited)) << "the click did not paint the cell: " << why;

    // The File menu opens over the map and Escape closes it again.
    e2e::press_keys(w, "alt+f");
    ASSERT_TRUE(shows(menu)) << "the File menu does not show: " << why;
    e2e::press_keys(w, "Escape");
    ASSERT_TRUE(shows(edited)) << "the File menu did not close: " << why;

    // Ctrl+S: the game's own file is saved as velkrin1.rtl, and says so.
    e2e::press_keys(w, "ctrl+s");
    ASSERT_TRUE(wait_until(
        [&] {
            return p.err().find("dialog " TITLE_MESSAGE " | File velkrin1.rtl Saved\n") != std::string::npos;
        },
        30000))
        << p.err();
    e2e::press_keys(w, "Return");
    ASSERT_TRUE(shows(edited)) << "the box did not go: " << why;

    // Closing the window asks to quit, nothing being unsaved.
    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(wait_until(
        [&] {
            return p.err().find("dialog " TITLE_QUESTION " | " TEXT_REALLY_QUIT "\n") != std::string::npos;
        },
        30000))
        << p.err();
    e2e::press_keys(w, "Return");
    ASSERT_TRUE(e2e::ends_soon(p, 30000)) << "still running after the quit; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0) << p.err();
    EXPECT_EQ(p.err().find(TEXT_SAVE_CHANGES), std::string::npos) << "the save left something unsaved";

    // The saved file is the one the same steps save headless, and holds the painted cell.
    ASSERT_TRUE(ws.exists("velkrin1.rtl")) << p.err();
    EXPECT_EQ(e2e::read_file(ws.path("velkrin1.rtl")), reference);
    ASSERT_TRUE(level_zero("velkrin1.rtl", saved));
    int differing = 0;
    for (int p_ = 0; p_ < PLANE_COUNT; ++p_)
        for (int i = 0; i < MAP_SIDE * MAP_SIDE; ++i)
            differing += saved[p_].cells[i] != original[p_].cells[i];
    EXPECT_EQ(differing, 1) << "one cell painted";
    EXPECT_NE(saved[0].cells[20 * MAP_SIDE + 20], original[0].cells[20 * MAP_SIDE + 20]);
}

}  // namespace
