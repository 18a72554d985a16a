// The event queue, the mouse and the event script reader.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/event.h"
#include "gfx/event_script.h"
#include "gfx/kit_state.h"
#include "gfx/mode.h"
#include "not_a_file.h"
#include "temp_dir.h"
#include "kit_queries.h"

namespace {

using namespace gfx;

// Exercises the kit's input side: the queue behind next_event, the pointer and its limits, cursor
// hiding, and event scripts from their text to the events they cause. The tests share one kit
// state, so those on the queue or the pointer call event_init or mouse_init before they use it.
// Script text goes through parse_event_script into ScriptCommand values; the last test takes a
// script file through open_display instead, after which next_event hands out its events one poll
// at a time.
TEST(EventQueue, NothingPendingGivesKindZeroWithThePosition) {
    ASSERT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 256), 1);
    event_init();
    mouse_init();
    mouse_warp(30, 40);
    Event ev;
    // Preset to 99 so that a next_event that left flags unwritten fails the check for 0.
    ev.flags = 99;
    next_event(&ev, EV_ANY | EV_NOWAIT);
    EXPECT_EQ(ev.flags, 0);
    EXPECT_EQ(ev.x, 30);
    EXPECT_EQ(ev.y, 40);
    EXPECT_EQ(last_poll_passes(), 1) << "a display without real time never sleeps a pass away";

    Event key;
    key.flags = EV_KEY;
    key.key = 316;
    Event motion;
    motion.flags = EV_MOTION;
    push_event(motion);
    push_event(key);
    next_event(&ev, EV_KEY | EV_NOWAIT);  // motion is not asked for: skipped
    EXPECT_EQ(ev.flags, EV_KEY);
    EXPECT_EQ(ev.key, 316);
    event_uninit();
}

TEST(Mouse, LimitsKeepThePointerInside) {
    ASSERT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 256), 1);
    mouse_init();
    int cx, cy;
    mouse_position(&cx, &cy);
    EXPECT_EQ(cx, 320) << "the pointer starts in the middle of the screen";
    EXPECT_EQ(cy, 240);
    // The warp comes before the limits, so setting them must itself pull the pointer in: each axis
    // is cut on its own, 600 to 100 and 400 to 200.
    mouse_warp(600, 400);
    mouse_set_limits(10, 20, 100, 200);
    int x, y;
    mouse_position(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    mouse_warp(0, 0);
    mouse_position(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    mouse_init();
    mouse_warp(639, 479);
    mouse_position(&x, &y);
    EXPECT_EQ(x, 639);
}

// The map keeps the pointer while an edit's button is held; the release itself ends that,
// so the motion after it is seen where it goes, not on the map's edge.
TEST(Mouse, AConfinementWhileHeldEndsAtTheReleaseOfTheLastButton) {
    ASSERT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 256), 1);
    mouse_init();
    const auto at = [](int x, int y) {
        mouse_warp(x, y);
        int px, py;
        mouse_position(&px, &py);
        return std::to_string(px) + "," + std::to_string(py);
    };
    // Buttons are set straight in the kit's state here; a release takes effect on the confinement
    // through the mouse_buttons_changed call that follows it.
    kit().buttons = 0;
    mouse_confine_while_held(10, 20, 100, 200);
    EXPECT_EQ(at(600, 400), "600,400") << "let go already: nothing to keep it in";
    kit().buttons = BUTTON_LEFT;
    mouse_confine_while_held(10, 20, 100, 200);
    EXPECT_EQ(at(600, 400), "100,200");
    // The confinement began with the left button alone. Pressing the right one and letting the
    // left go leaves buttons nonzero, so it holds until the right goes too.
    kit().buttons = BUTTON_LEFT | BUTTON_RIGHT;
    mouse_buttons_changed();
    kit().buttons = BUTTON_RIGHT;
    mouse_buttons_changed();
    EXPECT_EQ(at(600, 400), "100,200") << "a button is still held";
    kit().buttons = 0;
    mouse_buttons_changed();
    EXPECT_EQ(at(600, 400), "600,400") << "the limits before are back";
    int x1, y1, x2, y2;
    mouse_get_limits(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x2, 639);
    EXPECT_EQ(y2, 479);
    // Limits set while it holds replace it: the release puts nothing back.
    kit().buttons = BUTTON_LEFT;
    mouse_confine_while_held(10, 20, 100, 200);
    // New limits end the confinement and drop the saved ones, so after the release 600,400 is cut
    // to 300,300 and not let through.
    mouse_set_limits(0, 0, 300, 300);
    kit().buttons = 0;
    mouse_buttons_changed();
    EXPECT_EQ(at(600, 400), "300,300");
    mouse_init();
}

TEST(Cursors, HideNestsAndBuildChecksTheSize) {
    mouse_init();
    EXPECT_TRUE(cursor_visible());
    hide_cursor();
    hide_cursor();
    show_cursor();
    EXPECT_FALSE(cursor_visible());
    show_cursor();
    EXPECT_TRUE(cursor_visible());
    show_cursor();  // an extra show does not make a later hide ineffective
    hide_cursor();
    EXPECT_FALSE(cursor_visible());
    show_cursor();
    // The same bytes serve both calls: 17 by 17 gives null, 16 by 16 gives a cursor that the
    // caller owns and deletes.
    const uint8_t pixels[17 * 17] = {1};
    const int colours[1] = {5};
    EXPECT_EQ(build_cursor(pixels, 17, 17, 17, 0, 0, colours, 1), nullptr);
    Cursor* c = build_cursor(pixels, 16, 16, 16, 3, 4, colours, 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->hot_x, 3);
    delete c;
}

TEST(EventScript, ReadsEveryCommand) {
    const char* text =
        "# a comment\n"
        "key 316\n"
        "key 0x11F   # Alt+S\n"
        "key 0316\n"
        "type a #b\n"
        "shift 0x04\n"
        "move 10 20\n"
        "press left 1 2\n"
        "release right 3 4\n"
        "click middle 5 6\n"
        "\n"
        "idle 7\n"
        "\f\v\n"
        "\r\r\n"
        "shot out.pgm\n"
        "close\n";
    std::vector<ScriptCommand> cmds;
    int line = 0;
    std::string why;
    ASSERT_TRUE(parse_event_script(text, &cmds, &line, &why)) << line << why;
    ASSERT_EQ(cmds.size(), 12u);
    EXPECT_EQ(cmds[0].value, 316);
    EXPECT_EQ(cmds[1].value, 0x11f);
    EXPECT_EQ(cmds[2].value, 316) << "a leading zero is still decimal";
    // Removes the key 0316 entry, so the indexes below run one lower than in the script: type
    // moves from 3 to 2 and close from 11 to 10.
    cmds.erase(cmds.begin() + 2);
    EXPECT_EQ(cmds[2].op, ScriptOp::Type);
    // A # inside the text of type is kept, while the one after key 0x11F starts a comment.
    EXPECT_EQ(cmds[2].text, "a #b");
    EXPECT_EQ(cmds[3].value, 4);
    EXPECT_EQ(cmds[4].x, 10);
    EXPECT_EQ(cmds[5].value, BUTTON_LEFT);
    EXPECT_EQ(cmds[6].value, BUTTON_RIGHT);
    EXPECT_EQ(cmds[7].op, ScriptOp::Click);
    EXPECT_EQ(cmds[8].value, 7);
    EXPECT_EQ(cmds[9].text, "out.pgm");
    EXPECT_EQ(cmds[10].op, ScriptOp::Close);
    EXPECT_EQ(cmds[10].line, 16) << "lines of white space only are blank lines";

    cmds.clear();
    // 08 is no valid octal number, so reading it as 8 shows decimal; the minus stands before the
    // hex prefix, and -0x10 gives -16.
    ASSERT_TRUE(parse_event_script("move 08 -0x10\n", &cmds, &line, &why)) << why;
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].x, 8);
    EXPECT_EQ(cmds[0].y, -16);
}

TEST(EventScript, BadLinesNameTheirNumber) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"key\n", 1},         {"key 12x\n", 1}, {"close\nmove 1\n", 2}, {"press up 1 2\n", 1},
        {"\n\nidle -1\n", 3}, {"jump 1\n", 1},  {"shot\n", 1},          {"key 99999999999\n", 1},
        {"key 0x\n", 1},      {"key 1f\n", 1},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        int line = 0;
        std::string why;
        EXPECT_FALSE(parse_event_script(c.text, &cmds, &line, &why)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_FALSE(why.empty());
    }
}

TEST(EventScript, AFileThatCannotBeReadSaysWhy) {
    // Opening a named pipe for reading blocks while nobody writes to it, so a reader that did not
    // check the kind of file first would hang the test here.
    HangGuard guard;
    const TempDir scratch("scripts");
    const std::string dir = scratch.str();
    ASSERT_FALSE(dir.empty());
    ASSERT_TRUE(make_not_a_file(dir + "/pipe", NotAFile::Pipe));
    ASSERT_TRUE(make_not_a_file(dir + "/dir", NotAFile::Directory));
    const struct {
        std::string name;
        std::string says;
    } cases[] = {
        {dir + "/pipe", "/pipe: opening: it is a named pipe, not a regular file"},
        {dir + "/dir", "/dir: opening: it is a directory, not a file"},
        {dir + "/none", "/none: opening: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> cmds;
        std::string why;
        EXPECT_FALSE(load_event_script(c.name, &cmds, &why));
        EXPECT_EQ(why, "cannot read the event script " + dir + c.says);
        EXPECT_TRUE(cmds.empty());
    }
    // A script written on DOS reads the same; a bad line names its number.
    std::ofstream(dir + "/dos", std::ios::binary) << "key 32\r\ntype a b\r\nclose\r\n";
    std::vector<ScriptCommand> cmds;
    std::string why;
    ASSERT_TRUE(load_event_script(dir + "/dos", &cmds, &why)) << why;
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[1].text, "a b");
    std::ofstream(dir + "/bad", std::ios::binary) << "key 32\nkey x\n";
    EXPECT_FALSE(load_event_script(dir + "/bad", &cmds, &why));
    EXPECT_EQ(why.rfind("event script line 2: ", 0), 0u) << why;
}

}  // namespace

namespace {

// The headless display run on a script, as the real program runs it.
TEST(HeadlessDisplay, ScriptGivesOneEventPerPollAndIdlePollsFindNothing) {
    using namespace gfx;
    // mkstemp replaces the six X in place, so the name must be a writable array; it then names the
    // script, and the shot's name is built from it.
    char name[] = "/tmp/plandex_events_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const std::string shot = std::string(name) + ".pgm";
    const std::string script =
        "idle 3\nshift 0x04\nkey 65\nmove 7 8\nshot " + shot + "\nclick right 9 10\ntype ab\nclose\nkey 66\n";
    ASSERT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    close(fd);
    setenv("PLANDEX_DISPLAY", "headless", 1);
    setenv("PLANDEX_EVENTS", name, 1);
    ASSERT_EQ(open_display(), 1);
    ASSERT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 256), 1);
    event_init();
    mouse_init();
    const auto poll = [] {
        Event ev;
        next_event(&ev, EV_ANY | EV_NOWAIT);
        return ev;
    };
    // idle 3 makes three polls find nothing. The shift line takes no poll of its own: the fourth
    // poll gives key 65 with Ctrl already set.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(poll().flags, 0) << "idle poll " << i;
    Event ev = poll();
    EXPECT_EQ(ev.flags, EV_KEY);
    EXPECT_EQ(ev.key, 65);
    EXPECT_EQ(ev.shift_state, SHIFT_CTRL);
    ev = poll();
    EXPECT_EQ(ev.flags, EV_MOTION);
    EXPECT_EQ(ev.x, 7);
    EXPECT_EQ(ev.y, 8);
    // The shot is taken when the script reaches it, before the click's events.
    const struct {
        // click right 9 10 is spread over three polls: a move to the place with no button, the
        // press with the right button down, the release with none.
        int flags, buttons;
    } click[] = {{EV_MOTION, 0}, {EV_RIGHT_DOWN, BUTTON_RIGHT}, {EV_RIGHT_UP, 0}};
    for (const auto& c : click) {
        ev = poll();
        EXPECT_EQ(ev.flags, c.flags);
        EXPECT_EQ(ev.buttons, c.buttons);
        EXPECT_EQ(ev.x, 9);
    }
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_EQ(poll().key, 'a');
    EXPECT_EQ(poll().key, 'b');
    EXPECT_FALSE(take_quit_request());
    // This poll reaches close, which raises the quit request and uses up the poll; key 66 comes
    // only on the next one.
    EXPECT_EQ(poll().flags, 0);
    EXPECT_TRUE(take_quit_request()) << "close is a quit request, no event";
    EXPECT_EQ(poll().key, 66);
    // EXPECT_EXIT runs this poll in a child process, so the exit with code 3 at the script's end
    // leaves the parent to close the display and remove its files.
    EXPECT_EXIT(poll(), ::testing::ExitedWithCode(3), "event script ended");
    event_uninit();
    close_display();
    unsetenv("PLANDEX_DISPLAY");
    unsetenv("PLANDEX_EVENTS");
    std::filesystem::remove(name);
    std::filesystem::remove(shot);
}

}  // namespace
