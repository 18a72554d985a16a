/*
 * Gives each end-to-end test a scratch folder holding copies of the game's data files, starts
 * programs there as separate processes and reads back what they leave. A run either blocks until
 * the child ends, with its output and status collected, or goes on in the background while the
 * test watches, stops, resumes or kills it. The children get their headless display, event script
 * and settings folder through environment variables set between fork and exec. The remaining
 * functions turn saved pictures and level files into values that tests can compare.
 */
#include "harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"

namespace fs = std::filesystem;

namespace e2e {

// A file that cannot be opened reads as an empty string, the same as an empty one, so a test that
// cares must check existence separately.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// The scratch folder's tag: the test's name, so that a kept folder says whose it was.
std::string test_tag() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "run";
    // Parameterized tests have slashes in their names, which a path would take as folder
    // separators.
    for (char& c : name)
        if (c == '/') c = '_';
    return "e2e_" + name;
}

}  // namespace

Workspace::Workspace() : scratch_(test_tag()), dir_(scratch_.str()) {
    if (dir_.empty()) return;
    // Copies, so that a test may overwrite or delete any of them and leave the data folder as it
    // was. Subfolders are not followed.
    for (const auto& entry : fs::directory_iterator(PLANDEX_DATA_DIR))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(dir_) / entry.path().filename());
}

Workspace::~Workspace() = default;

void Workspace::remove(const std::string& name) const { fs::remove(path(name)); }

bool Workspace::replace_with_pipe(const std::string& name) const {
    // mkfifo fails on a name that already exists, so whatever has the name goes first.
    fs::remove_all(path(name));
    return mkfifo(path(name).c_str(), 0600) == 0;
}

bool Workspace::replace_with_directory(const std::string& name) const {
    fs::remove_all(path(name));
    return fs::create_directory(path(name));
}

void Workspace::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
}

bool Workspace::exists(const std::string& name) const { return fs::exists(path(name)); }

Run Workspace::run(const std::string& script, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) const {
    // The script is passed on by its bare name, which works because the child changes into the
    // folder before it starts the program.
    write("script.events", script);
    return run_in(PLANDEX_BIN, dir_, "script.events", args, env);
}

Run run_in(const std::string& program, const std::string& dir, const std::string& script_path,
           const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const std::string out_path = dir + "/stdout.txt", err_path = dir + "/stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves by _exit, not exit, so that it neither flushes output buffers inherited
        // from the test process nor runs its exit handlers. Status 120 means the folder could not
        // be entered, 121 that the program could not be started.
        if (chdir(dir.c_str()) != 0) _exit(120);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        setenv("PLANDEX_DISPLAY", "headless", 1);
        setenv("PLANDEX_EVENTS", script_path.c_str(), 1);
        // The editor's own settings stay in the test's folder, never the user's.
        setenv("XDG_CONFIG_HOME", (dir + "/.config").c_str(), 1);
        // Set last, so an entry of the caller's replaces a default above. putenv keeps the pointer
        // instead of copying, which holds here because the strings live until execv.
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(121);
    }
    // A program that waits for ever (on a pipe, for a key) fails its test instead of
    // holding up the whole suite.
    int status = 0;
    bool timed_out = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_TIMEOUT_SECONDS);
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop can watch the deadline
    // between looks.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Run r;
    // A child ended by a signal, the timeout's SIGKILL included, has no exit code and gives -1,
    // which no real exit status can equal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.timed_out = timed_out;
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    if (timed_out) r.err += "\n(killed after " + std::to_string(RUN_TIMEOUT_SECONDS) + " seconds)\n";
    return r;
}

// Output and errors share one file, so log() shows them together. Two runs in the same workspace
// need different names, or they would overwrite each other's script and log.
BackgroundRun::BackgroundRun(const Workspace& ws, const std::string& script,
                             const std::vector<std::string>& args, const std::string& name)
    : log_path_(ws.path(name + ".out")) {
    ws.write(name + ".events", script);
    const std::string events = name + ".events", config = ws.dir() + "/.config";
    std::vector<char*> argv{const_cast<char*>(PLANDEX_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(ws.dir().c_str()) != 0) _exit(120);
        const int out = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        setenv("PLANDEX_DISPLAY", "headless", 1);
        setenv("PLANDEX_EVENTS", events.c_str(), 1);
        setenv("PLANDEX_TRACE_DIALOGS", "1", 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        execv(PLANDEX_BIN, argv.data());
        _exit(121);
    }
}

BackgroundRun::~BackgroundRun() { cut_off(); }

bool BackgroundRun::running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

// Waits until the process has at least count descriptors on the file. Device and inode are
// compared, not names, so a hard link matches too. They are taken once at the start, so a file
// renamed over the path later is not the one looked for.
bool BackgroundRun::wait_until_open(const std::string& path, int count) const {
    struct stat file;
    if (stat(path.c_str(), &file) != 0) return false;
    const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_TIMEOUT_SECONDS);
    while (running() && std::chrono::steady_clock::now() < deadline) {
        int held = 0;
        std::error_code ec;
        // With ec given, a folder that cannot be opened yields no entries instead of throwing.
        for (const auto& fd : fs::directory_iterator(fds, ec)) {
            struct stat st;
            held += stat(fd.path().c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino;
        }
        if (held >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void BackgroundRun::pause() const {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void BackgroundRun::resume() const {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

int BackgroundRun::finish() {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RUN_TIMEOUT_SECONDS);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Forgets the reaped process, so that the destructor does not signal a number the system may
    // have reused.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BackgroundRun::cut_off() {
    if (pid_ <= 0) return;
    // SIGKILL cannot be caught, so the editor gets no chance to save or tidy up.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string BackgroundRun::log() const { return read_file(log_path_); }

Image Workspace::shot(const std::string& name) const {
    Image img;
    const std::string bytes = read_file(path(name));
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> img.width >> img.height >> maxval;
    // Exactly one whitespace byte separates header and pixels. Skipping more could swallow pixels
    // whose values look like whitespace.
    in.get();
    // A header cut short leaves the stream failed and no offset to read the pixels from.
    if (!in || magic != "P5" || img.width <= 0 || img.height <= 0 || maxval != 255) return Image{};
    // Widened before multiplying, so large sizes do not overflow int. A 320 by 200 picture needs
    // 64000 bytes after its header.
    const size_t n = static_cast<size_t>(img.width) * img.height;
    const size_t start = static_cast<size_t>(in.tellg());
    if (bytes.size() < start + n) return Image{};
    img.pixels.assign(bytes.begin() + start, bytes.begin() + start + n);
    return img;
}

// Mode '1' is sent as its character code: "key 32", "key 49", then another "key 32" if title is
// set.
std::string start_keys(char mode, bool title) {
    return std::string("key 32\nkey ") + std::to_string(static_cast<int>(mode)) + "\n" +
           (title ? "key 32\n" : "");
}

Planes level_planes(const Workspace& ws, const std::string& name, int n) {
    Planes p;
    game_path = ws.dir() + "/";
    std::unique_ptr<LevelFile> lf = open_level_file(name);
    const bool entered = lf && lf->is_open && switch_level(*lf, n, 0) == 1;
    // game_path is global, so it is put back before the early return below can be taken.
    game_path = "./";
    EXPECT_TRUE(entered) << name << " level " << n;
    if (!entered) return p;
    for (int i = 0; i < 3; ++i) p[i].assign(lf->planes[i].cells, lf->planes[i].cells + PLANE_CELLS);
    return p;
}

// Empty when the planes agree. One change at index 10 * MAP_SIDE + 10 of plane 0, from 5 to 7,
// gives "1 cells differ: 0:10,10 5->7"; tests match the start of this text, so its format matters.
std::string plane_differences(const Planes& want, const Planes& got) {
    std::string s;
    int n = 0;
    for (int plane = 0; plane < 3; ++plane) {
        if (want[plane].size() != PLANE_CELLS || got[plane].size() != PLANE_CELLS)
            return "a plane is missing";
        for (size_t i = 0; i < PLANE_CELLS; ++i)
            if (want[plane][i] != got[plane][i] && ++n <= 8)
                s += " " + std::to_string(plane) + ":" + std::to_string(i % MAP_SIDE) + "," +
                     std::to_string(i / MAP_SIDE) + " " + std::to_string(want[plane][i]) + "->" +
                     std::to_string(got[plane][i]);
    }
    return n ? std::to_string(n) + " cells differ:" + s : "";
}

}  // namespace e2e
