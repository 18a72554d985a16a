// The path users take: the SDL window under Xvfb, driven by xdotool like a person would.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/colour.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/mode.h"
#include "harness.h"

// Last: its macros (Bool, Status, None) must not meet the headers above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// ---- the small kit program: this test binary started again with PLANDEX_SMOKE_CHILD ----

// Opens the window in 640 x 480, reports mouse events and ends on the close request. Key
// events are reported by the kit itself (PLANDEX_TRACE_KEYS).
int kit_program() {
    if (!gfx::open_display()) return 2;
    if (!gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480)) return 3;
    gfx::event_init();
    gfx::mouse_init();
    gfx::clear_screen(gfx::alloc_colour(0, 0, 96));
    gfx::filled_box(100, 50, 539, 429, gfx::alloc_colour(200, 200, 0));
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
    }
}

// Runs the kit program instead of the tests, once every static object is made.
class KitProgram : public ::testing::Environment {
public:
    void SetUp() override {
        if (std::getenv("PLANDEX_SMOKE_CHILD")) std::exit(kit_program());
    }
};
::testing::Environment* const kit_program_environment =
    ::testing::AddGlobalTestEnvironment(new KitProgram);

// ---- helpers ----

bool on_path(const char* tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool wait_until(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Runs a command line on the test's display; its standard output.
std::string shell(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// A program started by the test, with its output in files; killed if the test leaves it.
struct Program {
    pid_t pid = -1;
    int status = -1;
    std::string out_path, err_path;

    Program(const std::string& dir, const std::vector<std::string>& argv,
            const std::vector<std::string>& env) {
        out_path = dir + "/smoke_stdout.txt";
        err_path = dir + "/smoke_stderr.txt";
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(120);
            const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(121);
        }
    }
    ~Program() {
        if (running()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool running() {
        if (pid <= 0 || status >= 0) return false;
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) != pid) return true;
        status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
        return false;
    }
    std::string err() const { return read_file(err_path); }
    std::string out() const { return read_file(out_path); }
};

// The key codes of the "key N" lines.
std::vector<int> traced_keys(const std::string& err) {
    std::vector<int> keys;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("key ", 0) == 0) keys.push_back(std::atoi(line.c_str() + 4));
    return keys;
}

// What a window manager sends when the user closes a window: WM_DELETE_WINDOW. Xvfb has no
// window manager and xdotool has no such command, so the message is sent through Xlib,
// loaded at run time like SDL itself loads it.
bool close_window(const std::string& display, unsigned long window) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    auto open_display = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    auto intern = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib, "XInternAtom"));
    auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
        dlsym(lib, "XSendEvent"));
    auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib, "XSync"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(dlsym(lib, "XCloseDisplay"));
    bool ok = false;
    if (open_display && intern && send && sync && close_display) {
        if (Display* d = open_display(display.c_str())) {
            XEvent ev;
            std::memset(&ev, 0, sizeof ev);
            ev.xclient.type = ClientMessage;
            ev.xclient.window = window;
            ev.xclient.message_type = intern(d, "WM_PROTOCOLS", False);
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", False));
            ev.xclient.data.l[1] = CurrentTime;
            ok = send(d, window, False, NoEventMask, &ev) != 0;
            sync(d, False);
            close_display(d);
        }
    }
    dlclose(lib);
    return ok;
}

// ---- the X server, one for the whole suite ----

class SdlSmoke : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!on_path("Xvfb") || !on_path("xdotool")) {
            skip_reason = "Xvfb or xdotool is not installed (scripts/setup --tests installs them)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            skip_reason = "no pipe for Xvfb";
            return;
        }
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // -displayfd picks a free display number itself and tells it when ready.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(121);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 15000) == 1) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            skip_reason = "Xvfb did not start";
            return;
        }
        display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
    }

    static void TearDownTestSuite() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        xvfb = -1;
    }

    void SetUp() override {
        if (!skip_reason.empty()) GTEST_SKIP() << skip_reason;
    }

    // The id of the window titled "Plandex", 0 when none appears in time.
    static unsigned long find_window() {
        unsigned long id = 0;
        wait_until(
            [&] {
                id = std::strtoul(shell("xdotool search --name '^Plandex$'").c_str(), nullptr, 10);
                return id != 0;
            },
            15000);
        return id;
    }

    static void press(unsigned long window, const std::string& keys) {
        // Keys go to the focused window; without a window manager we focus it ourselves.
        shell("xdotool windowfocus " + std::to_string(window));
        shell("xdotool key --delay 40 " + keys);
    }

    static std::string skip_reason;
    static std::string display;
    static pid_t xvfb;
};

std::string SdlSmoke::skip_reason;
std::string SdlSmoke::display;
pid_t SdlSmoke::xvfb = -1;

// The settings of every run; SDL's system libraries keep memory until exit, which the
// leak checker would report as the program's failure.
std::vector<std::string> settings(std::vector<std::string> env) {
    if (!std::getenv("ASAN_OPTIONS")) env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
}

bool ends_soon(Program& p, int ms) {
    return wait_until([&] { return !p.running(); }, ms);
}

TEST_F(SdlSmoke, RealProgramTakesKeysAndClosesWithItsWindow) {
    e2e::Workspace ws;
    Program p(ws.dir(), {PLANDEX_BIN},
              settings({"PLANDEX_DISPLAY=sdl", "PLANDEX_TRACE_KEYS=1", "PLANDEX_SCALE=1"}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    // The notice screen is up when its text has been printed.
    ASSERT_TRUE(wait_until([&] { return p.out().find("Plandex") != std::string::npos; }, 10000));
    shell("xdotool mousemove --window " + std::to_string(w) + " 20 20");
    press(w, "F2");
    ASSERT_TRUE(wait_until([&] { return !traced_keys(p.err()).empty(); }, 10000))
        << "no key reached the program; stderr:\n" << p.err();
    EXPECT_EQ(traced_keys(p.err()), std::vector<int>{316});
    // The mode screen waits for its key now; closing the window in text mode ends the program.
    ASSERT_TRUE(close_window(display, w));
    ASSERT_TRUE(ends_soon(p, 10000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0) << p.err();
}

TEST_F(SdlSmoke, KitGivesOneEventPerKeyAndMapsTheMouse) {
    e2e::Workspace ws;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Scale 2: window pixels are halved back to screen pixels.
    Program p(ws.dir(), {self},
              settings({"PLANDEX_SMOKE_CHILD=1", "PLANDEX_DISPLAY=sdl", "PLANDEX_TRACE_KEYS=1",
                        "PLANDEX_SCALE=2"}));
    const unsigned long w = find_window();
    ASSERT_NE(w, 0u) << "no window titled Plandex; stderr:\n" << p.err();
    ASSERT_TRUE(wait_until([&] { return p.err().find("ready") != std::string::npos; }, 10000));
    const std::string id = std::to_string(w);
    EXPECT_NE(shell("xdotool getwindowgeometry " + id).find("1280x960"), std::string::npos)
        << shell("xdotool getwindowgeometry " + id);

    shell("xdotool mousemove --window " + id + " 201 101");
    press(w, "F2 F3 alt+f alt+s ctrl+s Up KP_Up ctrl+Left ctrl+KP_Left ctrl+KP_Add a shift+a "
             "Return Escape shift+Tab");
    const std::vector<int> want = {316, 317, 289, 0x11f, 19, 584, 328, 627, 371, 400,
                                   'a', 'A', 13, 27, 0x10f};
    wait_until([&] { return traced_keys(p.err()).size() >= want.size(); }, 10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // any stray second event
    EXPECT_EQ(traced_keys(p.err()), want) << p.err();

    shell("xdotool click 1");
    ASSERT_TRUE(wait_until([&] { return p.err().find("mouse 4 ") != std::string::npos; }, 10000))
        << p.err();
    const std::string err = p.err();
    EXPECT_NE(err.find("mouse 1 100 50 0\n"), std::string::npos) << err;
    EXPECT_NE(err.find("mouse 2 100 50 1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("mouse 4 100 50 0\n"), std::string::npos) << err;

    ASSERT_TRUE(close_window(display, w));
    ASSERT_TRUE(ends_soon(p, 10000)) << "still running after the close; stderr:\n" << p.err();
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.err().find("quit\n"), std::string::npos);
}

}  // namespace
