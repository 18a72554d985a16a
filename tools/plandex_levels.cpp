// plandex-levels: look inside a level file without the editor.
//   plandex-levels list FILE    used slots with their names and compressed plane sizes
//   plandex-levels check FILE [--json] [--ignored]
//                               every used level through the level checker (check/): the
//                               definitions' checks and, with rules.lua, the game's rules;
//                               exit status 1 if any level cannot be read or any finding
//                               that is not ignored is reported
//   plandex-levels render FILE LEVEL OUT.png [--cell N] [--planes LIST] [--grid]
//   plandex-levels render FILE --all DIR [--cell N] [--planes LIST] [--grid]
//                               a level as the editor's map shows it, into a PNG picture
//   plandex-levels render FILE --sheet OUT.png [--size WxH] [--font NAME] [--current N]
//                               the sheet of all levels the editor shows on F11
//   plandex-levels export-WORD FILE LEVEL OUT [options], import-WORD FILE LEVEL IN
//                               a level in or out of each exchange format that has a
//                               word (export-tmx and import-tmx: a map of the Tiled
//                               editor, its tileset and the tileset's picture beside it)
//   plandex-levels export-text FILE [OUT.txt] [--level N]
//   plandex-levels import-text FILE IN.txt [--level N]
//                               the levels as text (leveltext/level_text.h) and back
//   plandex-levels diff A B [--picture OUT.png]
//                               the cells, names and levels that differ; status 0 the
//                               same levels, 1 they differ, 2 trouble; with git's seven
//                               arguments of an external diff, its report for git
//   plandex-levels merge BASE OURS THEIRS -o OUT
//                               three-way merge of level files, git's merge driver;
//                               status 0 merged, 1 conflicts (ours kept), 2 trouble
//   plandex-levels run [--instructions N] [--memory MB] SCRIPT.lua FILE [ARGUMENTS...]
//                               a Lua script on FILE (docs/scripting.md), saved as the
//                               editor saves when it ends without an error
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "exchange/level_formats.h"
#include "gfx/colour.h"
#include "gfx/font.h"
#include "io/file_io.h"
#include "io/file_lock.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "leveltext/level_diff.h"
#include "leveltext/level_merge.h"
#include "leveltext/level_set.h"
#include "leveltext/level_text.h"
#include "gfx/context.h"
#include "mapview/level_sheet.h"
#include "mapview/map_picture.h"
#include "mapview/map_view.h"
#include "resources/colour_table.h"
#include "resources/palette.h"
#include "script/script_engine.h"
#include "check/check_rules.h"
#include "check/level_check.h"
#include "check/problem_ignores.h"

#include <nlohmann/json.hpp>

#ifndef PLANDEX_DATA_FROM_BIN
#define PLANDEX_DATA_FROM_BIN "../share/plandex"
#endif

namespace {

// The commands of the exchange formats (exchange/level_formats.h) come after the tool's
// own, and their help lines after the general ones.
std::string usage_text() {
    std::string text =
        "usage: plandex-levels list FILE\n"
        "       plandex-levels check FILE [--json] [--ignored]\n"
        "       plandex-levels render FILE LEVEL OUT.png [--cell N] [--planes LIST] [--grid]\n"
        "       plandex-levels render FILE --sheet OUT.png [--size WxH] [--font NAME] [--current N]\n"
        "       plandex-levels render FILE --all DIR [--cell N] [--planes LIST] [--grid]\n";
    for (const LevelFormat* f : level_formats()) {
        if (!f->tool.word) continue;
        text += std::string("       plandex-levels export-") + f->tool.word + " FILE LEVEL OUT" +
                f->extension + f->tool.export_usage + "\n";
        text += std::string("       plandex-levels import-") + f->tool.word + " FILE LEVEL IN" +
                f->extension + "\n";
    }
    text +=
        "       plandex-levels export-text FILE [OUT.txt] [--level N]\n"
        "       plandex-levels import-text FILE IN.txt [--level N]\n"
        "       plandex-levels diff A B [--picture OUT.png]\n"
        "       plandex-levels merge BASE OURS THEIRS -o OUT\n"
        "       plandex-levels run [--instructions N] [--memory MB] SCRIPT.lua FILE [ARGUMENTS...]\n"
        "       plandex-levels --help\n"
        "  LEVEL 0..99; --cell 3..200 pixels (3 without it); --planes a comma list of\n"
        "  map, floor, obj, lhv (map,obj without it: the editor's display at start-up);\n"
        "  --all writes every used level as DIR/level%03d.png. --sheet draws the sheet of\n"
        "  all levels, WxH pixels (800x600 without --size, at least 10x10), its labels in\n"
        "  font NAME (\"pc6x8.fnt\" without it), level N framed as the current one. The\n"
        "  definition files (mapdata.kvr, objdata.kvr, infodata.kvr), \"palette.def\",\n"
        "  \"draw.fnt\" and the labels' font are read from the folder of FILE when they are\n"
        "  there, else from the current directory,\n"
        "  else from the installed data set.\n";
    for (const LevelFormat* f : level_formats())
        if (f->tool.word) text += f->tool.help;
    text +=
        "  check: the findings of every level, FILE.ignore's ignored ones only with\n"
        "  --ignored; --json as one JSON object; rules.lua beside the definitions adds the\n"
        "  game's rules.\n"
        "  export-text: the used levels (or level N) as text; to standard output without\n"
        "  OUT.txt or for -.\n"
        "  import-text: the levels of the text become FILE's levels, all others unused; with\n"
        "  --level N only level N of FILE changes, to the text's level N (or its one level).\n"
        "  FILE is made when missing, else saved with its old content as its .bak.\n"
        "  diff: every cell that differs (plane, column, row, old and new code; a row's run of\n"
        "  the same change as one line), names, header fields, levels that became used or\n"
        "  unused; status 0 the same levels, 1 they differ, 2 a file cannot be read.\n"
        "  --picture draws B's levels that differ, one below the other, changed cells framed\n"
        "  in red. With git's seven arguments (PATH OLD HEX MODE NEW HEX MODE) it is git's\n"
        "  external diff: a report headed by the path, status 0 whether or not they differ.\n"
        "  merge: every cell, name, header field and used flag changed on one side from BASE\n"
        "  takes that change, the same change on both sides is taken once; two different\n"
        "  changes are a conflict, reported, ours kept, status 1. OUT written (an old OUT\n"
        "  kept as its .bak unless it is OURS) unless a file cannot be read (status 2).\n"
        "  For git: merge %O %A %B -o %A.\n"
        "  run: the script's print and plandex.report lines on standard output; FILE saved\n"
        "  with its .bak only when the script ends without an error and changed a level.\n"
        "  Budgets: --instructions (1000000000 without it), --memory in MB (256).\n";
    return text;
}

int usage() {
    std::fputs(usage_text().c_str(), stderr);
    return 2;
}

// Where the definitions, the palette and the drawing font are: beside the level file,
// else here, else in the installed data set ("" is the current directory).
std::string data_folder(const std::string& level_file) {
    const auto holds = [](const std::string& dir) {
        struct stat st;
        return stat((dir + "mapdata.kvr").c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    const std::size_t slash = level_file.rfind('/');
    const std::string beside = slash == std::string::npos ? "" : level_file.substr(0, slash + 1);
    if (holds(beside)) return beside;
    if (holds("")) return "";
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string bin(exe);
        bin.erase(bin.rfind('/') + 1);
        const std::string installed = bin + PLANDEX_DATA_FROM_BIN + "/";
        if (holds(installed)) return installed;
    }
    return "";
}

std::string data_dir;  // data_folder of the level file of this run

// Names are raw bytes from the file; keep the terminal safe.
std::string printable(const char* name) {
    std::string out;
    for (std::size_t i = 0; i < LEVEL_NAME_SIZE && name[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    }
    return out;
}

int list(LevelFile& lf) {
    InputFile in;
    Failure why;
    if (!open_input(level_path(lf.file_name), in, &why)) {
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 1;
    }
    auto scratch = std::make_unique<MapPlane[]>(PLANE_COUNT);
    int used = 0, bad = 0;
    std::printf("slot  %-24s  %6s %6s %6s\n", "name", "map", "obj", "lhv");
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelHeader& h = lf.directory[n];
        if (!h.used) continue;
        ++used;
        std::printf("%4d  %-24s  %6u %6u %6u\n", n, printable(h.name).c_str(), unsigned(h.plane_length[0]),
                    unsigned(h.plane_length[1]), unsigned(h.plane_length[2]));
        // A slot that is no level is marked, so that a file of garbage is not listed as
        // a hundred levels.
        std::string reason;
        if (!check_level_slot(lf, in, n, scratch.get(), reason)) {
            ++bad;
            std::printf("      cannot be read: %s\n", reason.c_str());
        }
    }
    std::printf("%d used level%s", used, used == 1 ? "" : "s");
    if (bad) std::printf(", %d cannot be read", bad);
    std::printf("\n");
    return bad ? 1 : 0;
}

// The three tables as the editor fills them at start-up, but a file that cannot be read
// is reported instead of ending the program.
bool read_definition_files() {
    const DefinitionsRead read = read_definitions("kvr", data_dir);
    if (read.ok) return true;
    std::fprintf(stderr, "plandex-levels: %s\n", read.why.what.c_str());
    return false;
}

// ---- check ----

// A script's text for the terminal: control characters other than a tab shown as '?'.
std::string terminal_safe(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
    return out;
}


struct CheckArgs {
    bool json = false;
    bool ignored = false;  // list the ignored findings too
};

// A finding in the JSON form (docs/batch-tool.md): the same fields in the same order for
// every finding, so that two runs on the same file write the same text.
nlohmann::ordered_json json_finding(const LevelFile& lf, const Finding& f) {
    nlohmann::ordered_json j;
    j["level"] = f.level;
    j["name"] = printable(lf.directory[f.level].name);
    j["x"] = f.x;
    j["y"] = f.y;
    j["text"] = f.text;
    j["ignored"] = f.ignored;
    return j;
}

int check(LevelFile& lf, const std::string& file, const CheckArgs& a) {
    if (!read_definition_files()) return 1;
    Failure why;
    std::vector<Finding> ignores;
    int skipped = 0;
    if (!read_ignores(ignores_path(file), ignores, &why, &skipped)) {
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 1;
    }
    if (skipped)
        std::fprintf(stderr, "plandex-levels: %s: %d line%s that name%s no finding left out\n",
                     ignores_path(file).c_str(), skipped, skipped == 1 ? "" : "s", skipped == 1 ? "s" : "");
    // Without it the rule checks are left out, as the JSON form's "rules" says.
    const bool with_rules = rules_script_exists(data_dir);
    int used = 0, bad = 0, findings = 0, ignored = 0;
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    auto planes = std::make_unique<MapPlane[]>(PLANE_COUNT);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelHeader& h = lf.directory[n];
        if (!h.used) continue;
        ++used;
        LevelReadReport report;
        std::string name = printable(h.name);
        if (!load_level_planes(lf, n, planes.get(), &report)) {
            ++bad;
            if (a.json) {
                nlohmann::ordered_json j =
                    json_finding(lf, Finding{n, -1, -1, "cannot be read: " + report.error});
                listed.push_back(j);
            } else {
                std::printf("level %3d (%s): cannot be read: %s\n", n, name.c_str(), report.error.c_str());
            }
            continue;
        }
        // Readable, but the editor drops or zero-fills cells to make a whole plane.
        for (int p = 0; p < PLANE_COUNT && !a.json; ++p)
            if (report.cells[p] != PLANE_CELLS)
                std::printf("level %3d (%s): note: plane %d describes %zu cells, not %zu\n", n, name.c_str(),
                            p, report.cells[p], PLANE_CELLS);
        CheckRules rules;
        std::string failed;
        const bool ruled = with_rules && run_rules_script(rules_path(data_dir), lf, file, n, rules, &failed);
        if (with_rules && !ruled) {
            ++bad;
            std::fprintf(stderr, "plandex-levels: level %d: %s\n", n, terminal_safe(failed).c_str());
        }
        std::vector<Finding> found;
        check_level(lf, n, planes.get(), ruled ? &rules : nullptr, found);
        apply_ignores(found, ignores);
        for (const Finding& f : found) {
            if (f.ignored) ++ignored;
            else ++findings;
            if (f.ignored && !a.ignored) continue;
            if (a.json) listed.push_back(json_finding(lf, f));
            else if (f.x < 0)
                std::printf("level %3d (%s): %s%s\n", n, name.c_str(), f.ignored ? "ignored: " : "",
                            terminal_safe(f.text).c_str());
            else
                std::printf("level %3d (%s): cell %d,%d: %s%s\n", n, name.c_str(), f.x, f.y,
                            f.ignored ? "ignored: " : "", terminal_safe(f.text).c_str());
        }
    }
    if (a.json) {
        nlohmann::ordered_json out;
        out["file"] = file;
        out["rules"] = with_rules;
        out["levels"] = used;
        out["unreadable"] = bad;
        out["findings"] = findings;
        out["ignored"] = ignored;
        out["list"] = listed;
        std::printf("%s\n",
                    out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    } else {
        std::printf("%d used level%s, %d cannot be read, %d finding%s", used, used == 1 ? "" : "s", bad,
                    findings, findings == 1 ? "" : "s");
        if (ignored) std::printf(", %d ignored", ignored);
        std::printf("\n");
    }
    return bad || findings ? 1 : 0;
}

// ---- render ----

struct RenderArgs {
    std::string file;
    int level = -1;   // -1 with --all
    std::string out;  // the picture, or the directory with --all
    MapPictureOptions picture;
    // --sheet: the sheet of all levels, its size, the labels' font and the framed level.
    bool sheet = false;
    int sheet_width = 800, sheet_height = 600;
    std::string sheet_font = "pc6x8.fnt";
    int sheet_current = -1;
};

// "WxH", each a whole number 10..16384.
bool parse_size(const std::string& text, int* width, int* height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x - 1 > 5)
        return false;
    int v[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        for (char c : parts[i]) {
            if (c < '0' || c > '9') return false;
            v[i] = v[i] * 10 + (c - '0');
        }
        if (v[i] < SHEET_COLUMNS || v[i] > gfx::MAX_CONTEXT_SIDE) return false;
    }
    *width = v[0];
    *height = v[1];
    return true;
}

// A whole decimal number within lo..hi, nothing else.
bool parse_number(const char* text, int lo, int hi, int* value) {
    if (!*text || std::strlen(text) > 3) return false;
    int v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
    }
    if (v < lo || v > hi) return false;
    *value = v;
    return true;
}

bool parse_planes(const std::string& list, MapPictureOptions* o) {
    o->walls = o->floors = o->objects = o->info = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string word =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "map") o->walls = true;
        else if (word == "floor") o->floors = true;
        else if (word == "obj") o->objects = true;
        else if (word == "lhv") o->info = true;
        else return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

bool parse_render(int argc, char** argv, RenderArgs* a) {
    std::vector<std::string> positional;
    bool all = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--cell") {
            if (!has_value || !parse_number(argv[++i], MIN_CELL_SIZE, MAX_CELL_SIZE, &a->picture.cell_size))
                return false;
        } else if (arg == "--planes") {
            if (!has_value || !parse_planes(argv[++i], &a->picture)) return false;
        } else if (arg == "--grid") {
            a->picture.grid = true;
        } else if (arg == "--all" || arg == "--sheet") {
            if (!has_value || all || a->sheet) return false;
            (arg == "--all" ? all : a->sheet) = true;
            a->out = argv[++i];
        } else if (arg == "--size") {
            if (!has_value || !parse_size(argv[++i], &a->sheet_width, &a->sheet_height)) return false;
        } else if (arg == "--font") {
            if (!has_value || !*argv[i + 1]) return false;
            a->sheet_font = argv[++i];
        } else if (arg == "--current") {
            if (!has_value || !parse_number(argv[++i], 0, LEVEL_COUNT - 1, &a->sheet_current)) return false;
        } else if (arg.rfind("--", 0) == 0) {
            return false;  // an option we do not have
        } else {
            positional.push_back(arg);
        }
    }
    if (all || a->sheet) {
        if (positional.size() != 1 || a->out.empty()) return false;
        a->file = positional[0];
        return true;
    }
    if (positional.size() != 3 || positional[2].empty()) return false;
    a->file = positional[0];
    a->out = positional[2];
    return parse_number(positional[1].c_str(), 0, LEVEL_COUNT - 1, &a->level);
}

// PNG bytes collected in memory, so the picture replaces its file only once complete.
struct PngOutput {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> bytes;
    ~PngOutput() { png_destroy_write_struct(&png, &info); }
};

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng reports its errors by a long jump to the last setjmp; each step below sets its
// own in a frame that holds nothing to destroy, so no C++ frame is ever jumped over.
bool start_png(png_structp png, png_infop info, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        const gfx::Rgb c = gfx::palette_entry(i);
        palette[i].red = c.r;
        palette[i].green = c.g;
        palette[i].blue = c.b;
    }
    png_set_PLTE(png, info, palette, 256);
    // Rows of colour numbers: filters gain nothing on them.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    return true;
}

bool write_png_rows(png_structp png, const uint8_t* pixels, int rows, int width) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = 0; y < rows; ++y) png_write_row(png, pixels + static_cast<std::size_t>(y) * width);
    return true;
}

bool end_png(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

// Gets rows of a picture, `rows` of them one after the other; returns 0 to stop.
using PictureRows = std::function<int(const uint8_t* pixels, int rows)>;
// Draws a picture by handing its rows, from the top, to `put`; returns 0 when it could not.
using PictureDrawing = std::function<int(const PictureRows& put)>;

// A palette PNG of the kit's colours, width x height, drawn by `draw`, written to `path`
// unless that is the level file lf has open. Returns 0 with the reason on standard error.
int write_png(const LevelFile& lf, int width, int height, const PictureDrawing& draw,
              const std::string& path) {
    // A mistyped command line must not put a picture in the place of the levels.
    if (same_file(path, lf.file_name)) {
        std::fprintf(stderr, "plandex-levels: %s: is the level file itself, not written\n", path.c_str());
        return 0;
    }
    PngOutput out;
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    out.info = out.png ? png_create_info_struct(out.png) : nullptr;
    if (!out.png || !out.info) {
        std::fprintf(stderr, "plandex-levels: %s: not enough memory for the picture\n", path.c_str());
        return 0;
    }
    png_set_write_fn(out.png, &out.bytes, append_bytes, no_flush);
    bool encoded = start_png(out.png, out.info, width, height);
    const int drawn = encoded && draw([&](const uint8_t* pixels, int rows) {
                          return (encoded = write_png_rows(out.png, pixels, rows, width)) ? 1 : 0;
                      });
    if (encoded && !drawn) {
        std::fprintf(stderr, "plandex-levels: %s: not enough memory to draw the picture\n", path.c_str());
        return 0;
    }
    if (!encoded || !end_png(out.png, out.info)) {
        std::fprintf(stderr, "plandex-levels: %s: the picture could not be encoded\n", path.c_str());
        return 0;
    }
    Failure why;
    if (!replace_file(path, out.bytes, &why)) {
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 0;
    }
    return 1;
}

// Draws the level the planes of lf hold into a picture at `path`.
int write_picture(LevelFile& lf, const MapPictureOptions& o, const std::string& path) {
    const int side = map_picture_side(o.cell_size);
    return write_png(
        lf, side, side,
        [&](const PictureRows& put) {
            return draw_map_picture(lf, o,
                                    [&](const uint8_t* pixels, int rows, int) { return put(pixels, rows); });
        },
        path);
}

// The sheet of all levels, as the editor shows it over a map area of the same size.
int write_sheet(LevelFile& lf, const RenderArgs& a) {
    std::unique_ptr<gfx::Font> font(gfx::load_font(a.sheet_font));
    if (!font)
        std::fprintf(stderr, "plandex-levels: %s cannot be read: the labels are left out\n",
                     a.sheet_font.c_str());
    std::unique_ptr<LevelSheet> sheet(new (std::nothrow) LevelSheet);
    gfx::Context* c = gfx::create_context(a.sheet_width, a.sheet_height);
    const bool ready = sheet && c && read_level_sheet(lf, *sheet);
    int written = 0, unreadable = 0;
    if (ready) {
        for (int n = 0; n < LEVEL_COUNT; ++n)
            if (sheet->slots[n].unreadable) {
                std::fprintf(stderr, "plandex-levels: %s: level %d cannot be read\n", a.file.c_str(), n);
                ++unreadable;
            }
        sheet->current = a.sheet_current;
        SheetLook look;
        look.font = font.get();
        gfx::Context* const selected = gfx::current_context();
        gfx::set_context(c);
        draw_level_sheet(*sheet, a.sheet_width, a.sheet_height, look);
        gfx::set_context(selected);
        written = write_png(
            lf, a.sheet_width, a.sheet_height,
            [&](const PictureRows& put) { return put(c->frame->pixels.data(), a.sheet_height); }, a.out);
    } else {
        std::fprintf(stderr, "plandex-levels: %s: not enough memory to draw the sheet\n", a.out.c_str());
    }
    gfx::destroy_context(c);
    // The picture is made all the same; the status says that it lacks a level.
    return written && !unreadable;
}

// Makes level n the one lf's planes hold. Returns 0 with the reason on standard error.
int load_level(LevelFile& lf, const std::string& file, int n) {
    if (!lf.directory[n].used) {
        std::fprintf(stderr, "plandex-levels: %s: level %d is not used\n", file.c_str(), n);
        return 0;
    }
    LevelReadReport report;
    if (!load_level_planes(lf, n, lf.planes, &report)) {
        std::fprintf(stderr, "plandex-levels: %s: level %d cannot be read: %s\n", file.c_str(), n,
                     report.error.c_str());
        return 0;
    }
    lf.current_level = uint32_t(n);
    lf.loaded = 1;
    return 1;
}

// The palette of the pictures: the fixed colours without palette.def; one in its place
// that cannot be read would give a picture in wrong colours, so nothing is drawn. 0 with
// the reason on standard error.
int read_palette() {
    Failure why;
    if (load_palette_checked((data_dir + "palette.def").c_str(), &why)) return 1;
    std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
    return 0;
}

int render(LevelFile& lf, const RenderArgs& a) {
    if (!read_definition_files() || !read_palette()) return 1;
    // Marks are characters of the drawing font from size 5 on; without it only their dots show.
    gfx::set_font_path(data_dir);
    std::unique_ptr<gfx::Font> font(gfx::load_font("draw.fnt"));
    if (!font && a.picture.cell_size > 4)
        std::fprintf(stderr, "plandex-levels: draw.fnt cannot be read: marks are left out\n");
    draw_text_options.font = font.get();

    int status = 0;
    if (a.sheet) {
        status = write_sheet(lf, a) ? 0 : 1;
    } else if (a.level >= 0) {
        status = load_level(lf, a.file, a.level) && write_picture(lf, a.picture, a.out) ? 0 : 1;
    } else {
        struct stat st;
        // The folder is made when it is not there (its parent must be).
        if (stat(a.out.c_str(), &st) != 0 && errno == ENOENT && mkdir(a.out.c_str(), 0777) != 0) {
            std::fprintf(stderr, "plandex-levels: %s: making the folder: %s\n", a.out.c_str(),
                         std::strerror(errno));
            status = 1;
        } else if (stat(a.out.c_str(), &st) != 0) {
            std::fprintf(stderr, "plandex-levels: %s: %s\n", a.out.c_str(), std::strerror(errno));
            status = 1;
        } else if (!S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "plandex-levels: %s: not a directory\n", a.out.c_str());
            status = 1;
        } else {
            const std::string dir = a.out.back() == '/' ? a.out : a.out + "/";
            for (int n = 0; n < LEVEL_COUNT; ++n) {
                if (!lf.directory[n].used) continue;
                char name[32];
                std::snprintf(name, sizeof name, "level%03d.png", n);
                // A level that cannot be drawn does not stop the others.
                if (load_level(lf, a.file, n) && write_picture(lf, a.picture, dir + name))
                    std::printf("level %3d (%s): %s%s\n", n, printable(lf.directory[n].name).c_str(),
                                dir.c_str(), name);
                else status = 1;
            }
        }
    }
    draw_text_options.font = nullptr;
    return status;
}

// ---- the exchange formats ----

// export-WORD and import-WORD of a registered format.
struct ExchangeArgs {
    const LevelFormat* format = nullptr;
    bool exporting = false;
    std::string file;
    int level = 0;
    std::string target;  // the file written or read
    FormatOptions options;
};

// The format and direction of a command "export-WORD" or "import-WORD"; false for another.
bool exchange_command(const std::string& command, ExchangeArgs* a) {
    for (const char* verb : {"export-", "import-"})
        if (command.rfind(verb, 0) == 0) {
            a->format = format_for_tool_word(std::string_view(command).substr(7));
            a->exporting = verb[0] == 'e';
            return a->format != nullptr;
        }
    return false;
}

bool parse_exchange_args(int argc, char** argv, ExchangeArgs* a) {
    const FormatTool& tool = a->format->tool;
    a->options.cell_size = tool.default_cell;
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (a->exporting && tool.max_cell && arg == "--cell") {
            if (i + 1 >= argc ||
                !parse_number(argv[++i], tool.min_cell, tool.max_cell, &a->options.cell_size))
                return false;
        } else if (a->exporting && tool.floor_option && arg == "--floor") {
            a->options.floors = true;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3 || positional[2].empty()) return false;
    a->file = positional[0];
    a->target = positional[2];
    return parse_number(positional[1].c_str(), 0, LEVEL_COUNT - 1, &a->level);
}

int export_command(LevelFile& lf, const ExchangeArgs& a) {
    // A mistyped command line must not put any file of the format in the place of the
    // levels.
    for (const std::string& file : a.format->written_files(a.target))
        if (same_file(file, lf.file_name)) {
            std::fprintf(stderr, "plandex-levels: %s: is the level file itself, nothing written\n",
                         file.c_str());
            return 1;
        }
    std::unique_ptr<gfx::Font> font;
    if (a.format->tool.draws) {
        if (!read_definition_files() || !read_palette()) return 1;
        gfx::set_font_path(data_dir);
        font.reset(gfx::load_font("draw.fnt"));
        if (!font && a.options.cell_size > 4)
            std::fprintf(stderr, "plandex-levels: draw.fnt cannot be read: marks are left out\n");
        draw_text_options.font = font.get();
    }
    int status = 1;
    if (load_level(lf, a.file, a.level)) {
        Failure why;
        if (a.format->write(lf, a.target, 1, a.options, &why)) status = 0;
        else std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
    }
    draw_text_options.font = nullptr;
    return status;
}

int import_command(LevelFile& lf, const ExchangeArgs& a) {
    // The level is replaced whole, so a used level is read only to make it current; an
    // empty slot becomes a new level.
    Failure why;
    if (!switch_level(lf, a.level, 1, &why)) {
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 1;
    }
    // The file is read and checked whole before the image changes, and the level file is
    // saved only after that.
    FormatOptions options = a.options;
    options.take_name = true;
    if (!a.format->read(lf, a.target, 1, options, &why) || !save_level_file(lf, a.file, &why)) {
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 1;
    }
    std::printf("level %d (%s): %s imported, %s saved\n", a.level,
                printable(lf.directory[a.level].name).c_str(), a.target.c_str(), a.file.c_str());
    return 0;
}

// Takes the lock of the level file `file` for a command that writes it, held as long as
// `lock`. Returns 0, with the reason on standard error, when a running editor has it open.
int hold_for_writing(const std::string& file, FileLock& lock) {
    // A file that is not there gets no lock file beside it: the open says it is missing.
    if (::access(file.c_str(), F_OK) != 0) return 1;
    Failure why;
    const int taken = take_file_lock(file, lock, &why, LockReach::NAME_AND_FILE);
    if (taken == 0) {
        std::fprintf(stderr, "plandex-levels: %s: %s, nothing written\n", file.c_str(),
                     HELD_BY_ANOTHER_EDITOR);
        return 0;
    }
    // On a file system without locks the command goes on, as the editor's open does.
    if (taken < 0) std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
    return 1;
}

// ---- the text form ----

struct TextArgs {
    std::string file, text;
    int level = -1;  // all levels
};

bool parse_text_args(int argc, char** argv, bool exporting, TextArgs* a) {
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--level") {
            if (i + 1 >= argc || a->level >= 0 || !parse_number(argv[++i], 0, LEVEL_COUNT - 1, &a->level))
                return false;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    // export-text FILE alone writes to standard output, as git's textconv runs it.
    if (exporting && positional.size() == 1) positional.push_back("-");
    if (positional.size() != 2 || positional[0].empty() || positional[1].empty()) return false;
    a->file = positional[0];
    a->text = positional[1];
    return true;
}

int complain(const std::string& what) {
    std::fprintf(stderr, "plandex-levels: %s\n", what.c_str());
    return 1;
}

int export_text_command(const TextArgs& a) {
    auto set = std::make_unique<LevelSet>();
    Failure why;
    if (!read_level_set(a.file, *set, &why)) return complain(why.what);
    if (a.level >= 0 && !level_used(*set, a.level))
        return complain(a.file + ": level " + std::to_string(a.level) + " is not used");
    const std::string text = level_text(*set, a.level);
    if (a.text == "-") {
        // For git's textconv, which reads the text from standard output.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            return complain(std::string("standard output: ") + std::strerror(errno));
        return 0;
    }
    // A mistyped command line must not put the text in the place of the levels.
    if (same_file(a.text, level_path(a.file)))
        return complain(a.text + ": is the level file itself, not written");
    if (!replace_file(a.text, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &why))
        return complain(why.what);
    return 0;
}

int import_text_command(const TextArgs& a) {
    const std::string path = level_path(a.file);
    FileLock lock;
    if (!hold_for_writing(path, lock)) return 1;
    Failure why;

    std::vector<uint8_t> bytes;
    if (!read_whole_file(a.text, LEVEL_TEXT_LIMIT, bytes, &why)) return complain(why.what);
    auto text = std::make_unique<LevelSet>();
    TextRefusal refusal;
    const std::string_view chars(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!parse_level_text(chars, *text, &refusal))
        return complain(a.text + ": " + refusal_text(refusal) + "; " + a.file + " is unchanged");

    const bool exists = ::access(path.c_str(), F_OK) == 0;
    std::unique_ptr<LevelSet> result;
    int count = 0;
    if (a.level < 0) {
        // The file replaced must be a level file: a mistyped name is not taken for one.
        auto old = std::make_unique<LevelSet>();
        if (exists && !read_level_set(a.file, *old, &why)) return complain(why.what + "; nothing imported");
        result = std::move(text);
        for (int n = 0; n < LEVEL_COUNT; ++n) count += level_used(*result, n);
    } else {
        result = std::make_unique<LevelSet>();
        if (exists && !read_level_set(a.file, *result, &why))
            return complain(why.what + "; nothing imported");
        const int from = text_level_for(*text, a.level);
        if (from < 0)
            return complain(a.text + ": holds no level " + std::to_string(a.level) +
                            " and not just one level; " + a.file + " is unchanged");
        result->levels[a.level] = std::move(text->levels[from]);
        count = 1;
    }
    if (!write_level_set(*result, a.file, 1, &why)) return complain(why.what);
    std::printf("%s: %d level%s imported into %s%s\n", a.text.c_str(), count, count == 1 ? "" : "s",
                a.file.c_str(), exists ? (", its old content in " + backup_name(a.file)).c_str() : "");
    return 0;
}

// ---- diff ----

struct DiffArgs {
    std::string a, b, picture;
    std::string git_path;   // the file's path in the repository, from git's arguments
    bool unmerged = false;  // git's one argument for a path it could not merge
};

bool parse_diff_args(int argc, char** argv, DiffArgs* a) {
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--picture") {
            if (i + 1 >= argc || !a->picture.empty() || !*argv[i + 1]) return false;
            a->picture = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() == 2) {
        a->a = positional[0];
        a->b = positional[1];
        return true;
    }
    if (!a->picture.empty()) return false;
    if (positional.size() == 7) {
        a->git_path = positional[0];
        a->a = positional[1];
        a->b = positional[4];
        return true;
    }
    if (positional.size() == 1) {
        a->git_path = positional[0];
        a->unmerged = true;
        return true;
    }
    return false;
}

// The levels of `path` into `set`. "/dev/null", as git names the missing side of a file
// added or removed, holds none, and so does an empty file, git's base of a file added on
// both sides. Returns 0 with the reason on standard error.
int read_levels(const std::string& path, LevelSet& set) {
    struct stat st;
    if (path == "/dev/null" ||
        (stat(level_path(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0))
        return 1;
    Failure why;
    if (read_level_set(path, set, &why)) return 1;
    complain(why.what);
    return 0;
}

// The levels of `b` that differ from `a` drawn one below the other, rows of black between
// them, the changed cells framed. Returns 0 with the reason on standard error.
int write_diff_picture(const LevelSet& b, const FileDiff& d, const std::string& path,
                       const std::string& a_file, const std::string& b_file) {
    for (const std::string& file : {a_file, b_file})
        if (same_file(path, level_path(file)))
            return complain(path + ": is a level file of the diff, not written"), 0;
    if (!read_definition_files()) return 0;
    load_palette_from((data_dir + "palette.def").c_str());
    gfx::set_font_path(data_dir);
    std::unique_ptr<gfx::Font> font(gfx::load_font("draw.fnt"));
    draw_text_options.font = font.get();
    struct FontReset {
        ~FontReset() { draw_text_options.font = nullptr; }
    } font_reset;

    std::vector<const LevelDiff*> drawn;
    for (const LevelDiff& l : d.levels)
        if (level_used(b, l.level)) drawn.push_back(&l);
    if (drawn.empty()) {
        std::fprintf(stderr, "plandex-levels: %s: no level of %s differs and is used: not written\n",
                     path.c_str(), b_file.c_str());
        return 1;
    }
    MapPictureOptions o;
    o.cell_size = 5;  // large enough for a frame round a cell that leaves its middle to see
    const int side = map_picture_side(o), gap = 8;
    const int height = int(drawn.size()) * side + (int(drawn.size()) - 1) * gap;
    const uint8_t mark = uint8_t(ColourTable[48]), background = uint8_t(ColourTable[0]);
    std::unique_ptr<LevelFile> lf = new_level_file("");
    if (!lf) return complain(path + ": not enough memory for the picture"), 0;
    std::vector<uint8_t> band, changed(PLANE_CELLS);
    const std::vector<uint8_t> gap_rows(std::size_t(side) * gap, background);
    const auto draw = [&](const PictureRows& put) {
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            const LevelDiff& l = *drawn[k];
            std::copy_n(b.levels[l.level].planes->planes, PLANE_COUNT, lf->planes);
            lf->current_level = uint32_t(l.level);
            lf->loaded = 1;
            std::fill(changed.begin(), changed.end(), 0);
            for (const CellRun& r : l.runs)
                for (int c = r.first_column; c < r.first_column + r.columns; ++c)
                    changed[r.row * MAP_SIDE + c] = 1;
            const int cs = o.cell_size;
            const int drew = draw_map_picture(*lf, o, [&](const uint8_t* pixels, int rows, int y) {
                band.assign(pixels, pixels + std::size_t(rows) * side);
                for (int py = y; py < y + rows; ++py) {
                    const int row = py / cs;
                    if (row >= MAP_SIDE) continue;
                    uint8_t* line = band.data() + std::size_t(py - y) * side;
                    const bool edge_row = py % cs == 0 || py % cs == cs - 1;
                    for (int column = 0; column < MAP_SIDE; ++column) {
                        if (!changed[row * MAP_SIDE + column]) continue;
                        uint8_t* cell = line + column * cs;
                        if (edge_row) std::fill(cell, cell + cs, mark);
                        else cell[0] = cell[cs - 1] = mark;
                    }
                }
                return put(band.data(), rows);
            });
            if (!drew || (k + 1 < drawn.size() && !put(gap_rows.data(), gap))) return 0;
        }
        return 1;
    };
    if (!write_png(*lf, side, height, draw, path)) return 0;
    std::string levels;
    for (const LevelDiff* l : drawn) levels += (levels.empty() ? "" : ", ") + std::to_string(l->level);
    std::printf("picture %s: level%s %s, from the top\n", path.c_str(), drawn.size() == 1 ? "" : "s",
                levels.c_str());
    return 1;
}

int diff_command(const DiffArgs& a) {
    if (a.unmerged) {
        std::printf("diff --plandex %s: not merged yet\n", a.git_path.c_str());
        return 0;
    }
    auto old_levels = std::make_unique<LevelSet>(), new_levels = std::make_unique<LevelSet>();
    if (!read_levels(a.a, *old_levels) || !read_levels(a.b, *new_levels)) return 2;
    const FileDiff d = diff_level_sets(*old_levels, *new_levels);
    std::string report = diff_report(d, *old_levels, *new_levels);
    // git shows what an external diff prints as it is: the path heads it, as git's own.
    if (!a.git_path.empty()) report = "diff --plandex a/" + a.git_path + " b/" + a.git_path + "\n" + report;
    if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() || std::fflush(stdout) != 0)
        return complain(std::string("standard output: ") + std::strerror(errno)), 2;
    if (!a.picture.empty() && !d.same()) {
        data_dir = data_folder(a.b);
        if (!write_diff_picture(*new_levels, d, a.picture, a.a, a.b)) return 2;
    }
    // git before 2.46 takes any status but 0 of an external diff for its failure.
    if (!a.git_path.empty()) return 0;
    return d.same() ? 0 : 1;
}

// ---- merge ----

struct MergeArgs {
    std::string base, ours, theirs, out;
};

bool parse_merge_args(int argc, char** argv, MergeArgs* a) {
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o") {
            if (i + 1 >= argc || !a->out.empty() || !*argv[i + 1]) return false;
            a->out = argv[++i];
        } else if (arg.rfind("-", 0) == 0 && arg != "-") {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3 || a->out.empty()) return false;
    a->base = positional[0];
    a->ours = positional[1];
    a->theirs = positional[2];
    return true;
}

int merge_command(const MergeArgs& a) {
    FileLock lock;
    if (!hold_for_writing(level_path(a.out), lock)) return 2;
    Failure why;
    auto base = std::make_unique<LevelSet>(), ours = std::make_unique<LevelSet>(),
         theirs = std::make_unique<LevelSet>();
    if (!read_levels(a.base, *base) || !read_levels(a.ours, *ours) || !read_levels(a.theirs, *theirs))
        return complain(a.out + " is not written"), 2;
    const MergeResult result = merge_level_sets(*base, *ours, *theirs);
    // An OUT that is OURS, as git's %A is, takes the result without a backup: git keeps
    // ours, and the backup of its working file would be a ".bak" in the work tree. Any
    // other file replaced keeps its backup.
    const bool into_ours = a.ours != "/dev/null" && same_file(level_path(a.out), level_path(a.ours));
    if (!write_level_set(*ours, a.out, into_ours ? 0 : 1, &why)) return complain(why.what), 2;
    const std::string report = merge_report(result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return result.conflicts.empty() ? 0 : 1;
}

// ---- scripts ----

struct RunArgs {
    std::string script;
    std::string file;
    std::vector<std::string> args;
    uint64_t instructions = SCRIPT_INSTRUCTION_BUDGET;
    uint64_t memory = SCRIPT_MEMORY_BUDGET;
};

// A whole decimal number of 1..max, nothing else.
bool parse_budget(const char* text, uint64_t max, uint64_t* value) {
    if (!*text || std::strlen(text) > 19) return false;
    uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + uint64_t(*p - '0');
    }
    if (v < 1 || v > max) return false;
    *value = v;
    return true;
}

// The options come before the script, so that every word after FILE is the script's.
bool parse_run(int argc, char** argv, RunArgs* a) {
    int i = 2;
    for (; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--instructions") {
            if (!parse_budget(argv[i + 1], UINT64_MAX / 2, &a->instructions)) return false;
        } else if (option == "--memory") {
            uint64_t mb = 0;
            if (!parse_budget(argv[i + 1], 1u << 20, &mb)) return false;
            a->memory = mb << 20;
        } else {
            break;
        }
    }
    if (argc - i < 2 || argv[i][0] == '\0' || argv[i + 1][0] == '\0') return false;
    if (std::string(argv[i]).rfind("--", 0) == 0) return false;
    a->script = argv[i];
    a->file = argv[i + 1];
    for (int k = i + 2; k < argc; ++k) a->args.push_back(argv[k]);
    return true;
}

int run_command(LevelFile& lf, const RunArgs& a) {
    Failure why;
    if (!read_definition_files()) return 1;
    ScriptRun run;
    const std::size_t slash = a.script.rfind('/');
    run.name = slash == std::string::npos ? a.script : a.script.substr(slash + 1);
    run.file = &lf;
    run.file_name = a.file;
    run.args = a.args;
    run.instruction_budget = a.instructions;
    run.memory_budget = a.memory;
    run.output = [](const std::string& line) { std::printf("%s\n", terminal_safe(line).c_str()); };
    run.report = [&](int level, int x, int y, const std::string& text) {
        std::printf("level %3d (%s): cell %d,%d: %s\n", level, printable(lf.directory[level].name).c_str(), x,
                    y, terminal_safe(text).c_str());
    };
    ScriptOutcome outcome;
    run_script_file(a.script, run, outcome);
    std::fflush(stdout);
    if (!outcome.ok) {
        std::fprintf(stderr, "plandex-levels: %s\nplandex-levels: %s: not changed\n",
                     terminal_safe(outcome.error).c_str(), a.file.c_str());
        return 1;
    }
    int saved = 0;
    if (!save_script_changes(lf, outcome.levels, a.file, &why, &saved)) {
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 1;
    }
    if (saved)
        std::fprintf(stderr, "plandex-levels: %s saved, %d level%s changed\n", a.file.c_str(), saved,
                     saved == 1 ? "" : "s");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    }
    if (command == "export-text" || command == "import-text") {
        TextArgs text_args;
        if (!parse_text_args(argc, argv, command == "export-text", &text_args)) return usage();
        game_path = "";
        return command == "export-text" ? export_text_command(text_args) : import_text_command(text_args);
    }
    if (command == "diff") {
        DiffArgs diff_args;
        if (!parse_diff_args(argc, argv, &diff_args)) return usage();
        game_path = "";
        return diff_command(diff_args);
    }
    if (command == "merge") {
        MergeArgs merge_args;
        if (!parse_merge_args(argc, argv, &merge_args)) return usage();
        game_path = "";
        return merge_command(merge_args);
    }
    RenderArgs render_args;
    ExchangeArgs exchange_args;
    RunArgs run_args;
    std::string file;
    CheckArgs check_args;
    if (command == "list") {
        if (argc != 3) return usage();
        file = argv[2];
    } else if (command == "check") {
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--json") check_args.json = true;
            else if (arg == "--ignored") check_args.ignored = true;
            else if (arg.rfind("--", 0) == 0 || !file.empty()) return usage();
            else file = arg;
        }
        if (file.empty()) return usage();
    } else if (command == "render") {
        if (!parse_render(argc, argv, &render_args)) return usage();
        file = render_args.file;
    } else if (exchange_command(command, &exchange_args)) {
        if (!parse_exchange_args(argc, argv, &exchange_args)) return usage();
        file = exchange_args.file;
    } else if (command == "run") {
        if (!parse_run(argc, argv, &run_args)) return usage();
        file = run_args.file;
    } else {
        return usage();
    }
    game_path = "";  // FILE and the maps are used as given
    export_path = "";
    data_dir = data_folder(file);
    Failure why;
    // A command that writes the level file takes its lock first, as the editor does, and
    // holds it to the end: nothing is written to a file a running editor has open (by
    // this name or another), whose next save would otherwise undo or damage it.
    const bool writes_level_file = (exchange_args.format && !exchange_args.exporting) || command == "run";
    FileLock lock;
    if (writes_level_file && !hold_for_writing(file, lock)) return 1;
    // The tool says what is wrong slot by slot (list and check) or level by level
    // (render), so it takes a file the editor would refuse whole.
    // A script runs only on a file the editor would open, as its changes are saved over it.
    std::unique_ptr<LevelFile> lf = open_level_file(file, &why, command == "run" ? 1 : 0);
    if (!lf || !lf->is_open) {
        // The reason names the file and what could not be done with it.
        std::fprintf(stderr, "plandex-levels: %s\n", why.what.c_str());
        return 1;
    }
    if (command == "list") return list(*lf);
    if (command == "check") return check(*lf, file, check_args);
    if (command == "run") return run_command(*lf, run_args);
    if (exchange_args.format)
        return exchange_args.exporting ? export_command(*lf, exchange_args)
                                       : import_command(*lf, exchange_args);
    return render(*lf, render_args);
}
