/*
 * Gives the fuzz targets their process-wide setup and their input files. LLVMFuzzerInitialize runs
 * first and makes paths absolute, because enter_scratch_directory later changes the current
 * directory. A target then calls enter_scratch_directory before write_input, which creates its
 * file wherever the process stands. The screen and the scratch directory are made on the first
 * call and kept for all later inputs, while the definitions are read anew on each call. Failures
 * go through check, which aborts.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "resources/colour_table.h"

namespace fuzz {

namespace {

// These own the fonts for the whole process: the text options hold only raw pointers to them.
std::unique_ptr<gfx::Font> text_font, draw_font;

}  // namespace

// A variable set to the empty string counts as unset and gives the directory compiled in.
std::string data_dir() {
    const char* set = std::getenv("PLANDEX_DATA_DIR");
    std::string dir = set && *set ? set : PLANDEX_FUZZ_DATA_DIR;
    if (dir.back() != '/') dir += '/';
    return dir;
}

void enter_scratch_directory() {
    static bool done = false;
    if (done) return;
    done = true;
    const char* given = std::getenv("PLANDEX_FUZZ_SCRATCH");
    std::string base = given && *given                             ? given
                       : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                   : "/tmp";
    std::string templ = base + "/plandex-fuzz-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    check(::mkdtemp(buf.data()) != nullptr, "making the scratch directory");
    check(::chdir(buf.data()) == 0, "entering the scratch directory");
    // Left to the process's end; a crash keeps it for a look.
    static const std::string made = buf.data();
    // The handler is a plain function pointer and can capture nothing, hence the static path. That
    // path is constructed before the handler is registered, so it is destroyed only after the
    // handler has run. abort() runs no such handlers.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
}

void write_input(const char* name, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    check(f != nullptr, "creating the input file");
    // An empty input skips fwrite, so data is not touched when size is 0.
    check(size == 0 || std::fwrite(data, 1, size, f) == size, "writing the input file");
    // Buffered bytes may reach the file only here, so a full disk can first show as a failed
    // close.
    check(std::fclose(f) == 0, "closing the input file");
}

void start_screen() {
    static bool done = false;
    if (done) return;
    done = true;
    check(gfx::set_mode(gfx::MODE_GRAPHICS, 640, 480, 256) == 1, "setting the screen mode");
    // Entries past 255 wrap round: 17 stays 17, 256 becomes 0.
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) ColourTable[i] = i & 0xff;
    text_font.reset(gfx::load_font(data_dir() + "pc6x8.fnt"));
    draw_font.reset(gfx::load_font(data_dir() + "draw.fnt"));
    check(text_font && draw_font, "loading the demo fonts (set PLANDEX_DATA_DIR)");
    char_width = text_font->width;
    char_height = text_font->height;
    main_text_options = gfx::TextOptions{};
    main_text_options.font = text_font.get();
    main_text_options.fg = ColourTable[0];
    main_text_options.bg = ColourTable[17];
    draw_text_options = gfx::TextOptions{};
    draw_text_options.font = draw_font.get();
    draw_text_options.x_align = gfx::ALIGN_CENTER;
    draw_text_options.y_align = gfx::ALIGN_CENTER;
    menu_style = MenuStyle{};
    gfx::set_context(nullptr);
    screen_context = gfx::create_subcontext(0, 0, 640, 480, nullptr);
}

void read_demo_definitions() {
    reset_definitions();
    const char* files[] = {"mapdata.kvr", "objdata.kvr", "infodata.kvr"};
    for (int plane = 0; plane < 3; ++plane)
        check(read_definition_file((data_dir() + files[plane]).c_str(), plane) == 1,
              "reading the demo definitions (set PLANDEX_DATA_DIR)");
}

bool same_planes(const MapPlane* a, const MapPlane* b) {
    for (int p = 0; p < PLANE_COUNT; ++p)
        if (std::memcmp(a[p].cells, b[p].cells, sizeof a[p].cells) != 0) return false;
    return true;
}

}  // namespace fuzz

// libFuzzer calls this before it reads its arguments. The targets work in a scratch
// directory of their own (enter_scratch_directory), so a corpus folder, a dictionary or
// an artifact prefix given relative to where the fuzzer was started would be looked for
// in the wrong place, and its seeds silently skipped: they are made absolute here, as is
// PLANDEX_DATA_DIR.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> kept;
    // argv will point into these strings, so the vector must not reallocate: moving a short string
    // moves its characters too. At most argc - 1 are added.
    kept.reserve(size_t(*argc));
    const auto absolute = [](const std::string& path) {
        std::error_code ec;
        const std::filesystem::path a = std::filesystem::absolute(path, ec);
        return ec ? path : a.string();
    };
    for (int i = 1; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        bool changed = false;
        if (!arg.empty() && arg[0] != '-') {
            arg = absolute(arg);
            changed = true;
        } else {
            for (const char* flag :
                 {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-features_dir="}) {
                const std::size_t n = std::strlen(flag);
                // A flag with nothing after its "=" stays as given. Started in /w, "-dict=a.dict"
                // becomes "-dict=/w/a.dict".
                if (arg.compare(0, n, flag) == 0 && arg.size() > n) {
                    // A prefix ending in "/" names a folder, and must keep its "/".
                    const bool folder = arg.back() == '/';
                    arg = flag + absolute(arg.substr(n)) + (folder ? "/" : "");
                    changed = true;
                }
            }
        }
        if (!changed) continue;
        kept.push_back(arg);
        (*argv)[i] = kept.back().data();
    }
    if (const char* dir = std::getenv("PLANDEX_DATA_DIR"); dir && *dir) {
        static const std::string data = absolute(dir);
        ::setenv("PLANDEX_DATA_DIR", data.c_str(), 1);
    }
    return 0;
}
