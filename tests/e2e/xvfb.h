// Running programs in a real SDL window on a private Xvfb display, driven by xdotool.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline bool on_path(const char* tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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

}  // namespace e2e
