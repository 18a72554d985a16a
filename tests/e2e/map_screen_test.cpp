// The main screen of the real program at start-up: the layout at the three resolutions,
// the map drawing area, level 0 drawn and the status panels, checked in PGM screen shots.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <memory>
#include <string>

#include "designed_texts.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "harness.h"
#include "ui_support.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "editor/main_screen.h"
#include "editor/status_panels.h"
#include "resources/colour_table.h"
#include "resources/palette.h"

namespace {

using e2e::level_planes;
using e2e::Planes;
using e2e::start_keys;
using e2e::Workspace;

using Mode = e2e::ScreenMode;
constexpr const auto& modes = e2e::screen_modes;

// The kit colour of each palette index, as the program allocates them from the
// workspace's palette.
void load_colours(const Workspace& ws) {
    gfx::reset_colours();
    load_palette_from(ws.path("palette.def").c_str());
}
int C(int index) { return ColourTable[index]; }

// Writes a level file with one used level 0 made by `fill`.
void write_level(const Workspace& ws, const std::string& name, const std::function<void(LevelFile&)>& fill) {
    game_path = work_path = export_path = ws.dir() + "/";
    std::unique_ptr<LevelFile> lf = new_level_file(name);
    ASSERT_TRUE(lf);
    ASSERT_EQ(switch_level(*lf, 0, 1), 1);
    fill(*lf);
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(save_level_file(*lf, name), 1);
}

// The pixels text would have when drawn at (x, y) of the shot with the mode's font.
void expect_text(const e2e::Image& img, const Workspace& ws, const Mode& m, int x, int y,
                 const std::string& text, int fg, int bg, const std::string& what) {
    std::unique_ptr<gfx::Font> font(gfx::load_font(ws.path(m.font)));
    ASSERT_TRUE(font);
    const int w = int(text.size()) * font->width, h = font->height;
    gfx::Context* c = gfx::create_context(w, h);
    gfx::set_context(c);
    gfx::TextOptions o;
    o.font = font.get();
    o.fg = fg;
    o.bg = bg;
    gfx::draw_text(text.c_str(), -1, 0, 0, o);
    int wrong = 0;
    std::string where;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (gfx::pixel(i, j) != img.at(x + i, y + j)) {
                if (++wrong <= 4) where += " (" + std::to_string(x + i) + "," + std::to_string(y + j) + ")";
            }
    gfx::set_context(nullptr);
    gfx::destroy_context(c);
    EXPECT_EQ(wrong, 0) << what << ": \"" << text << "\" at " << x << "," << y << ", differing at" << where;
}

// A plain frame window: outline, one pixel of back colour, two of bevel 24, then inside.
void expect_frame(const e2e::Image& img, const ScreenRect& r, int back, const std::string& what) {
    const int mx = (r.x1 + r.x2) / 2, my = (r.y1 + r.y2) / 2;
    EXPECT_EQ(img.at(r.x1 + 1, my), C(back)) << what << " left";
    EXPECT_EQ(img.at(r.x2 - 1, my), C(back)) << what << " right";
    EXPECT_EQ(img.at(mx, r.y1 + 1), C(back)) << what << " top";
    EXPECT_EQ(img.at(mx, r.y2 - 1), C(back)) << what << " bottom";
    for (int d : {2, 3}) {
        EXPECT_EQ(img.at(r.x1 + d, my), C(24)) << what << " left bevel";
        EXPECT_EQ(img.at(r.x2 - d, my), C(24)) << what << " right bevel";
        EXPECT_EQ(img.at(mx, r.y1 + d), C(24)) << what << " top bevel";
        EXPECT_EQ(img.at(mx, r.y2 - d), C(24)) << what << " bottom bevel";
    }
}

// The screen the program shows once started in mode m (empty when the run failed).
e2e::Image start_up_screen(const Workspace& ws, const Mode& m) {
    const e2e::Run r = ws.run(start_keys(m.key) + "shot s.pgm\nclose\nkey 13\n");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.status == 0 ? ws.shot("s.pgm") : e2e::Image{};
}

TEST(MainScreen, LayoutAtEachResolution) {
    for (const Mode& m : modes) {
        Workspace ws;
        load_colours(ws);
        const e2e::Image img = start_up_screen(ws, m);
        ASSERT_EQ(img.width, m.width);
        const MainScreenLayout l = main_screen_layout(m.width, m.height, m.cw, m.ch);
        const std::string mode = std::to_string(m.width) + " x " + std::to_string(m.height);

        expect_frame(img, l.status_panel, 69, mode + " status panel");
        // The screen starts in statistics mode: the statistics panel covers the picture box,
        // outline 0, then 17 and its sunken one-pixel frame 4 in (24 at left and top, 1 at
        // right and bottom) around the interior 17.
        const ScreenRect& p = l.picture_box;
        const int pmx = (p.x1 + p.x2) / 2, pmy = (p.y1 + p.y2) / 2;
        EXPECT_EQ(img.at(p.x1, pmy), C(0)) << mode << " statistics outline";
        EXPECT_EQ(img.at(p.x2, pmy), C(0)) << mode << " statistics outline";
        EXPECT_EQ(img.at(pmx, p.y1), C(0)) << mode << " statistics outline";
        EXPECT_EQ(img.at(pmx, p.y2), C(0)) << mode << " statistics outline";
        EXPECT_EQ(img.at(p.x1 + 3, pmy), C(17)) << mode;
        EXPECT_EQ(img.at(p.x1 + 4, pmy), C(24)) << mode << " statistics frame left";
        EXPECT_EQ(img.at(pmx, p.y1 + 4), C(24)) << mode << " statistics frame top";
        EXPECT_EQ(img.at(p.x2 - 4, pmy), C(1)) << mode << " statistics frame right";
        EXPECT_EQ(img.at(pmx, p.y2 - 4), C(1)) << mode << " statistics frame bottom";
        EXPECT_EQ(img.at(p.x2 - 5, p.y2 - 6), C(17)) << mode << " statistics interior";
        // The pick area and its "Plandex" caption lie under the pick window, whose panels
        // the pick window's own end-to-end tests check.
        // The menu bar reaches to ch + 18; its back colour just inside.
        EXPECT_EQ(img.at(1, 1), C(69)) << mode;
        EXPECT_EQ(img.at(l.menu_bar.x2 - 1, l.menu_bar.y2 - 1), C(69)) << mode;

        // The map drawing area is bounded by the map window's bevel at left and top and its
        // interior (159) one pixel past the right and bottom edges.
        const ScreenRect& a = l.map_area;
        const int ay = a.y1 + 200, ax = a.x1 + 200;
        EXPECT_EQ(img.at(a.x1 - 1, ay), C(24)) << mode;
        EXPECT_EQ(img.at(a.x2 + 1, ay), C(159)) << mode;
        EXPECT_EQ(img.at(ax, a.y1 - 1), C(24)) << mode;
        EXPECT_EQ(img.at(ax, a.y2 + 1), C(159)) << mode;
        EXPECT_EQ(img.at(a.x2, a.y2), C(0)) << mode << ": the view's background past the map";
        // At cell size 3 the map ends 384 pixels in, at its border in colour 24.
        EXPECT_EQ(img.at(a.x1 + 384, a.y1 + 10), C(24)) << mode;
        EXPECT_EQ(img.at(a.x1 + 10, a.y1 + 384), C(24)) << mode;
        EXPECT_EQ(img.at(a.x1 + 385, a.y1 + 10), C(0)) << mode;
        // The grid lines of the first cells.
        EXPECT_EQ(img.at(a.x1, a.y1 + 1), C(12)) << mode;
        EXPECT_EQ(img.at(a.x1 + 3, a.y1 + 1), C(12)) << mode;
    }
}

// The level, code and description panels inside the status panel at each resolution:
// outline 0 on their rectangle, then back 17 and the sunken frame 3 in (24 at left and
// top, 1 at right and bottom).
TEST(MainScreen, StatusValuePanelsAtEachResolution) {
    for (const Mode& m : modes) {
        Workspace ws;
        load_colours(ws);
        const e2e::Image img = start_up_screen(ws, m);
        ASSERT_EQ(img.width, m.width);
        const MainScreenLayout l = main_screen_layout(m.width, m.height, m.cw, m.ch);
        const int ox = l.status_panel.x1, oy = l.status_panel.y1, px = l.picture_box.x1;
        const int y2 = 4 * m.ch + 12;
        const ScreenRect panels[] = {{5, 5, 35 * m.cw + 15, y2},
                                     {35 * m.cw + 16, 5, 48 * m.cw + 16, y2},
                                     {48 * m.cw + 17, 5, px - 6, y2}};
        for (const ScreenRect& p : panels) {
            const ScreenRect s = {ox + p.x1, oy + p.y1, ox + p.x2, oy + p.y2};
            const int mx = (s.x1 + s.x2) / 2, my = s.y1 + 2 * m.ch;
            const std::string what = std::to_string(m.width) + " panel at " + std::to_string(p.x1);
            EXPECT_EQ(img.at(s.x1, my), C(0)) << what;
            EXPECT_EQ(img.at(s.x2, my), C(0)) << what;
            EXPECT_EQ(img.at(mx, s.y1), C(0)) << what;
            EXPECT_EQ(img.at(mx, s.y2), C(0)) << what;
            EXPECT_EQ(img.at(s.x1 + 2, my), C(17)) << what;
            EXPECT_EQ(img.at(s.x1 + 3, my), C(24)) << what;
            EXPECT_EQ(img.at(s.x2 - 3, my), C(1)) << what;
            EXPECT_EQ(img.at(s.x2 - 2, my), C(17)) << what;
            EXPECT_EQ(img.at(mx, s.y1 + 3), C(24)) << what;
            EXPECT_EQ(img.at(mx, s.y2 - 3), C(1)) << what;
        }
    }
}

// The statistics panel fills the picture box from the start, as a press on Stat draws it:
// once its rows have been refreshed (the last at pass 4000) the box is the same pixel for
// pixel as after the press, and every label stands whole inside the panel.
TEST(MainScreen, StatisticsPanelIsWholeFromTheStart) {
    for (const Mode& m : modes) {
        Workspace ws;
        load_colours(ws);
        const e2e::Run r =
            ws.run(start_keys(m.key) +
                   "idle 4005\nshot start.pgm\ntype S\nidle 1\nshot stat.pgm\n"
                   "type W\nidle 2\nshot wad.pgm\ntype S\nidle 1\nshot back.pgm\nclose\nkey 13\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const e2e::Image start = ws.shot("start.pgm"), stat = ws.shot("stat.pgm");
        const e2e::Image wad = ws.shot("wad.pgm"), back = ws.shot("back.pgm");
        ASSERT_EQ(start.width, m.width);
        ASSERT_EQ(stat.width, m.width);
        ASSERT_EQ(back.width, m.width);
        const std::string mode = std::to_string(m.width) + " x " + std::to_string(m.height);
        const ScreenRect p = main_screen_layout(m.width, m.height, m.cw, m.ch).picture_box;
        EXPECT_TRUE(e2e::same_area(start, stat, p.x1, p.y1, p.x2, p.y2)) << mode;
        EXPECT_FALSE(e2e::same_area(start, wad, p.x1, p.y1, p.x2, p.y2)) << mode << ": W^AD shows the viewer";
        EXPECT_TRUE(e2e::same_area(start, back, p.x1, p.y1, p.x2, p.y2)) << mode << ": back from the viewer";
        // The labels from 2 past the panel's 5-pixel margin, rows ch + 1 apart from 7 down.
        for (int row = 0; row < STATISTICS_ROWS; ++row) {
            const std::string label = statistics_rows()[row].label;
            const int x = p.x1 + 7, y = p.y1 + 7 + row * (m.ch + 1);
            const std::string what = mode + " row " + std::to_string(row);
            EXPECT_LE(x + int(label.size()) * m.cw, p.x2 - 5) << what << " fits across";
            EXPECT_LE(y + m.ch, p.y2 - 5) << what << " fits down";
            expect_text(start, ws, m, x, y, label, 0, C(17), what);
        }
    }
}

TEST(MainScreen, MapDrawingAreaSizes) {
    struct Case {
        int w, h, cw, ch, area_w, area_h;
    } cases[] = {{640, 480, 6, 8, 419, 395}, {800, 600, 6, 14, 579, 479}, {1024, 768, 8, 14, 733, 647}};
    for (const Case& c : cases) {
        const MainScreenLayout l = main_screen_layout(c.w, c.h, c.cw, c.ch);
        EXPECT_EQ(l.map_area.x2 - l.map_area.x1 + 1, c.area_w) << c.w;
        EXPECT_EQ(l.map_area.y2 - l.map_area.y1 + 1, c.area_h) << c.w;
    }
}

// The status panels at 640 x 480: the status panel from y = sy = 431, the level panel at
// (5, 5) and the code panel at (35 cw + 16, 5) in it, rows from y = 5 + 2, ch + 1 apart.
constexpr int SY = 431, ROW0 = SY + 5 + 7, ROW_STEP = 9;

TEST(MainScreen, LevelNameCutToItsCellsAndNumber) {
    Workspace ws;
    load_colours(ws);
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWX";  // 24 characters
    write_level(ws, "test.rtl",
                [&](LevelFile& lf) { std::snprintf(level_name(lf, 0), 25, "%s", name.c_str()); });
    const e2e::Run r = ws.run(start_keys('1') + "shot s.pgm\nclose\nkey 13\n", {"test.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Image img = ws.shot("s.pgm");
    // After " Level Name   : " (16 characters and one more cell) the panel has 35 - 17 + 1
    // = 19 cells: the name is cut to its first 19 characters, ending at the inner edge.
    const int x = 5 + 17 * 6;
    expect_text(img, ws, modes[0], x, ROW0, name.substr(0, 19), 0, C(17), "level name");
    EXPECT_EQ(img.at(x + 19 * 6, ROW0 + 3), C(1)) << "the sunken frame's right side follows";
    // The label's last cell (a blank) lies one pixel under the value, drawn after it.
    expect_text(img, ws, modes[0], 5 + 7, ROW0, " Level Name   :", 0, C(17), "label");
    expect_text(img, ws, modes[0], x, ROW0 + ROW_STEP, "  0", 0, C(17), "level number");
}

TEST(MainScreen, CodesInHexadecimalAndDecimal) {
    Workspace ws;
    load_colours(ws);
    // show_cell_status(100, 100) at 640 x 480 reports cell ((100 - 49) / 3, (100 - 31) / 3).
    write_level(ws, "test.rtl", [](LevelFile& lf) {
        lf.planes[0].cells[23 * 128 + 17] = 7;
        lf.planes[1].cells[23 * 128 + 17] = 65535;
    });
    const e2e::Run r = ws.run(
        start_keys('1') +
            "shot hex.pgm\nkey 104\nidle 1\nshot dec.pgm\nkey 72\nidle 1\nshot hex2.pgm\nclose\nkey 13\n",
        {"test.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The code panel is 13 cw wide: hexadecimal from 13 cw - 6 cw - 5, decimal from 13 cw - 5 cw - 5.
    const int panel = 35 * 6 + 16, hex_x = panel + 78 - 36 - 5, dec_x = panel + 78 - 30 - 5;
    const e2e::Image hex = ws.shot("hex.pgm"), dec = ws.shot("dec.pgm"), hex2 = ws.shot("hex2.pgm");
    expect_text(hex, ws, modes[0], hex_x, ROW0, "0x0007", 0, C(17), "wall code");
    expect_text(hex, ws, modes[0], hex_x, ROW0 + ROW_STEP, "0xffff", 0, C(17), "object code");
    expect_text(hex, ws, modes[0], hex_x, ROW0 + 2 * ROW_STEP, "0x0000", 0, C(17), "info value");
    expect_text(hex, ws, modes[0], panel + 7, ROW0, "Map: ", 0, C(17), "label");
    expect_text(dec, ws, modes[0], dec_x, ROW0, "    7", 0, C(17), "'h': decimal");
    expect_text(dec, ws, modes[0], dec_x, ROW0 + ROW_STEP, "65535", 0, C(17), "'h': decimal");
    expect_text(hex2, ws, modes[0], hex_x, ROW0, "0x0007", 0, C(17), "'H': back");
    // The location row of the level panel.
    expect_text(hex, ws, modes[0], 5 + 17 * 6, ROW0 + 2 * ROW_STEP, "17,23  0x11,0x17", 0, C(17), "location");
}

TEST(MainScreen, LevelZeroOfTheDemoFileIsDrawn) {
    for (const Mode& m : modes) {
        Workspace ws;
        load_colours(ws);
        const e2e::Image img = start_up_screen(ws, m);
        ASSERT_EQ(img.width, m.width);
        const ScreenRect& a = main_screen_layout(m.width, m.height, m.cw, m.ch).map_area;
        // Something but background and grid inside the map's 384 x 384 pixels.
        int drawn = 0;
        for (int y = a.y1; y < a.y1 + 384; ++y)
            for (int x = a.x1; x < a.x1 + 384; ++x) {
                const int v = img.at(x, y);
                drawn += v != C(0) && v != C(12);
            }
        EXPECT_GT(drawn, 5000) << m.width;
    }
}

// Cell by cell at 640 x 480, against the demo file's level 0 and its definitions: open
// space and unmarked floors are background, a door with nothing over it shows its colour (either bar fills a
// cell of size 3), a wall or door is never left blank.
TEST(MainScreen, LevelZeroCellsFollowTheirCodes) {
    Workspace ws;
    load_colours(ws);
    const e2e::Run r = ws.run(start_keys('1') + "shot s.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Image img = ws.shot("s.pgm");

    reset_definitions();
    ASSERT_EQ(read_definition_file(ws.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
    ASSERT_EQ(read_definition_file(ws.path("objdata.kvr").c_str(), DEF_PLANE_OBJECT), 1);
    const Planes level = level_planes(ws, "velkrin.rtl");
    ASSERT_EQ(level[0].size(), PLANE_CELLS);

    const ScreenRect& a = main_screen_layout(640, 480, 6, 8).map_area;
    int empty = 0, doors = 0, walls = 0;
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column) {
            const uint16_t wall = level[0][row * 128 + column];
            const uint16_t object = level[1][row * 128 + column];
            const int x = a.x1 + column * 3, y = a.y1 + row * 3;
            const std::string where = std::to_string(column) + "," + std::to_string(row);
            const int inside[4] = {img.at(x + 1, y + 1), img.at(x + 2, y + 1), img.at(x + 1, y + 2),
                                   img.at(x + 2, y + 2)};
            if (wall >= MAP_DEFINITION_COUNT) continue;
            const DefinitionEntry& e = map_definitions[wall];
            // Floors are drawn only with " display Floor ", which starts off.
            if ((wall == 0 || (e.kind == MAPFLOOR && e.mark == 0)) && object == 0) {
                for (int v : inside) ASSERT_EQ(v, C(0)) << "open space at " << where;
                ++empty;
                continue;
            }
            if (e.kind == MAPDOOR && object == 0 && e.mark == 0) {
                for (int v : inside) ASSERT_EQ(v, C(e.color)) << "door at " << where;
                ++doors;
            } else if (e.kind == MAPWALL || e.kind == MAPDOOR) {
                int blank = 0;
                for (int v : inside) blank += v == C(0);
                ASSERT_LT(blank, 4) << "wall at " << where;
                ++walls;
            }
        }
    EXPECT_GT(empty, 1000);
    EXPECT_GT(doors, 5);
    EXPECT_GT(walls, 500);
    reset_definitions();
}

// 2 GB of zero bytes (a sparse file) opened as a level file without levels; it is refused
// as not a level file, and so is a file that is not there, which leaves no lock file.
TEST(MainScreen, AFileOfZeroBytesOrNoFileIsRefusedAtOpen) {
    Workspace ws;
    ws.write("zeros.rtl", "");
    std::filesystem::resize_file(ws.path("zeros.rtl"), std::uintmax_t(2) << 30);
    const e2e::Run r = ws.run(start_keys('1') + "key 13\nidle 2\nclose\nkey 13\n", {"zeros.rtl"},
                              {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dialog " TITLE_ERROR " | " TEXT_ERROR_OPENING " zeros.rtl | "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("zeros.rtl: not a level file: it holds 2147477240 bytes after its directory, and no "
                         "level is used"),
              std::string::npos)
        << r.err;
    const e2e::Run none = ws.run(start_keys('1') + "key 13\nidle 2\nclose\nkey 13\n", {"nosuch.rtl"},
                                 {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.err.find(TEXT_ERROR_OPENING " nosuch.rtl"), std::string::npos) << none.err;
    EXPECT_FALSE(ws.exists(".nosuch.rtl.plandex-lock"));
    EXPECT_FALSE(ws.exists("nosuch.rtl"));
}

TEST(MainScreen, FileThatCannotBeOpenedLeavesTheEditorRunning) {
    Workspace ws;
    load_colours(ws);
    const e2e::Run r = ws.run(
        start_keys('1') + "shot box.pgm\nkey 13\nidle 2\nshot after.pgm\nclose\nkey 13\n", {"nosuch.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Image box = ws.shot("box.pgm"), after = ws.shot("after.pgm");
    // The error box names the file.
    const std::unique_ptr<gfx::Font> font = e2e::workspace_font(ws, "pc6x8.fnt");
    ASSERT_TRUE(font);
    const std::string message = TEXT_ERROR_OPENING " nosuch.rtl";
    const e2e::Box b = e2e::dialog_box(TITLE_ERROR, message, false, 640, 480, 6, 8);
    EXPECT_TRUE(e2e::text_centred(box, *font, b.x1 + b.centre_x, b.y1 + 8 + 3, TITLE_ERROR, C(0), C(17)));
    EXPECT_TRUE(e2e::text_centred(box, *font, b.x1 + b.centre_x, b.y1 + 3 * 8 + 3, message, C(0), C(17)));
    const ScreenRect& a = main_screen_layout(640, 480, 6, 8).map_area;
    int differ = 0, drawn = 0;
    for (int y = a.y1; y <= a.y2; ++y)
        for (int x = a.x1; x <= a.x2; ++x) {
            differ += box.at(x, y) != after.at(x, y);
            drawn += after.at(x, y) != C(159);
        }
    EXPECT_GT(differ, 1000) << "the error box stood over the map window";
    EXPECT_EQ(drawn, 0) << "no level is drawn: the map window's interior shows";
    // The value fields are not shown once the box is closed: nothing after the level name's
    // label, and the code panel's numbers (shown until then) are gone.
    for (int x = 5 + 17 * 6; x < 5 + 30 * 6; ++x) ASSERT_EQ(after.at(x, ROW0 + 3), C(17)) << x;
    const int hex_x = 35 * 6 + 16 + 78 - 36 - 5;
    expect_text(box, ws, modes[0], hex_x, ROW0, "0x0000", 0, C(17), "before");
    expect_text(after, ws, modes[0], hex_x, ROW0, "      ", 0, C(17), "after");
}

}  // namespace
