// Regions in the real program on the demo data: the Select tool's rectangle, Copy and Paste
// across levels and files and past the map's edges, the changes within a selection with
// their undo, the desktop clipboard's text form, the frame's pixels at the smallest and
// the largest zoom, and the Clipboard window; checked cell by cell in the saved files.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "editor/main_screen.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/region.h"
#include "ui_support.h"

namespace {

using e2e::Image;
using e2e::level_planes;
using e2e::plane_differences;
using e2e::Planes;
using e2e::start_keys;
using e2e::Workspace;

constexpr int SW = 640, SH = 480, CW = 6, CH = 8;
constexpr int SIZE = 3;  // the zoom at start

const ScreenRect& map_area() {
    static const ScreenRect a = main_screen_layout(SW, SH, CW, CH).map_area;
    return a;
}

struct Cell {
    int column, row;
};

std::string at(Cell c, int size = SIZE) {
    return std::to_string(map_area().x1 + c.column * size + size / 2) + " " +
           std::to_string(map_area().y1 + c.row * size + size / 2);
}
// " Select " in the Tool menu (the key L stays the display toggle).
const std::string select_tool = "key 276\ntype s\nidle 1\n", edit_tool = "key 101\n";
// A drag of the Select tool from one cell to another.
std::string select(Cell a, Cell b, int size = SIZE) {
    return "move " + at(a, size) + "\npress left " + at(a, size) + "\nmove " + at(b, size) +
           "\nrelease left " + at(b, size) + "\n";
}
// Keys over the map: Ctrl+Insert copies, Shift+Insert starts a paste.
const std::string copy_keys = "key 0x292\n";
std::string paste_at(Cell c) {
    return "move " + at(c) + "\nshift 2\nkey 0x252\nshift 0\nmove " + at(c) + "\nclick left " + at(c) + "\n";
}
const std::string next_level = "key 0x249\nidle 1\n";  // PgUp, with the pointer over the map
const std::string undo_key = "key 26\nidle 1\n";
std::string save_as(const std::string& name) {
    return "key 289\ntype a\nidle 1\nkey 8\ntype " + name + "\nkey 13\nkey 13\n";
}
std::string shot(const std::string& name) { return "idle 2\nshot " + name + "\n"; }
const std::string quit = "close\nkey 13\n";

uint16_t& cell(Planes& p, int plane, int column, int row) { return p[plane][row * MAP_SIDE + column]; }

// `to` with the cells of `from`'s rectangle (c, r, w, h) written at (tc, tr), all planes,
// the part on the map.
Planes pasted(Planes to, const Planes& from, int c, int r, int w, int h, int tc, int tr) {
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (tc + x < MAP_SIDE && tr + y < MAP_SIDE)
                    cell(to, p, tc + x, tr + y) = from[p][(r + y) * MAP_SIDE + c + x];
    return to;
}

class Regions : public ::testing::Test {
protected:
    void SetUp() override {
        reset_definitions();
        ASSERT_EQ(read_definition_file(ws_.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
        for (int code = 0; code < MAP_DEFINITION_COUNT; ++code)
            if (map_definitions[code].kind != MAPUNUSED) walls_.push_back(code);
        ASSERT_GT(walls_.size(), 3u);
        left_ = uint16_t(walls_[1]);
        right_ = uint16_t(walls_[2]);
        for (int code = 0; code < MAP_DEFINITION_COUNT && !empty_wall_; ++code)
            if (map_definitions[code].kind == MAPWALL) empty_wall_ = uint16_t(code);
        level0_ = level_planes(ws_, "velkrin.rtl", 0);
        ASSERT_EQ(level0_[0].size(), PLANE_CELLS);
    }
    void TearDown() override { reset_definitions(); }
    e2e::Run run(const std::string& script, const std::vector<std::string>& args = {}) {
        return ws_.run(script, args, {"PLANDEX_TRACE_DIALOGS=1"});
    }

    Workspace ws_;
    std::vector<int> walls_;
    uint16_t left_ = 0, right_ = 0, empty_wall_ = 0;
    Planes level0_;
};

// Select on level 0, copy, go to level 1, paste at a cell, save: level 1 holds the three
// planes of the rectangle there, and nothing else changed; the desktop clipboard holds the
// region's text form.
TEST_F(Regions, CopyOnOneLevelAndPasteOnAnother) {
    const Planes level1 = level_planes(ws_, "velkrin.rtl", 1);
    const std::string script = start_keys('1') + select_tool + select({10, 12}, {20, 18}) + copy_keys +
                               "clipboard-save region.txt\n" + next_level + paste_at({40, 50}) +
                               save_as("a.rtl") + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("File a.rtl Saved"), std::string::npos) << r.err;
    EXPECT_EQ(
        plane_differences(pasted(level1, level0_, 10, 12, 11, 7, 40, 50), level_planes(ws_, "a.rtl", 1)), "");
    EXPECT_EQ(plane_differences(level0_, level_planes(ws_, "a.rtl", 0)), "") << "the copied level stays";

    // The text form: the name with the size, then 3 x 7 rows of 11 codes.
    const std::string text = e2e::read_file(ws_.path("region.txt"));
    ASSERT_EQ(text.rfind("plandex-region 11 7\n", 0), 0u) << text.substr(0, 40);
    Region region;
    std::string why;
    ASSERT_EQ(parse_region_text(text, &region, &why), REGION_TEXT_OK) << why;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(region.at(p, x, y), level0_[p][(12 + y) * MAP_SIDE + 10 + x])
                    << p << ":" << x << "," << y;
    char first[8];
    std::snprintf(first, sizeof first, "%04x", level0_[0][12 * MAP_SIDE + 10]);
    EXPECT_EQ(text.substr(20, 4), first);
}

// The region clipboard outlives closing the file and opening another; a paste near the
// corner leaves out what falls past the right and bottom edges.
TEST_F(Regions, PasteAfterClosingAndOpeningAnotherFilePastTheEdges) {
    ws_.write("other.rtl", e2e::read_file(ws_.path("velkrin.rtl")));
    const std::string script = start_keys('1') + select_tool + select({30, 40}, {69, 69}) + copy_keys +
                               "key 3\nidle 1\n" +  // Ctrl+C: close (nothing unsaved)
                               "key 289\ntype o\nidle 1\nkey 8\ntype other.rtl\nkey 13\nidle 2\n" +
                               select_tool + paste_at({100, 110}) + save_as("b.rtl") + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find(TEXT_ERROR_OPENING), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File b.rtl Saved"), std::string::npos) << r.err;
    // 40 x 30 cells at (100, 110): 28 x 18 of them land on the map.
    EXPECT_EQ(
        plane_differences(pasted(level0_, level0_, 30, 40, 40, 30, 100, 110), level_planes(ws_, "b.rtl", 0)),
        "");
}

// The changes within a selection, each against its own expected cells, and its undo.
TEST_F(Regions, ChangesWithinASelectionAndTheirUndo) {
    const int w = 8, h = 5;
    // A rectangle that no flip leaves as it was, with objects in it.
    const auto varied = [&](int c0, int r0) {
        bool lr = false, tb = false, objects = false;
        for (int r = r0; r < r0 + h; ++r)
            for (int c = c0; c < c0 + w; ++c) {
                lr |= cell(level0_, 0, c, r) != cell(level0_, 0, c0 + w - 1 - (c - c0), r);
                tb |= cell(level0_, 0, c, r) != cell(level0_, 0, c, r0 + h - 1 - (r - r0));
                objects |= cell(level0_, 1, c, r) != 0;
            }
        return lr && tb && objects;
    };
    Cell a{-1, -1};
    for (int r = 1; r + h < MAP_SIDE && a.column < 0; ++r)
        for (int c = 1; c + w < MAP_SIDE && a.column < 0; ++c)
            if (varied(c, r)) a = {c, r};
    ASSERT_GE(a.column, 0) << "no varied rectangle in level 0";
    const Cell b{a.column + w - 1, a.row + h - 1};
    const uint16_t corner = cell(level0_, 0, a.column, a.row);
    // Shift with a right click of the Edit tool picks the corner's wall up for the right button.
    const std::string pick_corner =
        edit_tool + "move " + at(a) + "\nshift 2\nclick right " + at(a) + "\nshift 0\n";
    struct Case {
        const char* what;
        std::string before;  // after the selection
        std::string keys;
        std::function<Planes(Planes)> want;
    };
    const auto each = [&](Planes p, const std::function<void(Planes&, int, int)>& f) {
        for (int r = a.row; r < a.row + h; ++r)
            for (int c = a.column; c < a.column + w; ++c) f(p, c, r);
        return p;
    };
    const Planes orig = level0_;
    const std::vector<Case> cases = {
        {"fill", "", "key 6\n",
         [&](Planes p) { return each(p, [&](Planes& q, int c, int r) { cell(q, 0, c, r) = left_; }); }},
        {"outline", "", "key 15\n",
         [&](Planes p) {
             return each(p, [&](Planes& q, int c, int r) {
                 if (c == a.column || c == b.column || r == a.row || r == b.row) cell(q, 0, c, r) = left_;
             });
         }},
        {"clear", "", "key 4\n",
         [&](Planes p) { return each(p, [&](Planes& q, int c, int r) { cell(q, 0, c, r) = right_; }); }},
        {"flip left to right", "", "key 12\n",
         [&](Planes p) {
             return each(p, [&](Planes& q, int c, int r) {
                 for (int pl = 0; pl < 3; ++pl)
                     cell(q, pl, c, r) = orig[pl][r * MAP_SIDE + (b.column - (c - a.column))];
             });
         }},
        {"flip top to bottom", "", "key 21\n",
         [&](Planes p) {
             return each(p, [&](Planes& q, int c, int r) {
                 for (int pl = 0; pl < 3; ++pl)
                     cell(q, pl, c, r) = orig[pl][(b.row - (r - a.row)) * MAP_SIDE + c];
             });
         }},
        {"turn a quarter", "", "key 17\n",
         [&](Planes p) {
             // Clockwise into h x w cells at the same corner; the cells left free are emptied.
             p = each(p, [&](Planes& q, int c, int r) {
                 cell(q, 0, c, r) = empty_wall_;
                 cell(q, 1, c, r) = 0;
                 cell(q, 2, c, r) = 0;
             });
             for (int y = 0; y < w; ++y)
                 for (int x = 0; x < h; ++x)
                     for (int pl = 0; pl < 3; ++pl)
                         cell(p, pl, a.column + x, a.row + y) =
                             orig[pl][(a.row + h - 1 - x) * MAP_SIDE + a.column + y];
             return p;
         }},
        {"replace within the selection", pick_corner + select_tool, "key 7\n",
         [&](Planes p) {
             return each(p, [&](Planes& q, int c, int r) {
                 if (cell(q, 0, c, r) == corner) cell(q, 0, c, r) = left_;
             });
         }},
        {"replace in the whole level", pick_corner + select_tool + "key 27\n", "key 7\n",
         [&](Planes p) {
             for (auto& v : p[0])
                 if (v == corner) v = left_;
             return p;
         }},
    };
    ASSERT_NE(corner, left_) << "the replacement must change something";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The change, its undo (saved), and the change again (saved).
        const std::string script = start_keys('1') + select_tool + select(a, b) + c.before + "move " + at(a) +
                                   "\n" + c.keys + "idle 1\n" + undo_key + save_as("undo.rtl") +
                                   // a turn has made the turned cells the selection
                                   (c.before.empty() ? select(a, b) : "") + "move " + at(a) + "\n" + c.keys +
                                   "idle 1\n" + save_as("op.rtl") + quit;
        const e2e::Run r = run(script);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(plane_differences(level0_, level_planes(ws_, "undo.rtl", 0)), "") << "undo";
        const Planes want = c.want(level0_);
        EXPECT_NE(plane_differences(level0_, want), "") << "the case changes something";
        EXPECT_EQ(plane_differences(want, level_planes(ws_, "op.rtl", 0)), "");
    }
}

// A turn whose turned cells would pass the map's edge is refused with a box and changes
// nothing; so does a change without a selection.
TEST_F(Regions, ATurnThatDoesNotFitIsRefused) {
    const std::string script = start_keys('1') + select_tool + select({126, 0}, {127, 10}) +
                               "key 17\nidle 1\n" + "key 13\nkey 27\nkey 6\nidle 1\n" + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("The Turned Region Does Not Fit on the Map"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(TEXT_SAVE_CHANGES), std::string::npos) << "nothing changed";
}

// Text on the desktop clipboard: the region form is pasted; other text is named, and a
// damaged region is refused with its reason, both changing nothing.
TEST_F(Regions, PasteTakesTheDesktopClipboardsText) {
    ws_.write("good.txt", "plandex-region 2 1\nA B\n1 2\nb000 e201\n");
    ws_.write("other.txt", "a shopping list\n");
    ws_.write("bad.txt", "plandex-region 2 1\nA B\n1\n");
    const std::string script = start_keys('1') + select_tool + "clipboard other.txt\n" + paste_at({5, 5}) +
                               "key 13\nclipboard bad.txt\n" + paste_at({5, 5}) +
                               "key 13\nclipboard good.txt\n" + paste_at({7, 9}) + save_as("c.rtl") + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("The Clipboard Holds No Region"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Damaged Region on the Clipboard"), std::string::npos) << r.err;
    Planes want = level0_;
    const uint16_t codes[3][2] = {{0xA, 0xB}, {1, 2}, {0xB000, 0xE201}};
    for (int p = 0; p < 3; ++p)
        for (int x = 0; x < 2; ++x) cell(want, p, 7 + x, 9) = codes[p][x];
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "c.rtl", 0)), "");
}

// Desktop clipboard text over the bound was answered "Nothing to Paste"; it says the text
// is too large, and pastes nothing.
TEST_F(Regions, ClipboardTextOverTheBoundIsTooLargeToPaste) {
    ws_.write("huge.txt", "plandex-region 2 1\n" + std::string((8u << 20) + 1, 'A'));
    const std::string script =
        start_keys('1') + select_tool + "clipboard huge.txt\n" + paste_at({5, 5}) + "key 13\nidle 1\n" + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("The Text on the Clipboard Is Too Large to Paste: it holds more than 8388608 bytes"),
              std::string::npos)
        << r.err.substr(0, 2000);
    EXPECT_EQ(r.err.find("Nothing to Paste"), std::string::npos) << r.err.substr(0, 2000);
    EXPECT_EQ(r.err.find("Save Changes?"), std::string::npos) << "nothing pasted";
}

// The frame shows over the cells at zoom 3 and 200, on the grid lines round the selected
// cells, and once cleared (Escape, a click without a drag) the map's pixels are exactly as
// before.
TEST_F(Regions, TheFrameLeavesNoTrace) {
    const e2e::Colours ct = e2e::colour_table(ws_);
    // Ctrl+\ eleven times: 3, 4, 6, 9, 13, 19, 28, 42, 63, 94, 141, 200.
    std::string zoom_200;
    for (int i = 0; i < 11; ++i) zoom_200 += "key 28\n";
    const struct {
        int size;
        std::string zoom;
        Cell a, b;
        std::string clear;
    } cases[] = {
        {3, "", {10, 12}, {20, 18}, "key 27\n"},
        {3, "", {60, 60}, {127, 127}, "click left " + at({5, 5}) + "\n"},
        {200, zoom_200, {0, 0}, {1, 1}, "key 27\n"},
    };
    const ScreenRect& m = map_area();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string script = start_keys('1') + "move " + at({5, 5}) + "\n" + c.zoom + select_tool +
                                   shot("before.pgm") + select(c.a, c.b, c.size) + shot("framed.pgm") +
                                   c.clear + shot("after.pgm") + quit;
        const e2e::Run r = run(script);
        ASSERT_EQ(r.status, 0) << r.err;
        const Image before = ws_.shot("before.pgm"), framed = ws_.shot("framed.pgm"),
                    after = ws_.shot("after.pgm");
        ASSERT_EQ(before.width, SW);
        EXPECT_TRUE(e2e::same_area(before, after, m.x1, m.y1, m.x2, m.y2)) << "the map is as it was";
        // The frame: the outer line yellow, from the first cell's corner to the grid line
        // after the last, cut to the view; nothing else of the map changed.
        const int x1 = m.x1 + c.a.column * c.size, y1 = m.y1 + c.a.row * c.size;
        const int x2 = m.x1 + (c.b.column + 1) * c.size, y2 = m.y1 + (c.b.row + 1) * c.size;
        const int t = c.size >= 8 ? 2 : 1;
        int framed_pixels = 0, elsewhere = 0;
        for (int y = m.y1; y <= m.y2; ++y)
            for (int x = m.x1; x <= m.x2; ++x) {
                const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
                const bool on_line = inside && (x < x1 + t || x > x2 - t || y < y1 + t || y > y2 - t);
                const bool outer = inside && (x == x1 || x == x2 || y == y1 || y == y2);
                if (outer) {
                    ++framed_pixels;
                    if (framed.at(x, y) != ct[69]) ADD_FAILURE() << "frame pixel " << x << "," << y;
                } else if (!on_line && framed.at(x, y) != before.at(x, y)) {
                    ++elsewhere;
                }
            }
        EXPECT_GT(framed_pixels, 100);
        EXPECT_EQ(elsewhere, 0) << "the frame changed pixels off its lines";
    }
}

// " Clipboard " in the Window menu shows the region clipboard and puts the screen back.
TEST_F(Regions, TheClipboardWindowShowsTheRegion) {
    const std::string window = "key 273\ntype c\nidle 2\n";
    const std::string script =
        start_keys('1') + "move 200 460\n" + shot("start.pgm") + window + shot("empty.pgm") + "key 13\n" +
        shot("back.pgm") + select_tool + select({10, 12}, {40, 30}) + shot("selected.pgm") + copy_keys +
        "key 27\nmove 200 460\n" + shot("cleared.pgm") + window + shot("full.pgm") + "key 13\n" + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image start = ws_.shot("start.pgm"), empty = ws_.shot("empty.pgm"), back = ws_.shot("back.pgm"),
                full = ws_.shot("full.pgm");
    ASSERT_EQ(start.width, SW);
    const std::unique_ptr<gfx::Font> font = e2e::workspace_font(ws_, "pc6x8.fnt");
    ASSERT_TRUE(font);
    const e2e::Colours ct = e2e::colour_table(ws_);
    const auto shows_in = [&](const Image& img, const std::string& text, int fg) {
        for (int y = 0; y < SH - CH; ++y)
            for (int x = 0; x < SW - CW * int(text.size()); ++x)
                if (e2e::text_at(img, *font, x, y, text, fg, ct[17])) return true;
        return false;
    };
    const auto shows = [&](const Image& img, const std::string& text) { return shows_in(img, text, ct[0]); };
    // The status panel's rows take their colour number as it is.
    const Image selected = ws_.shot("selected.pgm"), cleared = ws_.shot("cleared.pgm");
    EXPECT_TRUE(shows_in(selected, " Selection    : ", 0));
    EXPECT_TRUE(shows_in(selected, "10,12  31 x 19", 0)) << "the first cell and the size";
    EXPECT_FALSE(shows_in(cleared, " Selection    : ", 0));
    EXPECT_TRUE(shows_in(cleared, " Map Location : ", 0)) << "the row is the location's again";
    EXPECT_TRUE(shows(empty, "The Clipboard is Empty"));
    EXPECT_TRUE(e2e::same_area(start, back, 0, 0, SW - 1, SH - 1)) << "the window leaves no trace";
    EXPECT_TRUE(shows(full, "Clipboard: 31 x 19 cells"));
    EXPECT_FALSE(e2e::same_area(empty, full, SW / 2 - 50, SH / 2 - 20, SW / 2 + 50, SH / 2 + 20))
        << "the cells are drawn";
}

// A change within a selection goes to the swap file once the editor is idle, like any edit:
// cut off, the next start brings it back.
TEST_F(Regions, TheRecoveryKeepsAFill) {
    e2e::Run r = run(start_keys('1') + select_tool + select({20, 20}, {27, 24}) + "key 6\nidle 2500\n");
    ASSERT_EQ(r.status, 3) << "cut off; " << r.err;
    ASSERT_TRUE(ws_.exists("level000.sav")) << "written when the editor was idle";
    r = run(start_keys('1') + "key 13\n" + save_as("r.rtl") + quit);  // Yes, recover
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(TEXT_RECOVER), std::string::npos) << r.err;
    Planes want = level0_;
    for (int row = 20; row <= 24; ++row)
        for (int column = 20; column <= 27; ++column) cell(want, 0, column, row) = left_;
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "r.rtl", 0)), "");
}

}  // namespace
