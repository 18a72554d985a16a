// Running programs in a real SDL window on a private Xvfb display, driven by xdotool, and
// reading back what the window shows. Include it after every other header: it brings the X
// headers, whose macros (Bool, Status, None) must meet no other.
#pragma once
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "harness.h"
#include "editor/main_screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace e2e {

inline bool on_path(const char* tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

// A wait ends as soon as its condition holds. The limits are generous because the suite
// runs its tests in parallel on sanitizer builds, where a start can stall for seconds.
inline bool wait_until(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// Runs a command line on the test's display; its standard output.
inline std::string shell(const std::string& command) {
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
            // The editor's own settings stay in the test's folder, never the user's.
            setenv("XDG_CONFIG_HOME", (dir + "/.config").c_str(), 1);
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
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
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

inline bool ends_soon(Program& p, int ms) {
    return wait_until([&] { return !p.running(); }, ms);
}

// The settings of every run; SDL's system libraries keep memory until exit, which the
// leak checker would report as the program's failure.
inline std::vector<std::string> sdl_settings(std::vector<std::string> env) {
    if (!std::getenv("ASAN_OPTIONS")) env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return env;
}

// An Xvfb server of its own, with DISPLAY set to it while it runs.
class Xvfb {
public:
    // Starts the server; an empty text when it runs, else why the tests must be skipped.
    std::string start() {
        if (!on_path("Xvfb") || !on_path("xdotool"))
            return "Xvfb or xdotool is not installed (scripts/setup --tests installs them)";
        int fds[2];
        if (pipe(fds) != 0) return "no pipe for Xvfb";
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // -displayfd picks a free display number itself and tells it when ready.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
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
        if (number.empty()) return "Xvfb did not start";
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        return "";
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The id of the window titled "Plandex", 0 when none appears in time.
inline unsigned long find_plandex_window() {
    unsigned long id = 0;
    wait_until(
        [&] {
            // Only a mapped window: the program's first window can be replaced by another
            // before it is shown.
            id = std::strtoul(shell("xdotool search --onlyvisible --name '^Plandex$'").c_str(), nullptr, 10);
            return id != 0;
        },
        15000);
    return id;
}

// xdotool key names, pressed one after another in the window.
inline void press_keys(unsigned long window, const std::string& keys) {
    // Keys go to the focused window; without a window manager we focus it ourselves.
    shell("xdotool windowfocus " + std::to_string(window));
    shell("xdotool key --delay 40 " + keys);
}

// The few Xlib calls the test makes itself, loaded at run time as SDL loads them: closing a
// window as a window manager does (Xvfb has none, xdotool has no such command) and reading
// back what the window shows.
class Xlib {
public:
    explicit Xlib(const std::string& display) {
        lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib_, "XOpenDisplay"));
        intern_ = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(lib_, "XInternAtom"));
        send_ =
            reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(lib_, "XSendEvent"));
        sync_ = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib_, "XSync"));
        close_ = reinterpret_cast<int (*)(Display*)>(dlsym(lib_, "XCloseDisplay"));
        get_image_ = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned,
                                                  unsigned long, int)>(dlsym(lib_, "XGetImage"));
        // Xlib's own handler ends the process on any error (a window gone, say).
        auto on_error = reinterpret_cast<int (*(*)(int (*)(Display*, XErrorEvent*)))(Display*, XErrorEvent*)>(
            dlsym(lib_, "XSetErrorHandler"));
        free_ = reinterpret_cast<int (*)(void*)>(dlsym(lib_, "XFree"));
        fixes_ = dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
        if (fixes_)
            cursor_image_ =
                reinterpret_cast<XFixesCursorImage* (*)(Display*)>(dlsym(fixes_, "XFixesGetCursorImage"));
        if (open && intern_ && send_ && sync_ && close_ && get_image_ && on_error) {
            on_error([](Display*, XErrorEvent*) { return 0; });
            display_ = open(display.c_str());
        }
    }
    ~Xlib() {
        if (display_) close_(display_);
        if (fixes_) dlclose(fixes_);
        if (lib_) dlclose(lib_);
    }

    // The pointer's cursor as the server shows it: size, hot spot, ARGB pixels.
    struct CursorImage {
        int width = 0, height = 0, hot_x = 0, hot_y = 0;
        std::vector<uint32_t> argb;
    };
    bool cursor(CursorImage* out) {
        if (!display_ || !cursor_image_ || !free_) return false;
        XFixesCursorImage* img = cursor_image_(display_);
        if (!img) return false;
        out->width = img->width;
        out->height = img->height;
        out->hot_x = img->xhot;
        out->hot_y = img->yhot;
        out->argb.assign(static_cast<size_t>(img->width) * img->height, 0);
        for (size_t i = 0; i < out->argb.size(); ++i) out->argb[i] = static_cast<uint32_t>(img->pixels[i]);
        free_(img);
        return true;
    }
    bool ok() const { return display_ != nullptr; }

    // WM_DELETE_WINDOW, what a window manager sends when the user closes a window.
    bool close_window(unsigned long window) {
        if (!display_) return false;
        XEvent ev;
        std::memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = intern_(display_, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(intern_(display_, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        const bool sent = send_(display_, window, False, NoEventMask, &ev) != 0;
        sync_(display_, False);
        return sent;
    }

    // The window's pixels as 0xRRGGBB, row by row; empty when they cannot be read.
    std::vector<uint32_t> pixels(unsigned long window, int w, int h) {
        std::vector<uint32_t> out;
        if (!display_ || w <= 0 || h <= 0) return out;
        XImage* img = get_image_(display_, window, 0, 0, w, h, ~0ul, ZPixmap);
        if (!img) return out;
        out.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[static_cast<size_t>(y) * w + x] =
                    static_cast<uint32_t>(img->f.get_pixel(img, x, y) & 0xffffff);
        img->f.destroy_image(img);
        return out;
    }
    uint32_t pixel(unsigned long window, int x, int y) {
        if (!display_) return 0xffffffffu;
        XImage* img = get_image_(display_, window, x, y, 1, 1, ~0ul, ZPixmap);
        if (!img) return 0xffffffffu;
        const auto v = static_cast<uint32_t>(img->f.get_pixel(img, 0, 0) & 0xffffff);
        img->f.destroy_image(img);
        return v;
    }

private:
    void* lib_ = nullptr;
    void* fixes_ = nullptr;
    Display* display_ = nullptr;
    int (*free_)(void*) = nullptr;
    XFixesCursorImage* (*cursor_image_)(Display*) = nullptr;
    Atom (*intern_)(Display*, const char*, Bool) = nullptr;
    Status (*send_)(Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*sync_)(Display*, Bool) = nullptr;
    int (*close_)(Display*) = nullptr;
    XImage* (*get_image_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
};

// A PNG screen shot as 0xRRGGBB, row by row; empty when it cannot be read.
struct RgbShot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};
inline RgbShot read_png(const std::string& path) {
    RgbShot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return shot;
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height);
    for (size_t i = 0; i < shot.rgb.size(); ++i)
        shot.rgb[i] = static_cast<uint32_t>(bytes[i * 3]) << 16 |
                      static_cast<uint32_t>(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    return shot;
}

// Whether the window, showing screen pixels `scale` x `scale` each from window pixel
// (ox, oy) on, shows what the shot holds inside `area`; the first pixel that differs goes
// to *why.
inline bool window_shows(Xlib& x, unsigned long w, int scale, const RgbShot& shot, ScreenRect area,
                         std::string* why, int ox = 0, int oy = 0) {
    const int width = ox + shot.width * scale, height = oy + shot.height * scale;
    const std::vector<uint32_t> px = x.pixels(w, width, height);
    if (px.empty()) {
        *why = "the window cannot be read";
        return false;
    }
    for (int y = area.y1; y <= area.y2; ++y)
        for (int sx = area.x1; sx <= area.x2; ++sx) {
            const uint32_t want = shot.rgb[static_cast<size_t>(y) * shot.width + sx];
            // Every window pixel of the screen pixel: a rectangle sent short would leave
            // some of them stale.
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const uint32_t got =
                        px[static_cast<size_t>(oy + y * scale + dy) * width + ox + sx * scale + dx];
                    if (got == want) continue;
                    char text[112];
                    std::snprintf(text, sizeof text, "screen (%d, %d) shows %06x, not %06x (window +%d+%d)",
                                  sx, y, got, want, dx, dy);
                    *why = text;
                    return false;
                }
        }
    return true;
}

// A suite of tests on one private Xvfb display, started before the suite and stopped after
// it; each test is skipped, saying why, when the server cannot run.
class XvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skip_reason_ = server_.start(); }
    static void TearDownTestSuite() { server_.stop(); }
    void SetUp() override {
        if (!skip_reason_.empty()) GTEST_SKIP() << skip_reason_;
    }
    static const std::string& display() { return server_.display(); }

    // Takes the editor, just started in window w, past the notice and the mode screen (key
    // 1), each awaited by its text before its key, as a person does: the empty text, else
    // which screen did not come.
    static std::string mode_keys(Program& p, unsigned long w) {
        if (!wait_until([&] { return p.out().find("Plandex") != std::string::npos; }, 30000))
            return "the notice screen did not come; stdout:\n" + p.out();
        press_keys(w, "space");
        if (!wait_until([&] { return p.out().find("Press: 1") != std::string::npos; }, 30000))
            return "the mode screen did not come; stdout:\n" + p.out();
        press_keys(w, "1");
        return "";
    }
    // mode_keys, then the title picture taken away after half a second, for a test with no
    // picture of it to await.
    static std::string start_keys(Program& p, unsigned long w) {
        std::string why = mode_keys(p, w);
        if (!why.empty()) return why;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        press_keys(w, "space");
        return "";
    }
    // mode_keys, then the title picture awaited before its key, and the main screen. The
    // window shows each screen pixel as scale x scale; title and main are the headless
    // display's pictures of the title and the main screen, whose map and menu bar must show
    // (the status rows follow the pointer, which differs). The empty text when the main
    // screen shows, else which screen did not come.
    static std::string start_keys(Program& p, Xlib& x, unsigned long w, int scale, const RgbShot& title,
                                  const RgbShot& main) {
        const std::string id = std::to_string(w);
        std::string why = mode_keys(p, w);
        if (!why.empty()) return why;
        // The resize to the graphics mode is the program's request to the X server.
        const std::string size = std::to_string(640 * scale) + "x" + std::to_string(480 * scale);
        if (!wait_until(
                [&] { return shell("xdotool getwindowgeometry " + id).find(size) != std::string::npos; },
                30000))
            return "the window is not " + size + ": " + shell("xdotool getwindowgeometry " + id);
        if (!wait_until([&] { return window_shows(x, w, scale, title, {0, 0, 639, 479}, &why); }, 30000))
            return "the title picture does not show: " + why;
        press_keys(w, "space");
        const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
        if (!wait_until(
                [&] {
                    return window_shows(x, w, scale, main, layout.map_area, &why) &&
                           window_shows(x, w, scale, main, layout.menu_bar, &why);
                },
                30000))
            return "the main screen does not show: " + why + "\nstderr:\n" + p.err();
        return "";
    }

private:
    inline static Xvfb server_;
    inline static std::string skip_reason_;
};

}  // namespace e2e
