// Editing level 0 of the demo file in the real program: clicks and drags with the Edit
// tool, the right button, picking a code up with Shift, the fill tool on each plane and
// Undo, checked cell by cell in PGM shots and in the level files the program saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "editor/main_screen.h"
#include "ui_support.h"

namespace {

using e2e::Image;
using e2e::level_planes;
using e2e::plane_differences;
using e2e::Planes;
using e2e::start_keys;
using e2e::Workspace;

constexpr int SW = 640, SH = 480, CW = 6, CH = 8;
// At start the view shows the whole map at cell size 3 from its top-left corner.
constexpr int SIZE = 3;

const ScreenRect& map_area() {
    static const ScreenRect a = main_screen_layout(SW, SH, CW, CH).map_area;
    return a;
}

struct Cell {
    int column, row;
};

// The middle of a cell on the screen, as script text.
std::string at(Cell c) {
    return std::to_string(map_area().x1 + c.column * SIZE + 1) + " " +
           std::to_string(map_area().y1 + c.row * SIZE + 1);
}
std::string click(const char* button, Cell c) { return std::string("click ") + button + " " + at(c) + "\n"; }
// A stroke with the left button: pressed on the first cell, one move per cell, let go on
// the last, then a move with no button, which frees the pointer.
std::string stroke(const std::vector<Cell>& cells) {
    std::string s = "press left " + at(cells.front()) + "\n";
    for (size_t i = 1; i < cells.size(); ++i) s += "move " + at(cells[i]) + "\n";
    s += "release left " + at(cells.back()) + "\n" + "move " + at(cells.back()) + "\n";
    return s;
}
// Away from the map, over the status panel, so that keys reach the editor as shortcuts.
const std::string away = "move 200 460\n";
const std::string edit_tool = "key 101\n", fill_tool = "key 105\n", next_plane = "key 32\n";
// Edit menu, " Undo ".
const std::string undo = "key 274\ntype u\nidle 2\n";
// File menu, " file save As " under `name`, then the "File NAME Saved" box. The editor
// takes the menu's command in the pass after the menu's, which polls an event of its own;
// in the prompt, Backspace first empties the offered name.
std::string save_as(const std::string& name) {
    return "key 289\ntype a\nidle 1\nkey 8\ntype " + name + "\nkey 13\nkey 13\n";
}
std::string shot(const std::string& name) { return "idle 2\nshot " + name + "\n"; }
// The quit question once nothing is unsaved.
const std::string quit = "close\nkey 13\n";

uint16_t& cell(Planes& p, int plane, Cell c) { return p[plane][c.row * MAP_SIDE + c.column]; }

// The map cells whose pixels differ between two shots, over the whole drawing area (the
// cells past the map's end too, which must stay background).
std::vector<Cell> changed_cells(const Image& a, const Image& b) {
    std::vector<Cell> out;
    if (a.width != SW || b.width != SW) return {{-1, -1}};
    const ScreenRect& m = map_area();
    for (int row = 0; m.y1 + row * SIZE <= m.y2; ++row)
        for (int column = 0; m.x1 + column * SIZE <= m.x2; ++column) {
            bool differ = false;
            for (int y = m.y1 + row * SIZE; y < m.y1 + (row + 1) * SIZE && y <= m.y2; ++y)
                for (int x = m.x1 + column * SIZE; x < m.x1 + (column + 1) * SIZE && x <= m.x2; ++x)
                    differ |= a.at(x, y) != b.at(x, y);
            if (differ) out.push_back({column, row});
        }
    return out;
}

std::string cells_text(const std::vector<Cell>& cells) {
    std::string s;
    for (const Cell& c : cells) s += " " + std::to_string(c.column) + "," + std::to_string(c.row);
    return s.empty() ? " none" : s;
}

// Every cell of `must` changed, and nothing but those and the cells of `may`.
void expect_changes(const std::vector<Cell>& got, const std::vector<Cell>& must, const std::vector<Cell>& may,
                    const std::string& what) {
    const auto has = [](const std::vector<Cell>& v, Cell c) {
        return std::any_of(v.begin(), v.end(),
                           [&](Cell o) { return o.column == c.column && o.row == c.row; });
    };
    std::vector<Cell> missing, extra;
    for (const Cell& c : must)
        if (!has(got, c)) missing.push_back(c);
    for (const Cell& c : got)
        if (!has(must, c) && !has(may, c)) extra.push_back(c);
    EXPECT_TRUE(missing.empty()) << what << ": unchanged" << cells_text(missing);
    EXPECT_TRUE(extra.empty()) << what << ": changed outside" << cells_text(extra);
}

void expect_cells(const std::vector<Cell>& got, std::vector<Cell> want, const std::string& what) {
    std::sort(want.begin(), want.end(),
              [](Cell a, Cell b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = got[i].column == want[i].column && got[i].row == want[i].row;
    EXPECT_TRUE(same) << what << ": changed" << cells_text(got) << ", expected" << cells_text(want);
}

class MapEditing : public ::testing::Test {
protected:
    void SetUp() override {
        ct_ = e2e::colour_table(ws_);
        font_ = e2e::workspace_font(ws_, "pc6x8.fnt");
        ASSERT_TRUE(font_);
        reset_definitions();
        ASSERT_EQ(read_definition_file(ws_.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
        ASSERT_EQ(read_definition_file(ws_.path("objdata.kvr").c_str(), DEF_PLANE_OBJECT), 1);
        for (int code = 0; code < MAP_DEFINITION_COUNT; ++code)
            if (map_definitions[code].kind != MAPUNUSED) walls_.push_back(code);
        ASSERT_GT(walls_.size(), 3u);
        // The pick window starts with the second and third wall codes on the buttons.
        left_ = walls_[1];
        right_ = walls_[2];
        original_ = level_planes(ws_, "velkrin.rtl");
        ASSERT_EQ(original_[0].size(), PLANE_CELLS);
    }
    void TearDown() override { reset_definitions(); }

    // Open space: nothing on any plane is drawn there, so any wall painted shows.
    bool open(Cell c) {
        const int wall = cell(original_, 0, c);
        const bool floor = wall < MAP_DEFINITION_COUNT && map_definitions[wall].kind == MAPFLOOR &&
                           map_definitions[wall].mark == 0;
        return (wall == 0 || floor) && cell(original_, 1, c) == 0 && cell(original_, 2, c) == 0;
    }
    // The first run of n open cells in a row, from row `from` on.
    std::vector<Cell> open_run(int n, int from) {
        for (int row = from; row < MAP_SIDE; ++row)
            for (int column = 0; column + n <= MAP_SIDE; ++column) {
                std::vector<Cell> run;
                for (int i = 0; i < n && open({column + i, row}); ++i) run.push_back({column + i, row});
                if (int(run.size()) == n) return run;
            }
        ADD_FAILURE() << "no " << n << " open cells in a row in level 0";
        return {};
    }

    e2e::Run run(const std::string& script, const std::vector<std::string>& args = {}) {
        return ws_.run(script, args, {"PLANDEX_TRACE_DIALOGS=1"});
    }
    // What a fresh start on `name` shows: the reference for a shot of the same level.
    Image fresh(const std::string& name) {
        const e2e::Run r = run(start_keys('1') + shot("fresh.pgm") + quit, {name});
        EXPECT_EQ(r.status, 0) << r.err;
        return ws_.shot("fresh.pgm");
    }
    // The first line of the pick window's list and the selection panel's lines (0 the
    // right button's code, 1 the left's): the description in 21 cells, white on black.
    bool list_line(const Image& img, int n, const char* description) {
        return line(img, pick_area().y1, n, description);
    }
    bool selection_line(const Image& img, int n, const char* description) {
        return line(img, pick_area().y2 - 6 * CH + 8, n, description);
    }

    Workspace ws_;
    e2e::Colours ct_;
    std::unique_ptr<gfx::Font> font_;
    std::vector<int> walls_;
    int left_ = 0, right_ = 0;
    Planes original_;

private:
    static const ScreenRect& pick_area() {
        static const ScreenRect a = main_screen_layout(SW, SH, CW, CH).pick_area;
        return a;
    }
    bool line(const Image& img, int y1, int n, const char* description) {
        std::string s = description;
        s.resize(21, ' ');
        return e2e::text_at(img, *font_, pick_area().x1 + 5 * CW, y1 + (2 * n + 1) * CH, s, ct_[1], ct_[0]);
    }
};

// A click and a stroke write the left code into every cell passed. A stroke is one change
// with its press: Undo takes a whole stroke back and leaves what the presses before it wrote.
TEST_F(MapEditing, ClickAndDragWriteTheLeftCodeAndUndoTakesBackTheLastPress) {
    const std::vector<Cell> cells = open_run(11, 0);
    ASSERT_EQ(cells.size(), 11u);
    const Cell first = cells[0];
    const std::vector<Cell> drag(cells.begin() + 2, cells.begin() + 6);    // four cells
    const std::vector<Cell> later(cells.begin() + 7, cells.begin() + 11);  // a third press, four cells

    const std::string script = start_keys('1') + edit_tool + shot("before.pgm") + click("left", first) +
                               shot("click.pgm") + stroke(drag) + shot("drag.pgm") + away +
                               save_as("paint.rtl") + stroke(later) + shot("later.pgm") + away + undo +
                               shot("undo.pgm") + save_as("undo.rtl") + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find(TEXT_SAVE_CHANGES), std::string::npos) << "all was saved before the quit";
    EXPECT_NE(r.err.find("File paint.rtl Saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File undo.rtl Saved"), std::string::npos) << r.err;

    // The saved files, cell by cell: the left code in the clicked cell and in every cell
    // of the stroke, nothing else changed on any plane.
    Planes want = original_;
    cell(want, 0, first) = uint16_t(left_);
    for (const Cell& c : drag) cell(want, 0, c) = uint16_t(left_);
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "paint.rtl")), "");
    // Undo after the third press: the level as it was saved before it.
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "undo.rtl")), "");

    // The shots, cell by cell.
    const Image before = ws_.shot("before.pgm"), clicked = ws_.shot("click.pgm"),
                dragged = ws_.shot("drag.pgm"), after_later = ws_.shot("later.pgm"),
                undone = ws_.shot("undo.pgm");
    expect_cells(changed_cells(before, clicked), {first}, "the click");
    expect_cells(changed_cells(clicked, dragged), drag, "the stroke");
    expect_cells(changed_cells(dragged, after_later), later, "the third press and its stroke");
    expect_cells(changed_cells(dragged, undone), {}, "Undo");
    // What the editor drew cell by cell is what a fresh start draws from the saved file.
    expect_cells(changed_cells(dragged, fresh("paint.rtl")), {}, "paint.rtl opened afresh");
}

// Each level keeps its steps while the file is open: an edit on level 0, one on level 1,
// back to level 0 (PgDn) and Undo, back to level 1 (PgUp) and Undo, leave both levels as
// they were, also after a save in between.
TEST_F(MapEditing, EachLevelKeepsItsUndoStepsAcrossLevelChangesAndASave) {
    const Cell a = open_run(1, 0)[0], b{40, 40};
    const Planes original1 = level_planes(ws_, "velkrin.rtl", 1);
    const std::string next_level = "key 0x249\nidle 2\n", previous_level = "key 0x251\nidle 2\n",
                      undo_key = "key 26\nidle 2\n";
    const std::string script = start_keys('1') + edit_tool + click("left", a) + away + save_as("first.rtl") +
                               "move " + at(a) + "\n" + next_level + click("left", b) + previous_level +
                               undo_key + next_level + undo_key + away + save_as("back.rtl") + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("File back.rtl Saved"), std::string::npos) << r.err;
    Planes edited = original_;
    cell(edited, 0, a) = uint16_t(left_);
    EXPECT_EQ(plane_differences(edited, level_planes(ws_, "first.rtl")), "");
    EXPECT_EQ(plane_differences(original_, level_planes(ws_, "back.rtl", 0)), "")
        << "level 0's step taken back";
    EXPECT_EQ(plane_differences(original1, level_planes(ws_, "back.rtl", 1)), "")
        << "level 1's step taken back";
}

// Whether two shots differ inside a rectangle of the screen.
bool differ_in(const Image& a, const Image& b, const ScreenRect& r) {
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x)
            if (a.at(x, y) != b.at(x, y)) return true;
    return false;
}

// After a click of the Edit tool on the map, the first motion onto the pick list went
// where the map's confinement put it, on the map's edge; PgDn then went to the map and
// changed the level instead of scrolling the list.
TEST_F(MapEditing, AKeyAfterAClickAndOneMoveGoesWhereThePointerWent) {
    const ScreenRect list = main_screen_layout(SW, SH, CW, CH).pick_area;
    const Cell a = open_run(1, 0)[0];
    const std::string over_list = "move " + std::to_string((list.x1 + list.x2) / 2) + " " +
                                  std::to_string((list.y1 + list.y2) / 2) + "\n";
    const std::string script = start_keys('1') + edit_tool + "move " + at(a) + "\nkey 0x249\nidle 2\n" +
                               click("left", a) + over_list + shot("before.pgm") + "key 0x251\n" +
                               shot("after.pgm") + away + save_as("moved.rtl") + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image before = ws_.shot("before.pgm"), after = ws_.shot("after.pgm");
    EXPECT_FALSE(differ_in(before, after, map_area())) << "the map stays on level 1";
    EXPECT_TRUE(differ_in(before, after, list)) << "the list scrolled";
}

// The right button writes the right code; Shift with a click writes nothing and makes the
// cell's code the button's selection in the pick window, which the next click paints.
TEST_F(MapEditing, RightClickWritesTheRightCodeAndShiftClickPicksACodeUp) {
    const std::vector<Cell> cells = open_run(5, 60);
    ASSERT_EQ(cells.size(), 5u);
    const Cell right_cell = cells[0], painted = cells[4];
    // A wall of level 0 whose code neither button holds at start.
    Cell source{-1, -1};
    for (int i = 0; i < int(PLANE_CELLS) && source.column < 0; ++i) {
        const Cell c{i % MAP_SIDE, i / MAP_SIDE};
        const int code = cell(original_, 0, c);
        if (code < MAP_DEFINITION_COUNT && map_definitions[code].kind == MAPWALL && code != left_ &&
            code != right_)
            source = c;
    }
    ASSERT_GE(source.column, 0);
    const int picked = cell(original_, 0, source);

    const std::string script =
        start_keys('1') + edit_tool + shot("before.pgm") + click("right", right_cell) + shot("right.pgm") +
        "shift 0x02\n" + click("left", source) + "shift 0\n" + away + shot("picked.pgm") +
        click("left", painted) + shot("painted.pgm") + away + save_as("right.rtl") + click("left", cells[2]) +
        away +
        // The window's close button: the save question first (No), then the quit question.
        "close\nkey 305\nkey 13\n";
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t asked = r.err.find(TEXT_SAVE_CHANGES), quit_asked = r.err.find(TEXT_REALLY_QUIT);
    ASSERT_NE(asked, std::string::npos) << r.err;
    EXPECT_NE(quit_asked, std::string::npos) << r.err;
    EXPECT_LT(asked, quit_asked) << "the save question comes first";

    Planes want = original_;
    cell(want, 0, right_cell) = uint16_t(right_);
    cell(want, 0, painted) = uint16_t(picked);
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "right.rtl")), "")
        << "the last click was not saved: No";

    const Image before = ws_.shot("before.pgm"), after_right = ws_.shot("right.pgm"),
                after_pick = ws_.shot("picked.pgm"), after_paint = ws_.shot("painted.pgm");
    expect_cells(changed_cells(before, after_right), {right_cell}, "the right click");
    expect_cells(changed_cells(after_right, after_pick), {}, "Shift with a click");
    expect_cells(changed_cells(after_pick, after_paint), {painted}, "the click with the picked code");
    expect_cells(changed_cells(after_paint, fresh("right.rtl")), {}, "right.rtl opened afresh");
    // The selection panel: the right button's code, then the left button's, now picked up.
    EXPECT_TRUE(selection_line(before, 1, map_definitions[left_].description));
    EXPECT_TRUE(selection_line(after_pick, 0, map_definitions[right_].description));
    EXPECT_TRUE(selection_line(after_pick, 1, map_definitions[picked].description))
        << map_definitions[picked].description;
}

// The fill tool writes the left code into the 4-connected area of the clicked cell's wall
// code; on the object and info planes it writes nothing. Undo takes a fill back whole.
TEST_F(MapEditing, FillWritesTheWallPlaneOnlyAndUndoTakesItBack) {
    const std::vector<Cell> found = open_run(1, 50);
    ASSERT_EQ(found.size(), 1u);
    const Cell start = found[0];
    const uint16_t old_code = cell(original_, 0, start);
    ASSERT_NE(old_code, left_);
    // The area the fill must reach, found here by a search of our own.
    Planes want = original_;
    // Cells with an object or an info value over them may look the same after the fill.
    std::vector<Cell> area, open_area, todo{start};
    std::vector<bool> seen(PLANE_CELLS, false);
    seen[start.row * MAP_SIDE + start.column] = true;
    while (!todo.empty()) {
        const Cell c = todo.back();
        todo.pop_back();
        area.push_back(c);
        if (open(c)) open_area.push_back(c);
        cell(want, 0, c) = uint16_t(left_);
        const Cell next[] = {
            {c.column, c.row - 1}, {c.column - 1, c.row}, {c.column, c.row + 1}, {c.column + 1, c.row}};
        for (const Cell& n : next) {
            if (n.column < 0 || n.row < 0 || n.column >= MAP_SIDE || n.row >= MAP_SIDE) continue;
            if (seen[n.row * MAP_SIDE + n.column] || cell(original_, 0, n) != old_code) continue;
            seen[n.row * MAP_SIDE + n.column] = true;
            todo.push_back(n);
        }
    }
    ASSERT_GT(area.size(), 1u);
    // Another open cell outside that area, for the right button's fill that is undone.
    Cell other{-1, -1};
    for (int i = 0; i < int(PLANE_CELLS) && other.column < 0; ++i) {
        const Cell c{i % MAP_SIDE, i / MAP_SIDE};
        if (!seen[i] && open(c)) other = c;
    }
    ASSERT_GE(other.column, 0);

    const std::string script =
        start_keys('1') + fill_tool + shot("before.pgm") + click("left", start) + shot("fill.pgm") +
        next_plane + click("left", start) + away + shot("object.pgm") + next_plane + click("left", start) +
        away + shot("info.pgm") + next_plane + away + save_as("fill.rtl") + click("right", other) +
        shot("second.pgm") + away + undo + shot("undo.pgm") + save_as("undo.rtl") + quit;
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_EQ(plane_differences(want, level_planes(ws_, "fill.rtl")), "")
        << "the object and info planes unchanged";
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "undo.rtl")), "");

    const Image before = ws_.shot("before.pgm"), filled = ws_.shot("fill.pgm"),
                object = ws_.shot("object.pgm"), info = ws_.shot("info.pgm"), second = ws_.shot("second.pgm"),
                undone = ws_.shot("undo.pgm");
    expect_changes(changed_cells(before, filled), open_area, area, "the fill");
    expect_cells(changed_cells(filled, object), {}, "fill on the object plane");
    expect_cells(changed_cells(filled, info), {}, "fill on the info plane");
    EXPECT_FALSE(changed_cells(filled, second).empty()) << "the right button's fill";
    expect_cells(changed_cells(filled, undone), {}, "Undo of the second fill");
    expect_cells(changed_cells(filled, fresh("fill.rtl")), {}, "fill.rtl opened afresh");
    // The pick window follows the plane: the object plane's list, then the info plane's.
    int first_object = 0;
    while (first_object < OBJECT_DEFINITION_COUNT && object_definitions[first_object].kind == OBJUNUSED)
        ++first_object;
    ASSERT_LT(first_object, OBJECT_DEFINITION_COUNT);
    EXPECT_TRUE(list_line(before, 0, map_definitions[walls_[0]].description));
    EXPECT_TRUE(list_line(object, 0, object_definitions[first_object].description))
        << object_definitions[first_object].description;
    EXPECT_FALSE(list_line(info, 0, object_definitions[first_object].description));
}


// A save that fails after the save question's Yes keeps the editor and the change: neither
// the close of the window nor " file Close " goes on, and a second answer (No) is asked for.
TEST_F(MapEditing, AFailedSaveAfterYesNeitherQuitsNorCloses) {
    const std::vector<Cell> found = open_run(1, 20);
    ASSERT_EQ(found.size(), 1u);
    const Cell c = found[0];
    // The save of "velkrin.rtl" goes to "velkrin1.rtl": a directory there cannot be replaced.
    ASSERT_TRUE(ws_.replace_with_directory("velkrin1.rtl"));
    const std::string yes_then_fail = "key 13\nkey 13\nkey 13\n";  // Yes, the name as offered, the error box
    const std::string script = start_keys('1') + edit_tool + shot("before.pgm") + click("left", c) + away +
                               "close\n" + yes_then_fail + shot("after_quit.pgm") +
                               "key 289\ntype c\nidle 1\n" + yes_then_fail + shot("after_close.pgm") +
                               "close\nkey 305\nkey 13\n";
    const e2e::Run r = run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    // The dialogs in their order: each failed save ends its command, and only the last
    // close, answered No, reaches the quit question.
    const std::vector<std::string> order = {
        TEXT_SAVE_CHANGES, TEXT_SAVE_AS_NAME, TEXT_ERROR_SAVING " velkrin1.rtl",
        TEXT_SAVE_CHANGES, TEXT_SAVE_AS_NAME, TEXT_ERROR_SAVING " velkrin1.rtl",
        TEXT_SAVE_CHANGES, TEXT_REALLY_QUIT};
    size_t at = 0;
    for (const std::string& text : order) {
        const size_t found = r.err.find(text, at);
        ASSERT_NE(found, std::string::npos) << "\"" << text << "\" after offset " << at << " in\n" << r.err;
        at = found + text.size();
    }
    EXPECT_EQ(r.err.find(TEXT_REALLY_QUIT), r.err.rfind(TEXT_REALLY_QUIT));
    // Still open, the cell still painted, after both.
    const Image before = ws_.shot("before.pgm");
    expect_cells(changed_cells(before, ws_.shot("after_quit.pgm")), {c}, "after the close of the window");
    expect_cells(changed_cells(before, ws_.shot("after_close.pgm")), {c}, "after \" file Close \"");
    EXPECT_TRUE(std::filesystem::is_directory(ws_.path("velkrin1.rtl")));
}

// Window menu, " About Plandex ": right after the open the zoom setting is 3.
TEST_F(MapEditing, AboutBoxRightAfterTheOpenReportsZoomThree) {
    const e2e::Run r =
        run(start_keys('1') + away + "key 273\ntype a\nidle 2\nshot about.pgm\nkey 32\nidle 2\n" + quit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image img = ws_.shot("about.pgm");
    ASSERT_EQ(img.width, SW);
    // The box: 40 cells wide and 15 rows high, centred on the screen's largest x and y.
    const int x1 = (SW - 1) / 2 - 20 * CW, y1 = (SH - 1) / 2 - 15 * CH / 2;
    const auto find = [&](const std::string& text, int colour) {
        for (int y = y1; y < y1 + 15 * CH; ++y)
            for (int x = x1; x < x1 + 40 * CW; ++x)
                if (e2e::text_at(img, *font_, x, y, text, ct_[colour], ct_[17])) return std::pair{x, y};
        return std::pair{-1, -1};
    };
    const auto version = find("Editor ver: Version 1.0a", 0), zoom = find("Present zoom setting = 3", 159),
               range = find("Zoom Min = 3, Max = 200", 159), exit = find("-- Any Key to Exit --", 159);
    ASSERT_GE(version.first, 0);
    ASSERT_GE(zoom.first, 0) << "no \"Present zoom setting = 3\"";
    ASSERT_GE(range.first, 0);
    ASSERT_GE(exit.first, 0);
    // Lines s = ch + 3 apart from y = 10, the version at 15; each centred on the same x.
    const int s = CH + 3;
    EXPECT_EQ(range.second - version.second, 10 + 3 * s - 15);
    EXPECT_EQ(zoom.second - version.second, 10 + 4 * s - 15);
    EXPECT_EQ(exit.second - version.second, 10 + 8 * s - 15);
    const auto centre = [](std::pair<int, int> p, size_t n) { return 2 * p.first + int(n) * CW; };
    EXPECT_EQ(centre(zoom, 24), centre(version, 24));
    EXPECT_EQ(centre(exit, 21), centre(version, 24));
}

}  // namespace

namespace {

// The desktop's mouse habits over the map, through the event script's wheel and middle
// button.
class MapMouse : public MapEditing {
protected:
    // A cell whose wall the view draws (for a single-code view that differs from the map).
    Cell wall_cell() {
        for (int row = 10; row < 60; ++row)
            for (int column = 10; column < 60; ++column) {
                const int wall = cell(original_, 0, {column, row});
                if (wall > 0 && wall < MAP_DEFINITION_COUNT && map_definitions[wall].kind == MAPWALL)
                    return {column, row};
            }
        ADD_FAILURE() << "no wall in level 0";
        return {0, 0};
    }
};

TEST_F(MapMouse, CtrlWheelZoomsKeepingTheCellUnderThePointer) {
    const std::vector<Cell> cells = open_run(1, 30);
    ASSERT_EQ(cells.size(), 1u);
    const Cell t = cells[0];
    // Zoomed in at t twice, the press at the same point writes t itself.
    const e2e::Run r = run(start_keys('1') + edit_tool + "move " + at(t) + "\n" + shot("before.pgm") +
                           "shift 4\nwheel 1\nwheel 1\nshift 0\n" + shot("zoomed.pgm") + click("left", t) +
                           away + save_as("zoom.rtl") + quit);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ws_.shot("before.pgm").pixels, ws_.shot("zoomed.pgm").pixels) << "the view zoomed";
    Planes want = original_;
    cell(want, 0, t) = uint16_t(left_);
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "zoom.rtl")), "");
}

TEST_F(MapMouse, ShiftWheelScrollsSidewaysAsTheArrowKeysDo) {
    const std::string to_map = "move " + at({20, 20}) + "\n";
    ASSERT_EQ(run(start_keys('1') + to_map + shot("before.pgm") + "shift 2\nwheel -1\nshift 0\n" +
                  shot("wheel.pgm") + quit)
                  .status,
              0);
    ASSERT_EQ(run(start_keys('1') + to_map + "key 589\n" + shot("keys.pgm") + quit).status, 0);
    EXPECT_NE(ws_.shot("before.pgm").pixels, ws_.shot("wheel.pgm").pixels);
    EXPECT_EQ(ws_.shot("wheel.pgm").pixels, ws_.shot("keys.pgm").pixels) << "one step right, as Right";
    ASSERT_EQ(run(start_keys('1') + to_map + "key 589\nshift 1\nwheel 1\nshift 0\n" + shot("back.pgm") + quit)
                  .status,
              0);
    EXPECT_EQ(ws_.shot("before.pgm").pixels, ws_.shot("back.pgm").pixels) << "and a notch away back left";
}

TEST_F(MapMouse, AMiddleDragPansTheMap) {
    const std::vector<Cell> cells = open_run(11, 20);
    ASSERT_EQ(cells.size(), 11u);
    const Cell t = cells[0], later = cells[10];
    // Ten cells at size 3: the map moves left under the pointer, the origin ten columns on.
    const std::string from = at(t);
    const std::string to = std::to_string(map_area().x1 + t.column * SIZE + 1 - 10 * SIZE) + " " +
                           std::to_string(map_area().y1 + t.row * SIZE + 1);
    const e2e::Run r =
        run(start_keys('1') + edit_tool + "press middle " + from + "\nmove " + to + "\nrelease middle " + to +
            "\n" + click("left", t) + away + save_as("pan.rtl") + quit);
    ASSERT_EQ(r.status, 0) << r.err;
    Planes want = original_;
    cell(want, 0, later) = uint16_t(left_);
    EXPECT_EQ(plane_differences(want, level_planes(ws_, "pan.rtl")), "") << "the press at t writes t + 10";
}

TEST_F(MapMouse, AMiddleClickShowsTheCellsCodeAloneAsAltClickDoes) {
    const Cell w = wall_cell();
    ASSERT_EQ(
        run(start_keys('1') + shot("before.pgm") + "click middle " + at(w) + "\n" + shot("middle.pgm") + quit)
            .status,
        0);
    ASSERT_EQ(
        run(start_keys('1') + "shift 8\nclick left " + at(w) + "\nshift 0\n" + shot("alt.pgm") + quit).status,
        0);
    EXPECT_NE(ws_.shot("before.pgm").pixels, ws_.shot("middle.pgm").pixels);
    EXPECT_EQ(ws_.shot("middle.pgm").pixels, ws_.shot("alt.pgm").pixels);
}

}  // namespace
