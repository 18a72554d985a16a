// What the kit does for the desktop: the wheel as the one-step keys, the close request
// ending a wait for a key, the window title, the choice of display, and the fatal report's
// wait.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "gfx/event.h"
#include "gfx/event_script.h"
#include "gfx/key_codes.h"
#include "gfx/mode.h"
#include "gfx/text_screen.h"

namespace {

using namespace gfx;

std::vector<int> queued_keys() {
    std::vector<int> keys;
    for (;;) {
        Event ev;
        next_event(&ev, EV_ANY | EV_NOWAIT);
        if (ev.flags == 0) return keys;
        if (ev.flags == EV_KEY) keys.push_back(ev.key);
    }
}

TEST(Wheel, EachNotchIsTheOneStepKeyOnlyInGraphicsModeWithTheMouse) {
    ASSERT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 256), 1);
    event_init();
    mouse_init();
    mouse_warp(100, 50);
    const int up = KEY_UP + CURSOR_BLOCK, down = KEY_DOWN + CURSOR_BLOCK;
    const struct {
        int steps;
        std::vector<int> keys;
    } cases[] = {
        {1, {up}}, {-1, {down}}, {3, {up, up, up}}, {0, {}}, {-40, std::vector<int>(10, down)},
    };
    for (const auto& c : cases) {
        wheel_turned(c.steps);
        EXPECT_EQ(queued_keys(), c.keys) << c.steps;
    }
    wheel_turned(1);
    Event ev;
    next_event(&ev, EV_ANY | EV_NOWAIT);
    EXPECT_EQ(ev.x, 100) << "at the pointer";
    EXPECT_EQ(ev.y, 50);

    mouse_uninit();
    wheel_turned(2);
    EXPECT_EQ(queued_keys(), std::vector<int>{}) << "without the mouse";
    ASSERT_EQ(set_mode(MODE_TEXT), 1);
    mouse_init();
    wheel_turned(2);
    EXPECT_EQ(queued_keys(), std::vector<int>{}) << "in text mode, where a key would answer a screen";
    mouse_uninit();
    event_uninit();
}

TEST(Wheel, TheEventScriptTurnsIt) {
    std::vector<ScriptCommand> cmds;
    int line = 0;
    std::string why;
    ASSERT_TRUE(parse_event_script("wheel -2\nwheel 0x1\n", &cmds, &line, &why)) << why;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].op, ScriptOp::Wheel);
    EXPECT_EQ(cmds[0].value, -2);
    EXPECT_EQ(cmds[1].value, 1);
    EXPECT_FALSE(parse_event_script("wheel\n", &cmds, &line, &why));
    EXPECT_EQ(why, "wheel needs one number");
}

TEST(CloseRequest, EndsAWaitForAKeyInGraphicsModeAsEscapeAndStaysPending) {
    ASSERT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 256), 1);
    event_init();
    request_quit();
    EXPECT_EQ(text_read_key(), KEY_ESCAPE);
    EXPECT_TRUE(take_quit_request()) << "left for the editor's own quit";
    EXPECT_FALSE(take_quit_request());
    event_uninit();
}

TEST(WindowTitle, IsKeptAndStartsAsPlandex) {
    EXPECT_EQ(window_title(), "Plandex");
    set_window_title("Plandex - mine.rtl *");
    EXPECT_EQ(window_title(), "Plandex - mine.rtl *");
    set_window_title("Plandex");
    EXPECT_EQ(window_title(), "Plandex");
}

TEST(DisplayChoice, IsRefusedWithAReasonForADisplayTheProgramLacks) {
    // This program does not install the window display (gfx/sdl/sdl_display.h), as the
    // level tool does not: asking for it opens nothing and says why.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"sdl", "this program has no window display: run it with PLANDEX_DISPLAY=headless"},
        {"", "this program has no window display"},  // the default is the window
        {"window", "PLANDEX_DISPLAY must be \"sdl\" or \"headless\", not \"window\""},
    };
    for (const auto& c : cases) {
        setenv("PLANDEX_DISPLAY", c.name, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(open_display(), 0) << c.name;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.reason), std::string::npos) << c.name;
    }
    unsetenv("PLANDEX_DISPLAY");
}

TEST(FatalWait, NobodyWatchesWithoutAWindowSoItReturnsAtOnce) {
    // No display is open here, as on the headless one: the wait neither blocks nor takes
    // the key that is waiting.
    ASSERT_EQ(set_mode(MODE_TEXT), 1);
    event_init();
    Event key;
    key.flags = EV_KEY;
    key.key = 'q';
    push_event(key);
    wait_until_dismissed();
    EXPECT_EQ(queued_keys(), std::vector<int>{'q'});
    event_uninit();
}

}  // namespace
