// Runs the real program headless on an event script in a scratch folder.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

#include "temp_dir.h"

namespace e2e {

// How long one run may take before it is killed as hanging.
constexpr int RUN_TIMEOUT_SECONDS = 60;

struct Run {
    int status = -1;         // exit status, or -1 when the program did not exit normally
    bool timed_out = false;  // killed after RUN_TIMEOUT_SECONDS
    std::string out;         // standard output
    std::string err;         // standard error
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // colour numbers
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A fresh folder under the test's temporary directory holding a copy of the demo data set.
class Workspace {
public:
    Workspace();
    ~Workspace();
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void remove(const std::string& name) const;
    // Puts a named pipe or an empty directory in the place of `name`; false on failure.
    bool replace_with_pipe(const std::string& name) const;
    bool replace_with_directory(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    bool exists(const std::string& name) const;
    // Runs plandex in the folder with the script; extra "NAME=value" settings and arguments.
    Run run(const std::string& script, const std::vector<std::string>& args = {},
            const std::vector<std::string>& env = {}) const;
    // Reads a PGM screen shot written by a script's "shot".
    Image shot(const std::string& name) const;

private:
    TempDir scratch_;
    std::string dir_;
};

// Runs `program` in `dir` headless, with PLANDEX_EVENTS naming `script_path` as given
// (relative to `dir`), extra "NAME=value" settings ("NAME" alone unsets) and arguments.
Run run_in(const std::string& program, const std::string& dir, const std::string& script_path,
           const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {});

// A run of plandex in a workspace (headless, its dialogs traced) that goes on while the
// test does other things, until it ends or the test ends it. Its script is written as
// `name`.events, its standard output and error go to `name`.out in the workspace.
class BackgroundRun {
public:
    BackgroundRun(const Workspace& ws, const std::string& script, const std::vector<std::string>& args,
                  const std::string& name = "first");
    ~BackgroundRun();  // cuts it off when it still runs
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;
    bool running() const;
    // Waits until it holds at least `count` descriptors of the file `path` (as it is now):
    // it has the file open. False when it ended first or RUN_TIMEOUT_SECONDS passed.
    bool wait_until_open(const std::string& path, int count) const;
    void pause() const;   // stops it where it is (SIGSTOP)
    void resume() const;  // lets it go on (SIGCONT)
    // Waits for its end (killing it after RUN_TIMEOUT_SECONDS): its exit status, or -1
    // when it did not exit normally.
    int finish();
    void cut_off();
    std::string log() const;  // what it wrote so far

private:
    std::string log_path_;
    pid_t pid_ = -1;
};

// The three screen modes: the key that chooses one, its size, its main font and cell.
struct ScreenMode {
    char key;
    int width, height;
    const char* font;
    int cw, ch;
};
inline constexpr ScreenMode screen_modes[] = {{'1', 640, 480, "pc6x8.fnt", 6, 8},
                                              {'2', 800, 600, "pc6x14.fnt", 6, 14},
                                              {'3', 1024, 768, "pc8x14.fnt", 8, 14}};

// The start of a script that gets past the two text screens with mode key `mode` and,
// when `title` is true, past the title picture.
std::string start_keys(char mode, bool title = true);

// An event script of the level commands: the start at mode '1' with the mouse over the
// map, keys, answers to the prompts, and Export and Import level of a name.
struct LevelCommandScript {
    std::string text = start_keys('1') + "idle 2\nmove 200 460\n";
    void key(int k) { text += "key " + std::to_string(k) + "\n"; }
    // Typed into the prompt, then Enter.
    void answer(const std::string& typed) {
        text += "type " + typed + "\n";
        key(13);
    }
    void export_as(const std::string& name) {
        key(5);  // Ctrl+E
        answer(name);
    }
    void import(const std::string& name) {
        key(289);  // Alt+F, then " Import level "
        text += "type i\nidle 2\n";
        answer(name);
    }
};

// The whole file, as bytes in a string; empty when it cannot be read.
std::string read_file(const std::string& path);

// A level's three planes of 128 x 128 codes.
using Planes = std::array<std::vector<uint16_t>, 3>;

// Level n of the level file `name` in the workspace; empty planes, and the test failed,
// when the file cannot be opened or the level entered.
Planes level_planes(const Workspace& ws, const std::string& name, int n = 0);

// Where two levels differ: the count and the first 8 cells, "plane:column,row old->new",
// for a failure message; "" when they are the same, "a plane is missing" when one is empty.
std::string plane_differences(const Planes& want, const Planes& got);

}  // namespace e2e
