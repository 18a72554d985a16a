// The pick window of the real program on the demo data: its panels in the pick area, the
// lines with their figures and descriptions, the start selections, picking with the mouse,
// a picked line, the counts of level 0, and the pick file commands of the File menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "shell/screen_globals.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "editor/main_screen.h"
#include "mapview/tile_symbols.h"
#include "resources/colour_table.h"
#include "resources/palette.h"
#include "ui_support.h"

namespace {

using e2e::Image;
using e2e::start_keys;
using e2e::Workspace;

using Mode = e2e::ScreenMode;
constexpr const auto& modes = e2e::screen_modes;

// Where the pick window's pieces lie on a screen of mode m.
struct PickGeometry {
    ScreenRect area, list, selection;
    int rows;
    PickGeometry(const Mode& m) {
        area = main_screen_layout(m.width, m.height, m.cw, m.ch).pick_area;
        list = {area.x1, area.y1, area.x2, area.y2 - 6 * m.ch + 6};
        selection = {area.x1, area.y2 - 6 * m.ch + 8, area.x2, area.y2};
        rows = (list.y2 - list.y1) / (2 * m.ch) - 1;
    }
};

class PickRun : public ::testing::Test {
protected:
    void SetUp() override {
        ct_ = e2e::colour_table(ws_);
        reset_definitions();
        ASSERT_EQ(read_definition_file(ws_.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
        for (int code = 0; code < MAP_DEFINITION_COUNT; ++code)
            if (map_definitions[code].kind != MAPUNUSED) walls_.push_back(code);
        ASSERT_GT(walls_.size(), 20u);
    }
    void TearDown() override { reset_definitions(); }

    std::string text_of(size_t position) {
        std::string s = map_definitions[walls_[position]].description;
        s.resize(21, ' ');
        return s;
    }
    // The 21-cell text of line n of a panel whose top is y1.
    bool line_shows(const Image& img, const gfx::Font& f, const Mode& m, int x1, int y1, int n,
                    const std::string& s, int colour) {
        return e2e::text_at(img, f, x1 + 5 * m.cw, y1 + (2 * n + 1) * m.ch, s, ct_[colour], ct_[0]);
    }
    // The left side of the selection frame on line n.
    static int frame_colour(const Image& img, const Mode& m, int x1, int y1, int n) {
        return img.at(x1 + 6, y1 + (2 * n + 1) * m.ch + m.ch / 2);
    }
    // Line n's figure cell against the code's figure drawn by the symbol routines.
    void expect_figure(const Image& img, const Mode& m, int x1, int y1, int n, int code,
                       const std::string& what) {
        gfx::reset_colours();
        load_palette_from(ws_.path("palette.def").c_str());
        std::unique_ptr<gfx::Font> draw_font(gfx::load_font(ws_.path("draw.fnt")));
        draw_text_options = gfx::TextOptions{};
        draw_text_options.font = draw_font.get();
        // A frame of the screen's size, so that pattern fills line up with the screen's.
        const int ch = m.ch, cy = y1 + 2 * n * ch;
        gfx::Context* frame = gfx::create_context(m.width, m.height);
        gfx::Context* c = gfx::create_subcontext(x1, cy, x1 + 3 * ch, cy + 3 * ch, frame);
        gfx::set_context(c);
        gfx::clear_context(ColourTable[0]);
        const DefinitionEntry& d = map_definitions[code];
        draw_symbol(1, 1, 1, 0, 0, ch);
        if (d.kind == MAPDOOR) {
            draw_symbol(12, 1, 1, d.color, d.color2, ch);
        } else {
            draw_symbol(d.symbol, 1, 1, d.color, d.color2, ch);
            draw_symbol(d.symbol2, 1, 1, d.color2, d.color, ch);
        }
        if (d.mark) draw_mark(1, 1, ch, d.mark, d.mark_color);
        int wrong = 0;
        for (int j = 0; j < ch; ++j)
            for (int i = 0; i < ch; ++i)
                wrong += gfx::pixel(ch + i, ch + j) != img.at(x1 + ch + i, cy + ch + j);
        gfx::set_context(nullptr);
        gfx::destroy_context(c);
        gfx::destroy_context(frame);
        draw_text_options = gfx::TextOptions{};
        EXPECT_EQ(wrong, 0) << what << ": figure of code " << code << " on line " << n;
    }

    Workspace ws_;
    e2e::Colours ct_;
    std::vector<int> walls_;
};

TEST_F(PickRun, PanelsLinesSelectionsPickingAndCountsAtEachResolution) {
    // Wall codes in level 0 of the demo file.
    game_path = ws_.dir() + "/";
    std::unique_ptr<LevelFile> lf = open_level_file("velkrin.rtl");
    ASSERT_TRUE(lf && lf->is_open);
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    game_path = "./";
    std::vector<int> counts(MAP_DEFINITION_COUNT, 0);
    for (size_t i = 0; i < PLANE_CELLS; ++i) ++counts[lf->planes[0].cells[i] % MAP_DEFINITION_COUNT];

    for (const Mode& m : modes) {
        Workspace ws;
        const std::string mode = std::to_string(m.width) + " x " + std::to_string(m.height);
        const PickGeometry g(m);
        const auto line_y = [&](int n) { return g.list.y1 + 2 * n * m.ch + m.ch; };
        const int x = g.list.x1 + 60;
        const std::string script =
            start_keys(m.key) + "idle 2\nshot start.pgm\n" + "move " + std::to_string(x) + " " +
            std::to_string(line_y(3)) + "\nkey 320\n" + "click right " + std::to_string(x) + " " +
            std::to_string(line_y(5)) + "\n" + "click left " + std::to_string(x) + " " +
            std::to_string(line_y(0)) + "\n" +
            "idle 2\nshot picked.pgm\nkey 287\nidle 2\nshot counts.pgm\nclose\nkey 13\n";
        const e2e::Run r = ws.run(script);
        ASSERT_EQ(r.status, 0) << mode << r.err;
        std::unique_ptr<gfx::Font> font = e2e::workspace_font(ws, m.font);
        ASSERT_TRUE(font);

        const Image start = ws.shot("start.pgm");
        ASSERT_EQ(start.width, m.width);
        // Both panels: outline 0, then 0, then the sunken frame (24 at left and top, 1 at
        // right and bottom), inside 0; between them one row of the pick area's interior.
        for (const ScreenRect& p : {g.list, g.selection}) {
            const int my = (p.y1 + p.y2) / 2, mx = (p.x1 + p.x2) / 2;
            EXPECT_EQ(start.at(p.x1, my), ct_[0]) << mode;
            EXPECT_EQ(start.at(p.x1 + 1, my), ct_[0]) << mode;
            EXPECT_EQ(start.at(p.x1 + 2, my), ct_[24]) << mode << " left bevel";
            EXPECT_EQ(start.at(p.x1 + 3, my), ct_[24]) << mode << " left bevel";
            EXPECT_EQ(start.at(p.x2 - 3, my), ct_[1]) << mode << " right bevel";
            EXPECT_EQ(start.at(mx, p.y1 + 3), ct_[24]) << mode << " top bevel";
            EXPECT_EQ(start.at(mx, p.y2 - 2), ct_[1]) << mode << " bottom bevel";
            EXPECT_EQ(start.at(p.x1 + 4, my), ct_[0]) << mode << " inside";
        }
        EXPECT_EQ(start.at((g.area.x1 + g.area.x2) / 2, g.list.y2 + 1), ct_[17]) << mode << " the gap";
        EXPECT_EQ(start.at(g.area.x1 + 1, g.list.y2 + 1), ct_[159]) << mode << " the gap";

        // Every line of the first page: the figure at (ch, (2n + 1) ch), the description at
        // (5 cw, (2n + 1) ch); the second and third codes selected, yellow and red.
        for (int n = 0; n <= g.rows; ++n) {
            EXPECT_TRUE(line_shows(start, *font, m, g.list.x1, g.list.y1, n, text_of(n), 1))
                << mode << " line " << n;
            expect_figure(start, m, g.list.x1, g.list.y1, n, walls_[n], mode);
            const int want = n == 1 ? ct_[69] : n == 2 ? ct_[48] : ct_[0];
            EXPECT_EQ(frame_colour(start, m, g.list.x1, g.list.y1, n), want)
                << mode << " frame on line " << n;
        }
        EXPECT_EQ(frame_colour(start, m, g.selection.x1, g.selection.y1, 0), ct_[48]) << mode;
        EXPECT_EQ(frame_colour(start, m, g.selection.x1, g.selection.y1, 1), ct_[69]) << mode;
        EXPECT_TRUE(line_shows(start, *font, m, g.selection.x1, g.selection.y1, 0, text_of(2), 1)) << mode;
        EXPECT_TRUE(line_shows(start, *font, m, g.selection.x1, g.selection.y1, 1, text_of(1), 1)) << mode;
        expect_figure(start, m, g.selection.x1, g.selection.y1, 0, walls_[2], mode + " selection panel");

        // F6 on line 3 picked it (colour 155); the right button took line 5 and the left
        // line 0, and the selection panel shows them.
        const Image picked = ws.shot("picked.pgm");
        EXPECT_TRUE(line_shows(picked, *font, m, g.list.x1, g.list.y1, 3, text_of(3), 155)) << mode;
        EXPECT_TRUE(line_shows(picked, *font, m, g.list.x1, g.list.y1, 4, text_of(4), 1)) << mode;
        for (int n = 0; n <= 5; ++n) {
            const int want = n == 0 ? ct_[69] : n == 5 ? ct_[48] : ct_[0];
            EXPECT_EQ(frame_colour(picked, m, g.list.x1, g.list.y1, n), want)
                << mode << " frame on line " << n;
        }
        EXPECT_TRUE(line_shows(picked, *font, m, g.selection.x1, g.selection.y1, 0, text_of(5), 1)) << mode;
        EXPECT_TRUE(line_shows(picked, *font, m, g.selection.x1, g.selection.y1, 1, text_of(0), 1)) << mode;
        expect_figure(picked, m, g.selection.x1, g.selection.y1, 0, walls_[5], mode + " selection panel");

        // Alt+S: each line's count in level 0, five wide and two blanks, then the description.
        const Image with_counts = ws.shot("counts.pgm");
        for (int n = 0; n <= g.rows; ++n) {
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%5d  ", counts[walls_[n]]);
            std::string s = prefix + std::string(map_definitions[walls_[n]].description);
            s.resize(21, ' ');
            EXPECT_TRUE(line_shows(with_counts, *font, m, g.list.x1, g.list.y1, n, s, n == 3 ? 155 : 1))
                << mode << " line " << n << " \"" << s << "\"";
        }
    }
    // The demo level holds walls of the first page: not every count is 0.
    EXPECT_GT(counts[walls_[0]], 0);
}

// 640 x 480 with "pc6x8.fnt": the File menu's pick file entries and their boxes.
constexpr int SW = 640, SH = 480, CW = 6, CH = 8;

class PickFileRun : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = e2e::workspace_font(ws_, "pc6x8.fnt");
        ASSERT_TRUE(font_);
        ct_ = e2e::colour_table(ws_);
    }
    std::string read(const std::string& name) { return e2e::read_file(ws_.path(name)); }
    // The box's title and message stand where the dialogs put them.
    void expect_box(const std::string& shot, const std::string& title, const std::string& message) {
        const Image img = ws_.shot(shot);
        ASSERT_EQ(img.width, SW) << shot;
        const e2e::Box b = e2e::dialog_box(title, message, false, SW, SH, CW, CH);
        EXPECT_TRUE(e2e::text_centred(img, *font_, b.x1 + b.centre_x, b.y1 + CH + 3, title, ct_[0], ct_[17]))
            << shot << ": " << title;
        EXPECT_TRUE(
            e2e::text_centred(img, *font_, b.x1 + b.centre_x, b.y1 + 3 * CH + 3, message, ct_[0], ct_[17]))
            << shot << ": " << message;
    }

    Workspace ws_;
    std::unique_ptr<gfx::Font> font_;
    e2e::Colours ct_;
};

// Alt+F opens the File menu; "k" is " save picK file ", "p" is " read Pick file ". The
// name prompt starts with the last name; Backspace first empties it.
TEST_F(PickFileRun, SaveAndReadThroughTheFileMenu) {
    const int x = 473 + 60, line3 = 27 + 3 * 16 + 8;
    const e2e::Run r =
        ws_.run(start_keys('1') + "idle 2\nmove " + std::to_string(x) + " " + std::to_string(line3) +
                "\nkey 320\nmove 200 200\n"
                "key 289\ntype k\nidle 1\nshot prompt.pgm\nkey 13\nidle 1\nshot saved.pgm\nkey 13\n"
                "key 289\ntype k\nkey 8\ntype two.pic\nkey 13\nkey 13\n"
                "key 289\ntype p\nkey 13\nidle 2\nshot read.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Image prompt = ws_.shot("prompt.pgm");
    const e2e::Box b = e2e::dialog_box(TITLE_TEXT_INPUT, "Enter PICK file name", true, SW, SH, CW, CH);
    EXPECT_TRUE(e2e::text_centred(prompt, *font_, b.x1 + b.centre_x, b.y1 + 3 * CH + 3,
                                  "Enter PICK file name", ct_[0], ct_[17]));
    expect_box("saved.pgm", TITLE_MESSAGE, "File Saved");
    EXPECT_EQ(read("pick.pic"), "1\r\n3\r\n0\r\n0\r\n");
    EXPECT_EQ(read("two.pic"), read("pick.pic"));
    // The last read was of "two.pic", the name last entered: the pick list is shown.
    const Image img = ws_.shot("read.pgm");
    reset_definitions();
    ASSERT_EQ(read_definition_file(ws_.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
    int code = 0, seen = 0;
    for (; code < MAP_DEFINITION_COUNT; ++code)
        if (map_definitions[code].kind != MAPUNUSED && seen++ == 3) break;
    std::string s = map_definitions[code].description;
    s.resize(21, ' ');
    EXPECT_TRUE(e2e::text_at(img, *font_, 473 + 5 * CW, 27 + CH, s, ct_[1], ct_[0])) << s;
    EXPECT_TRUE(e2e::text_at(img, *font_, 473 + 5 * CW, 27 + 3 * CH, std::string(21, ' '), ct_[1], ct_[0]));
    reset_definitions();
}

TEST_F(PickFileRun, ADamagedFileAndAFailedSaveAreReported) {
    ws_.write("pick.pic", "2\r\n3\r\n");
    std::filesystem::create_directory(ws_.path("dir.pic"));
    const e2e::Run r =
        ws_.run(start_keys('1') +
                "idle 2\nshot before.pgm\n"
                "key 289\ntype p\nkey 13\nidle 1\nshot damaged.pgm\nkey 13\nidle 2\nshot after.pgm\n"
                "key 289\ntype k\nkey 8\ntype dir.pic\nkey 13\nidle 1\nshot failed.pgm\nkey 13\n"
                "key 289\ntype p\nkey 8\ntype nosuch.pic\nkey 13\nidle 1\nshot missing.pgm\nkey 13\n"
                "idle 2\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    expect_box("damaged.pgm", TITLE_ERROR, "Pick file pick.pic: it ends after line 2, codes are missing");
    // Nothing changed: the full list is still shown as at start.
    EXPECT_TRUE(e2e::same_area(ws_.shot("before.pgm"), ws_.shot("after.pgm"), 473, 27, 639, 479));
    expect_box("failed.pgm", TITLE_MESSAGE, "Error opening file!");
    EXPECT_TRUE(std::filesystem::is_directory(ws_.path("dir.pic")));
    expect_box("missing.pgm", TITLE_MESSAGE, "Error opening file!");
    EXPECT_EQ(read("pick.pic"), "2\r\n3\r\n");
}

}  // namespace
