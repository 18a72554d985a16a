// The path users take: the SDL window under Xvfb, driven by xdotool like a person would.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "designed_texts.h"
#include "shell/cursors.h"
#include "gfx/colour.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/mode.h"
#include "gfx/sdl/sdl_display.h"
#include "gfx/system.h"
#include "harness.h"
#include "editor/main_screen.h"
// Last: it brings the X headers, whose macros (Bool, Status, None) must meet no other.
#include "xvfb.h"

namespace fs = std::filesystem;

namespace {

// ---- the small kit program: this test binary started again with PLANDEX_SMOKE_CHILD ----

// Opens the window in 640 x 480, reports mouse events and ends on the close request. Key
// events are reported by the kit itself (PLANDEX_TRACE_KEYS).
int kit_program() {
    gfx::install_sdl_display();
    if (!gfx::open_display()) return 2;
    if (!gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480)) return 3;
    gfx::event_init();
    gfx::mouse_init();
    const int blue = gfx::alloc_colour(0, 0, 96);
    const int red = gfx::alloc_colour(255, 0, 0);
    gfx::clear_screen(blue);
    gfx::filled_box(100, 50, 539, 429, gfx::alloc_colour(200, 200, 0));
    // A beep and a wait on the way: neither may fail where there is no sound device.
    gfx::tone_on(441);
    gfx::wait_ms(150);
    gfx::tone_off();
    std::fprintf(stderr, "ready\n");
    for (;;) {
        gfx::Event ev;
        gfx::next_event(&ev, gfx::EV_ANY | gfx::EV_NOWAIT);
        if (gfx::take_quit_request()) {
            std::fprintf(stderr, "quit\n");
            gfx::close_display();
            return 0;
        }
        if (ev.flags & (gfx::EV_MOTION | gfx::EV_BUTTONS))
            std::fprintf(stderr, "mouse %d %d %d %d\n", ev.flags, ev.x, ev.y, ev.buttons);
        if (ev.flags != gfx::EV_KEY) continue;
        if (ev.key == 'r') {
            gfx::set_cursor_mode(gfx::CURSOR_RUBBER, 10, 10, red);
            std::fprintf(stderr, "rubber\n");
        } else if (ev.key == 'h') {
            gfx::hide_cursor();
            std::fprintf(stderr, "hidden\n");
        } else if (ev.key == 'c') {
            // Three by two: red, yellow, clear / yellow, red, red; pointing at (1, 0).
            const uint8_t shape[6] = {1, 2, 0, 2, 1, 1};
            const int colours[2] = {red, gfx::alloc_colour(200, 200, 0)};
            gfx::Cursor* c = gfx::build_cursor(shape, 3, 3, 2, 1, 0, colours, 2);
            gfx::set_cursor(c);
            delete c;
            std::fprintf(stderr, "cursor\n");
        } else if (ev.key == 'l') {
            gfx::mouse_set_limits(100, 100, 200, 200);
            std::fprintf(stderr, "limits\n");
        } else if (ev.key == 'p') {
            std::fprintf(stderr, "frame %d background %d\n", gfx::pixel(30, 10), blue);
        }
    }
}

// Runs the kit program instead of the tests, once every static object is made.
class KitProgram : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("PLANDEX_SMOKE_CHILD")) std::exit(kit_program());
    }
};
::testing::Environment* const kit_program_environment = ::testing::AddGlobalTestEnvironment(new KitProgram);

// ---- helpers ----

using e2e::ends_soon;
using e2e::Program;
using e2e::read_file;
using e2e::read_png;
using e2e::RgbShot;
using e2e::shell;
using e2e::wait_until;
using e2e::window_shows;
using e2e::Xlib;

// The key codes of the "key N" lines.
std::vector<int> traced_keys(const std::string& err) {
    std::vector<int> keys;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("key ", 0) == 0) keys.push_back(std::atoi(line.c_str() + 4));
    return keys;
}

// ---- the X server, one for the whole suite ----

class SdlSmoke : public e2e::XvfbTest {
protected:
    static unsigned long find_window() { return e2e::find_plandex_window(); }
    static void press(unsigned long window, const std::string& keys) { e2e::press_keys(window, keys); }
};

std::vector<std::string> settings(std::vector<std::string> env) { return e2e::sdl_settings(std::move(env)); }

constexpr uint32_t TEXT_INK = 0xaaaaaa;
constexpr uint32_t BLUE = 0x000060, YELLOW = 0xc8c800, RED = 0xff0000;

TEST_F(SdlSmoke, RealProgramTakesKeysAndClosesWithItsWindow) {
    e2e::Workspace ws;
    Xlib x(display());
    ASSERT_TRUE(x.ok());
    Program p(ws.dir(), {PLANDEX_BIN},
              settings({"PLANDEX_DISPLAY=sdl", "PLANDEX_TRACE_KEYS=1", "PLANDEX_SCALE=1"}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    // The notice screen is up when its text has been printed, and shows in the window.
    ASSERT_TRUE(wait_until([&] { return p.out().find("Plandex") != std::string::npos; }, 30000));
    EXPECT_TRUE(wait_until(
        [&] {
            const std::vector<uint32_t> px = x.pixels(w, 640, 400);
            return std::find(px.begin(), px.end(), TEXT_INK) != px.end();
        },
        20000))
        << "the text screen shows no text";
    shell("xdotool mousemove --window " + std::to_string(w) + " 20 20");
    press(w, "F2");
    ASSERT_TRUE(wait_until([&] { return !traced_keys(p.err()).empty(); }, 30000))
        << "no key reached the program; stderr:\n"
        << p.err();
    EXPECT_EQ(traced_keys(p.err()), std::vector<int>{316});
    // The mode screen waits for its key now; closing the window in text mode ends the program.
    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(ends_soon(p, 30000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0) << p.err();
}

// Whether the pointer shows cursor n of the editor, each of its pixels `cell` x `cell`:
// opaque exactly where its map has a colour, one colour a colour number, and pointing at
// the middle of the hot pixel. What differs first goes to *why.
bool shows_cursor(const Xlib::CursorImage& cur, int n, int cell, std::string* why) {
    const char* const* map = cursor_pixels(n);
    int hot_x = -1, hot_y = -1;
    if (!map || !cursor_hot_spot(n, &hot_x, &hot_y)) {
        *why = "no cursor " + std::to_string(n);
        return false;
    }
    char text[128];
    if (cur.width != 16 * cell || cur.height != 16 * cell) {
        std::snprintf(text, sizeof text, "the cursor is %d x %d", cur.width, cur.height);
        *why = text;
        return false;
    }
    uint32_t colour_of[256] = {};
    for (int y = 0; y < cur.height; ++y)
        for (int x = 0; x < cur.width; ++x) {
            const char c = map[y / cell][x / cell];
            const uint32_t v = cur.argb[static_cast<size_t>(y) * cur.width + x];
            const bool opaque = (v >> 24) != 0;
            if (opaque != (c != '.')) {
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %s, its map says '%c'", x, y,
                              opaque ? "opaque" : "clear", c);
                *why = text;
                return false;
            }
            if (!opaque) continue;
            uint32_t& seen = colour_of[static_cast<unsigned char>(c)];
            if (seen == 0) seen = v;
            if (seen != v) {
                std::snprintf(text, sizeof text, "pixel (%d, %d) of '%c' is %08x, not %08x", x, y, c, v,
                              seen);
                *why = text;
                return false;
            }
        }
    if (cur.hot_x != hot_x * cell + cell / 2 || cur.hot_y != hot_y * cell + cell / 2) {
        std::snprintf(text, sizeof text, "the hot spot is (%d, %d)", cur.hot_x, cur.hot_y);
        *why = text;
        return false;
    }
    return true;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(SdlSmoke, RealProgramChangesCursorsInItsMainLoopAndEndsWithItsWindow) {
    e2e::Workspace ws;
    // What the title and the main screen look like, from the headless display.
    const e2e::Run ref =
        ws.run("key 32\nkey 49\nshot title.png\nkey 32\nidle 3\nshot main.png\nclose\nkey 13\n");
    ASSERT_EQ(ref.status, 0) << ref.err;
    const RgbShot title = read_png(ws.path("title.png")), main = read_png(ws.path("main.png"));
    ASSERT_EQ(title.width, 640);
    ASSERT_EQ(main.width, 640);
    ASSERT_EQ(main.height, 480);

    Xlib x(display());
    ASSERT_TRUE(x.ok());
    constexpr int scale = 2;
    Program p(ws.dir(), {PLANDEX_BIN},
              // F2 and F3, the developer's cursor test, answer only with PLANDEX_DEBUG=1.
              settings({"PLANDEX_DISPLAY=sdl", "PLANDEX_TRACE_KEYS=1", "PLANDEX_DEBUG=1",
                        "PLANDEX_SCALE=" + std::to_string(scale)}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    const std::string id = std::to_string(w);
    // Each screen is awaited before its key, so that no key meets a screen before it reads.
    ASSERT_EQ(start_keys(p, x, w, scale, title, main), "");
    std::string why;
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    EXPECT_EQ(traced_keys(p.err()), (std::vector<int>{' ', '1', ' '}));

    // Onto the picture box, which picks no cursor of its own, so that a key's cursor stays.
    // The kit follows the pointer once the editor's input is up; the first step makes sure
    // that it moves.
    const ScreenRect box = layout.picture_box;
    const int px = (box.x1 + box.x2) / 2 * scale, py = (box.y1 + box.y2) / 2 * scale;
    shell("xdotool mousemove --window " + id + " " + std::to_string(px - 4) + " " + std::to_string(py - 4));
    shell("xdotool mousemove --window " + id + " " + std::to_string(px) + " " + std::to_string(py));

    // The magnifying glass of the start (the pointer starts in the middle of the screen,
    // away from the menu bar's arrow), then the cross hairs and the boxed diagonals.
    Xlib::CursorImage cur;
    const auto cursor_is = [&](int n) {
        return wait_until([&] { return x.cursor(&cur) && shows_cursor(cur, n, scale, &why); }, 20000);
    };
    EXPECT_TRUE(cursor_is(6)) << "the start did not show the magnifying glass: " << why;
    press(w, "F2");
    EXPECT_TRUE(cursor_is(11)) << "F2 did not give the cross hairs: " << why;
    press(w, "F3");
    EXPECT_TRUE(cursor_is(10)) << "F3 did not give the boxed diagonals: " << why;

    // In the main loop the close request is " eXit ": with nothing unsaved only "Do you
    // really want to Quit?" is asked, and Enter (Y^es) ends the editor in text mode with
    // four line feeds after the last line of the start-up.
    ASSERT_TRUE(x.close_window(w));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(p.running()) << "the close request ended the editor without its question";
    press(w, "Return");
    ASSERT_TRUE(ends_soon(p, 30000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0) << p.err();
    EXPECT_TRUE(ends_with(p.out(), "Initializing graphics mode \n\n\n\n\n")) << p.out();
}

TEST_F(SdlSmoke, KitGivesOneEventPerKeyAndMapsTheMouse) {
    e2e::Workspace ws;
    Xlib x(display());
    ASSERT_TRUE(x.ok());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Scale 2: window pixels are halved back to screen pixels.
    Program p(ws.dir(), {self},
              settings({"PLANDEX_SMOKE_CHILD=1", "PLANDEX_DISPLAY=sdl", "PLANDEX_TRACE_KEYS=1",
                        "PLANDEX_SCALE=2"}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    ASSERT_TRUE(wait_until([&] { return p.err().find("ready") != std::string::npos; }, 30000));
    const std::string id = std::to_string(w);
    // The resize to the graphics mode is the program's request to the X server; another
    // client can see the old size for a moment after "ready", so wait for the new one.
    ASSERT_TRUE(wait_until(
        [&] { return shell("xdotool getwindowgeometry " + id).find("1280x960") != std::string::npos; },
        30000))
        << shell("xdotool getwindowgeometry " + id);

    shell("xdotool mousemove --window " + id + " 201 101");
    // Each press gives one event: no character follows a key that gave its own code
    // (Alt+F, or the keypad's 8 with Num Lock on, whose text SDL sends as well).
    press(w,
          "F2 F3 alt+f alt+s ctrl+s Up KP_Up ctrl+Left ctrl+KP_Left ctrl+KP_Add a shift+a "
          "Return Escape shift+Tab Num_Lock KP_Up KP_Add Num_Lock KP_Up");
    const std::vector<int> want = {316, 317, 289, 0x11f, 19, 584,   328, 627, 371,
                                   400, 'a', 'A', 13,    27, 0x10f, '8', '+', 328};
    wait_until([&] { return traced_keys(p.err()).size() >= want.size(); }, 30000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // any stray second event
    EXPECT_EQ(traced_keys(p.err()), want) << p.err();

    shell("xdotool click 1");
    ASSERT_TRUE(wait_until([&] { return p.err().find("mouse 4 ") != std::string::npos; }, 30000)) << p.err();
    const std::string err = p.err();
    EXPECT_NE(err.find("mouse 1 100 50 0\n"), std::string::npos) << err;
    EXPECT_NE(err.find("mouse 2 100 50 1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("mouse 4 100 50 0\n"), std::string::npos) << err;

    // The wheel: a notch away from the user is the one-step key Up, towards the user Down.
    const size_t keys_before = traced_keys(p.err()).size();
    shell("xdotool click 4");
    shell("xdotool click 5");
    ASSERT_TRUE(wait_until([&] { return traced_keys(p.err()).size() >= keys_before + 2; }, 30000)) << p.err();
    const std::vector<int> all_keys = traced_keys(p.err());
    const std::vector<int> wheel_keys(all_keys.begin() + keys_before, all_keys.end());
    EXPECT_EQ(wheel_keys, (std::vector<int>{584, 592}));

    // Far outside the mouse limits, the pointer is reported at their corner.
    press(w, "l");
    ASSERT_TRUE(wait_until([&] { return p.err().find("limits\n") != std::string::npos; }, 20000));
    shell("xdotool mousemove --window " + id + " 1000 800");
    EXPECT_TRUE(wait_until([&] { return p.err().find("mouse 1 200 200 0\n") != std::string::npos; }, 20000))
        << p.err();

    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(ends_soon(p, 30000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.err().find("quit\n"), std::string::npos);
    // The beep of the start found the sound device (or none) without a word on standard
    // error from the sound libraries under SDL.
    for (const char* noise : {"ALSA", "XDG_RUNTIME_DIR", "audio", "pulse"})
        EXPECT_EQ(p.err().find(noise), std::string::npos) << noise << " in:\n" << p.err();
}

TEST_F(SdlSmoke, KitShowsTheFrameScaledLetterboxedAndWithItsCursorMode) {
    e2e::Workspace ws;
    Xlib x(display());
    ASSERT_TRUE(x.ok());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // SDL's disk driver writes the sound to a file: 16-bit samples at 22050 a second.
    const std::string sound = ws.path("tone.raw");
    Program p(ws.dir(), {self},
              settings({"PLANDEX_SMOKE_CHILD=1", "PLANDEX_DISPLAY=sdl", "PLANDEX_SCALE=2",
                        "PLANDEX_TRACE_PRESENTS=1", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + sound}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    ASSERT_TRUE(wait_until([&] { return p.err().find("ready") != std::string::npos; }, 30000));
    const std::string id = std::to_string(w);
    const auto shows = [&](int wx, int wy, uint32_t rgb) {
        return wait_until([&] { return x.pixel(w, wx, wy) == rgb; }, 20000);
    };
    // Twice the frame: screen pixel (200, 100), inside the box, is window pixel (400, 200).
    EXPECT_TRUE(shows(10, 10, BLUE)) << std::hex << x.pixel(w, 10, 10);
    EXPECT_TRUE(shows(400, 200, YELLOW)) << std::hex << x.pixel(w, 400, 200);
    EXPECT_TRUE(shows(199, 99, BLUE)) << std::hex << x.pixel(w, 199, 99);
    EXPECT_TRUE(shows(200, 100, YELLOW)) << std::hex << x.pixel(w, 200, 100);

    // The program asks for a present on every pass of its loop; with nothing changed on the
    // screen nothing is sent to the window.
    const auto updates = [&] {
        const std::string err = p.err();
        size_t n = 0;
        for (size_t at = err.find("window update: "); at != std::string::npos;
             at = err.find("window update: ", at + 1))
            ++n;
        return n;
    };
    const size_t shown = updates();
    EXPECT_GT(shown, 0u) << p.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(updates(), shown) << "updates sent for frames without change:\n" << p.err();

    // The kit's cursor shape becomes the window's cursor, each pixel 2 x 2 at this scale,
    // pointing at the middle of its hot pixel.
    shell("xdotool mousemove --window " + id + " 100 100");
    press(w, "c");
    ASSERT_TRUE(wait_until([&] { return p.err().find("cursor\n") != std::string::npos; }, 20000));
    Xlib::CursorImage cur;
    EXPECT_TRUE(wait_until([&] { return x.cursor(&cur) && cur.width == 6 && cur.height == 4; }, 20000))
        << cur.width << " x " << cur.height;
    if (cur.width == 6 && cur.height == 4) {
        EXPECT_EQ(cur.hot_x, 3);
        EXPECT_EQ(cur.hot_y, 1);
        const uint32_t R = 0xff000000 | RED, Y = 0xff000000 | YELLOW, o = 0;
        const std::vector<uint32_t> want = {R, R, Y, Y, o, o,  //
                                            R, R, Y, Y, o, o,  //
                                            Y, Y, R, R, R, R,  //
                                            Y, Y, R, R, R, R};
        EXPECT_EQ(cur.argb, want);
    }

    // 1200 x 960 holds the frame once only: it sits in the middle, (280, 240) from the
    // corner, with black around it.
    shell("xdotool windowsize " + id + " 1200 960");
    EXPECT_TRUE(shows(100, 100, 0x000000)) << std::hex << x.pixel(w, 100, 100);
    EXPECT_TRUE(shows(1150, 500, 0x000000)) << std::hex << x.pixel(w, 1150, 500);
    EXPECT_TRUE(shows(600, 200, 0x000000)) << std::hex << x.pixel(w, 600, 200);
    EXPECT_TRUE(shows(290, 250, BLUE)) << std::hex << x.pixel(w, 290, 250);
    EXPECT_TRUE(shows(480, 340, YELLOW)) << std::hex << x.pixel(w, 480, 340);

    // The pointer maps through the border: window (330, 280) is screen (50, 40).
    shell("xdotool mousemove --window " + id + " 330 280");
    ASSERT_TRUE(wait_until([&] { return p.err().find("mouse 1 50 40 0\n") != std::string::npos; }, 20000))
        << p.err();

    // A rubber band from (10, 10) to the pointer: its top edge crosses screen (30, 10), which
    // is window (310, 250); the frame under it keeps its own colour.
    press(w, "r");
    ASSERT_TRUE(wait_until([&] { return p.err().find("rubber\n") != std::string::npos; }, 20000));
    EXPECT_TRUE(shows(310, 250, RED)) << std::hex << x.pixel(w, 310, 250);
    EXPECT_TRUE(shows(310, 252, BLUE)) << std::hex << x.pixel(w, 310, 252);
    press(w, "p");
    ASSERT_TRUE(wait_until([&] { return p.err().find("frame ") != std::string::npos; }, 20000));
    int frame = -1, background = -2;
    std::sscanf(p.err().c_str() + p.err().find("frame "), "frame %d background %d", &frame, &background);
    EXPECT_EQ(frame, background) << "the rubber band was drawn into the frame";
    // Hidden, the cursor takes its rubber band with it, and the pointer shows nothing.
    press(w, "h");
    ASSERT_TRUE(wait_until([&] { return p.err().find("hidden\n") != std::string::npos; }, 20000));
    EXPECT_TRUE(shows(310, 250, BLUE)) << std::hex << x.pixel(w, 310, 250);
    EXPECT_TRUE(wait_until(
        [&] {
            if (!x.cursor(&cur)) return false;
            for (uint32_t v : cur.argb)
                if (v >> 24) return false;
            return true;
        },
        20000))
        << "the hidden cursor still shows";

    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(ends_soon(p, 30000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0);

    // The beep of the start: a square wave of 441 Hz is 25 samples up, 25 down.
    const std::string raw = read_file(sound);
    std::vector<int> runs;
    int run = 0, sign = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto v =
            static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | static_cast<uint8_t>(raw[i + 1]) << 8);
        const int now = v > 0 ? 1 : v < 0 ? -1 : 0;
        if (now == sign) {
            ++run;
            continue;
        }
        if (sign != 0 && now != 0) runs.push_back(run);  // a whole half wave
        sign = now;
        run = 1;
    }
    ASSERT_GE(runs.size(), 10u) << "no tone in " << raw.size() << " bytes of sound";
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], 25, 1) << "half wave " << i;
}

TEST_F(SdlSmoke, ScaleNeverExceedsTheDesktopAndASmallWindowIsNeverShrunkByAFraction) {
    e2e::Workspace ws;
    Xlib x(display());
    ASSERT_TRUE(x.ok());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Four times 640 x 480 does not fit the 1280 x 1024 screen: twice is what fits.
    Program p(ws.dir(), {self},
              settings({"PLANDEX_SMOKE_CHILD=1", "PLANDEX_DISPLAY=sdl", "PLANDEX_SCALE=4"}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    ASSERT_TRUE(wait_until([&] { return p.err().find("ready") != std::string::npos; }, 30000));
    const std::string id = std::to_string(w);
    EXPECT_TRUE(wait_until(
        [&] { return shell("xdotool getwindowgeometry " + id).find("1280x960") != std::string::npos; },
        30000))
        << shell("xdotool getwindowgeometry " + id);
    const std::string geometry = shell("xdotool getwindowgeometry " + id);
    EXPECT_EQ(geometry.find("Position: -"), std::string::npos) << geometry;

    // Made smaller than the frame (there is no window manager to hold the minimum size),
    // the frame shows at scale 1 from its corner: window (90, 40) is screen (90, 40), blue,
    // where a picture shrunk to fit would show the yellow box.
    shell("xdotool windowsize " + id + " 320 240");
    EXPECT_TRUE(
        wait_until([&] { return x.pixel(w, 90, 40) == BLUE && x.pixel(w, 110, 60) == YELLOW; }, 20000))
        << std::hex << x.pixel(w, 90, 40) << " " << x.pixel(w, 110, 60);

    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(ends_soon(p, 30000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0);
}

TEST_F(SdlSmoke, TheWindowTitleNamesTheOpenFileAndMarksUnsavedChanges) {
    e2e::Workspace ws;
    Xlib x(display());
    ASSERT_TRUE(x.ok());
    Program p(ws.dir(), {PLANDEX_BIN},
              settings({"PLANDEX_DISPLAY=sdl", "PLANDEX_TRACE_DIALOGS=1", "PLANDEX_SCALE=1"}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    const std::string id = std::to_string(w);
    const auto title = [&] {
        std::string t = shell("xdotool getwindowname " + id);
        while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
        return t;
    };
    const auto title_becomes = [&](const std::string& want) {
        return wait_until([&] { return title() == want; }, 30000);
    };
    ASSERT_TRUE(wait_until([&] { return p.out().find("Plandex") != std::string::npos; }, 30000));
    EXPECT_EQ(title(), "Plandex");
    ASSERT_EQ(start_keys(p, w), "");
    EXPECT_TRUE(title_becomes("Plandex - velkrin.rtl")) << title();

    // Renaming the level (Ctrl+K, one more letter, Enter) is an unsaved change.
    press(w, "ctrl+k");
    ASSERT_TRUE(wait_until([&] { return p.err().find("Enter New Level Name") != std::string::npos; }, 30000))
        << p.err();
    press(w, "x Return");
    EXPECT_TRUE(title_becomes("Plandex - velkrin.rtl *")) << title();

    // Saved (Ctrl+S, as "velkrin1.rtl"), the mark goes; the title keeps the name the file was
    // opened under, the one the next " file Save " and the save question start from.
    press(w, "ctrl+s");
    ASSERT_TRUE(
        wait_until([&] { return p.err().find("File velkrin1.rtl Saved") != std::string::npos; }, 30000))
        << p.err();
    press(w, "Return");
    EXPECT_TRUE(title_becomes("Plandex - velkrin.rtl")) << title();

    ASSERT_TRUE(x.close_window(w));
    ASSERT_TRUE(wait_until([&] { return p.err().find(TEXT_REALLY_QUIT) != std::string::npos; }, 30000))
        << p.err();
    press(w, "Return");
    ASSERT_TRUE(ends_soon(p, 30000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0) << p.err();
}

TEST_F(SdlSmoke, AFatalReportStaysInTheWindowUntilAKeyOrTheClose) {
    for (const bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "a key" : "the close");
        e2e::Workspace ws;
        ws.remove("objdata.kvr");
        Xlib x(display());
        ASSERT_TRUE(x.ok());
        Program p(ws.dir(), {PLANDEX_BIN}, settings({"PLANDEX_DISPLAY=sdl", "PLANDEX_SCALE=1"}));
        const unsigned long w = find_window();
        ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
        ASSERT_EQ(start_keys(p, w), "");
        ASSERT_TRUE(
            wait_until([&] { return p.out().find("Report this message") != std::string::npos; }, 30000))
            << p.out();
        // The report is in the window, which waits for the person reading it.
        EXPECT_TRUE(wait_until(
            [&] {
                const std::vector<uint32_t> px = x.pixels(w, 640, 400);
                return std::find(px.begin(), px.end(), TEXT_INK) != px.end();
            },
            20000));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_TRUE(p.running()) << "the window went away with the report";
        if (by_key) press(w, "Return");
        else ASSERT_TRUE(x.close_window(w));
        ASSERT_TRUE(ends_soon(p, 30000)) << "still running; stderr:\n" << p.err();
        EXPECT_EQ(p.status, 1) << "a fatal error is no success";
    }
}

}  // namespace
