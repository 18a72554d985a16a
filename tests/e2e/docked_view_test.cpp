// The first-person view docked beside the map in the real program: the split at each
// mode, the view following a stroke in the same frame, a click in the view writing the
// wall it looks at (and its undo, in the saved file), F9's place, the walker's status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "editor/main_screen.h"
#include "harness.h"
#include "level/level_file.h"
#include "resources/wad.h"
#include "ui_support.h"
#include "walkview/walk_pictures.h"

namespace {

namespace fs = std::filesystem;
using e2e::Image;
using e2e::Workspace;

constexpr int SIZE = 3, SHIFT_F8 = 347, F8 = 322, F9 = 323, UP = 584;

struct Cell {
    int column = -1, row = -1;
};

const DefinitionEntry* wall_definition(uint16_t code) { return find_definition(DEF_PLANE_MAP, code); }

bool is_floor(const std::vector<uint16_t>& walls, int c, int r) {
    if (c < 0 || r < 0 || c >= MAP_SIDE || r >= MAP_SIDE) return false;
    const DefinitionEntry* e = wall_definition(walls[size_t(r) * MAP_SIDE + c]);
    return e && e->kind == MAPFLOOR;
}

// A floor cell with a run of at least four floor cells north of it and a wall at the run's
// end: the camera placed there looks down the run at that wall.
struct Corridor {
    Cell start, wall;
    int run = 0;
};
Corridor corridor_of(const std::vector<uint16_t>& walls) {
    Corridor best;
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c) {
            if (!is_floor(walls, c, r)) continue;
            int run = 0;
            while (is_floor(walls, c, r - run - 1)) ++run;
            const int end = r - run - 1;
            if (end < 0) continue;
            const DefinitionEntry* e = wall_definition(walls[size_t(end) * MAP_SIDE + c]);
            if (!e || e->kind != MAPWALL || run < 4 || run > 12) continue;
            if (run > best.run) best = {{c, r}, {c, end}, run};
        }
    return best;
}

class DockedView : public ::testing::Test {
protected:
    void SetUp() override {
        reset_definitions();
        ASSERT_EQ(read_definition_file(ws_.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
        walls_ = e2e::level_planes(ws_, "velkrin.rtl")[0];
        ASSERT_EQ(walls_.size(), PLANE_CELLS);
        corridor_ = corridor_of(walls_);
        ASSERT_GT(corridor_.run, 0) << "level 0 has a corridor ending in a wall";
        ASSERT_EQ(open_wad(ws_.path("velkrin.wad").c_str()), 1);
        for (uint16_t code : std::set<uint16_t>(walls_.begin(), walls_.end())) {
            const DefinitionEntry* e = wall_definition(code);
            WalkPicture p;
            if (e && (e->kind == MAPWALL || e->kind == MAPDOOR) && load_wad_picture(e->name, &p))
                for (uint8_t t : p.texels)
                    if (t != 17 && t != 24) wall_colours_.insert(t);
        }
        close_wad();
    }
    void TearDown() override { reset_definitions(); }

    ScreenRect area(const e2e::ScreenMode& m) const {
        return main_screen_layout(m.width, m.height, m.cw, m.ch).map_area;
    }
    std::string pointer_at(const e2e::ScreenMode& m, Cell c) const {
        const ScreenRect a = area(m);
        return std::to_string(a.x1 + c.column * SIZE + 1) + " " + std::to_string(a.y1 + c.row * SIZE + 1);
    }
    // The view's rectangle at mode m, as docs/using.md gives it: the map keeps the left
    // half, a bar of two pixels, the view the rest.
    ScreenRect view_of(const e2e::ScreenMode& m) const {
        const ScreenRect a = area(m);
        const int map_right = a.x1 + (a.x2 - a.x1 + 1) / 2 - 1;
        return {map_right + 3, a.y1, a.x2, a.y2};
    }
    long wall_pixels(const Image& img, const ScreenRect& r) const {
        long n = 0;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) n += wall_colours_.count(img.at(x, y));
        return n;
    }
    static long differing(const Image& a, const Image& b, const ScreenRect& r) {
        long n = 0;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) n += a.at(x, y) != b.at(x, y);
        return n;
    }

    Workspace ws_;
    std::vector<uint16_t> walls_;
    Corridor corridor_;
    std::set<int> wall_colours_;
};

const std::string idle_shot(const std::string& name) { return "idle 2\nshot " + name + "\n"; }
// Every run ends with nothing unsaved: the quit question alone.
const std::string quit = "close\nidle 2\nkey 13\n";

TEST_F(DockedView, AtEachModeTheMapKeepsItsHalfTheViewShowsWallsAndUndockingGivesTheScreenBack) {
    for (const e2e::ScreenMode& m : e2e::screen_modes) {
        SCOPED_TRACE(m.key);
        // The pointer is moved off the map before each shot, so that it hides nothing there.
        const std::string away =
            "move " + std::to_string(m.width - 20) + " " + std::to_string(m.height - 20) + "\n";
        const std::string here = "move " + pointer_at(m, corridor_.start) + "\n";
        const std::string toggle = here + "key " + std::to_string(SHIFT_F8) + "\n" + away;
        const std::string script = e2e::start_keys(m.key) + here + away + idle_shot("before.pgm") + toggle +
                                   idle_shot("docked.pgm") + toggle + idle_shot("undocked.pgm") + quit;
        const e2e::Run r = ws_.run(script);
        ASSERT_EQ(r.status, 0) << r.err;
        const Image before = ws_.shot("before.pgm"), docked = ws_.shot("docked.pgm"),
                    undocked = ws_.shot("undocked.pgm");
        ASSERT_EQ(before.width, m.width);
        const ScreenRect a = area(m), v = view_of(m);
        const ScreenRect map_half{a.x1, a.y1, v.x1 - 3, a.y2};
        // The camera's arrow fills its cell (cell size 3); the rest of the map's half is
        // as it was, origin and cell size kept.
        const ScreenRect camera{a.x1 + corridor_.start.column * SIZE, a.y1 + corridor_.start.row * SIZE,
                                std::min(a.x1 + corridor_.start.column * SIZE + SIZE - 1, map_half.x2),
                                a.y1 + corridor_.start.row * SIZE + SIZE - 1};
        EXPECT_EQ(differing(before, docked, map_half) - differing(before, docked, camera), 0)
            << "the map's half keeps its origin and cell size";
        EXPECT_GT(differing(before, docked, camera), 0) << "the camera's arrow";
        const long view_area = long(v.x2 - v.x1 + 1) * (v.y2 - v.y1 + 1);
        EXPECT_GT(wall_pixels(docked, v), view_area / 10) << "the view's half shows the wall pictures";
        EXPECT_GT(differing(before, docked, v), view_area / 2);
        EXPECT_EQ(docked.at(v.x1 - 1, (a.y1 + a.y2) / 2), 0) << "the bar";
        EXPECT_EQ(undocked.pixels, before.pixels) << "the screen after undocking is the screen before";
    }
}

TEST_F(DockedView, AStrokeOnTheMapShowsInTheViewInTheSameFrame) {
    const e2e::ScreenMode& m = e2e::screen_modes[0];
    // The floor cell two north of the camera becomes a wall (the left button's code, a
    // wall at start-up): the view's wall comes nearer.
    const Cell painted{corridor_.start.column, corridor_.start.row - 2};
    const std::string at = pointer_at(m, painted);
    // The Edit tool (E) first: the editor starts with the Zoom tool.
    const std::string script = e2e::start_keys(m.key) + "key 101\nmove " + pointer_at(m, corridor_.start) +
                               "\nkey " + std::to_string(SHIFT_F8) + "\n" + idle_shot("docked.pgm") +
                               "move " + at + "\npress left " + at + "\nshot stroke.pgm\nrelease left " + at +
                               "\n" + "key 26\nshot undone.pgm\nkey 19\nidle 2\n" +
                               // PgUp: the next level, in the view too.
                               "key 0x249\nshot next.pgm\n" + quit;
    const e2e::Run r = ws_.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image docked = ws_.shot("docked.pgm"), stroke = ws_.shot("stroke.pgm"),
                undone = ws_.shot("undone.pgm");
    const ScreenRect v = view_of(m);
    const long changed = differing(docked, stroke, v);
    EXPECT_GT(changed, long(v.x2 - v.x1) * 20) << "the nearer wall, in the shot right after the press";
    EXPECT_EQ(differing(docked, undone, v), 0) << "Ctrl+Z takes it back, in the view too";
    EXPECT_GT(differing(undone, ws_.shot("next.pgm"), v), 0) << "a level switch shows in the same frame";
}

TEST_F(DockedView, TheCameraIsAnArrowOnTheMapThatADragMoves) {
    const e2e::ScreenMode& m = e2e::screen_modes[0];
    const e2e::Colours ct = e2e::colour_table(ws_);
    const Cell s = corridor_.start, to{s.column, s.row - 3};
    const ScreenRect a = area(m), v = view_of(m);
    const auto cell_box = [&](Cell c) {
        return ScreenRect{a.x1 + c.column * SIZE, a.y1 + c.row * SIZE, a.x1 + c.column * SIZE + SIZE - 1,
                          a.y1 + c.row * SIZE + SIZE - 1};
    };
    const auto arrow_pixels = [&](const Image& img, Cell c) {
        const ScreenRect b = cell_box(c);
        long n = 0;
        for (int y = b.y1; y <= b.y2; ++y)
            for (int x = b.x1; x <= b.x2; ++x) n += img.at(x, y) == ct[48];
        return n;
    };
    // With the Edit tool: a press on the arrow drags the camera and writes nothing.
    const std::string from = pointer_at(m, s), there = pointer_at(m, to),
                      between = pointer_at(m, {s.column, s.row - 1});
    const std::string script =
        e2e::start_keys(m.key) + "key 101\nmove " + from + "\n" + idle_shot("before.pgm") + "key " +
        std::to_string(SHIFT_F8) + "\n" + idle_shot("docked.pgm") + "press left " + from + "\nmove " +
        between + "\nmove " + there + "\nrelease left " + there + "\n" + idle_shot("dragged.pgm") + quit;
    const e2e::Run r = ws_.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image before = ws_.shot("before.pgm"), docked = ws_.shot("docked.pgm"),
                dragged = ws_.shot("dragged.pgm");
    // At cell size 3 the arrow fills the cell but its grid lines (the first row and column);
    // the map's half may cut the cell (the bar lies right of its last column).
    const long inside = std::min(SIZE - 1, v.x1 - 3 - (a.x1 + s.column * SIZE)) * (SIZE - 1);
    EXPECT_EQ(arrow_pixels(docked, s), inside) << "the camera's cell";
    EXPECT_EQ(arrow_pixels(dragged, to), inside) << "the arrow went with the drag";
    EXPECT_EQ(arrow_pixels(dragged, s), 0);
    ScreenRect old = cell_box(s);
    old.x2 = std::min(old.x2, v.x1 - 3);  // the map's half only
    EXPECT_EQ(differing(before, dragged, old), 0) << "the cell it left is the map's again";
    EXPECT_GT(differing(docked, dragged, v), 0) << "the view follows the camera";
    EXPECT_EQ(e2e::level_planes(ws_, "velkrin.rtl")[0], walls_) << "a drag of the camera writes nothing";
}

// The name of the file a run's save wrote, from its "File NAME Saved" message.
std::string saved_name(const e2e::Run& r) {
    const std::string opening = "File ", closing = " Saved";
    const size_t end = r.err.rfind(closing);
    const size_t start = end == std::string::npos ? end : r.err.rfind(opening, end);
    if (start == std::string::npos) return "";
    return r.err.substr(start + opening.size(), end - start - opening.size());
}

TEST_F(DockedView, AClickInTheViewWritesTheWallLookedAtAsOneUndoStep) {
    const e2e::ScreenMode& m = e2e::screen_modes[0];
    const ScreenRect v = view_of(m);
    const std::string centre = std::to_string((v.x1 + v.x2) / 2) + " " + std::to_string((v.y1 + v.y2) / 2);
    const std::string dock = e2e::start_keys(m.key) + "move " + pointer_at(m, corridor_.start) + "\nkey " +
                             std::to_string(SHIFT_F8) + "\nidle 2\n";
    const std::vector<std::string> trace = {"PLANDEX_TRACE_DIALOGS=1"};
    // A left click, saved (Ctrl+S).
    const e2e::Run r =
        ws_.run(dock + "click left " + centre + "\nidle 2\nkey 19\nidle 2\n" + quit, {}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(saved_name(r).empty()) << r.err;
    const std::vector<uint16_t> after = e2e::level_planes(ws_, saved_name(r))[0];
    std::vector<size_t> changed;
    for (size_t i = 0; i < PLANE_CELLS; ++i)
        if (after[i] != walls_[i]) changed.push_back(i);
    ASSERT_EQ(changed.size(), 1u) << "one cell written";
    EXPECT_EQ(changed[0], size_t(corridor_.wall.row) * MAP_SIDE + corridor_.wall.column)
        << "the wall at the corridor's end, looked at";

    // A left click, a right click, Ctrl+Z: the right click's step alone goes.
    const e2e::Run u = ws_.run(dock + "click left " + centre + "\nidle 1\nclick right " + centre +
                                   "\nidle 2\nkey 26\nidle 2\nkey 19\nidle 2\n" + quit,
                               {}, trace);
    ASSERT_EQ(u.status, 0) << u.err;
    ASSERT_FALSE(saved_name(u).empty()) << u.err;
    EXPECT_EQ(e2e::level_planes(ws_, saved_name(u))[0], after) << "the right click undone, the left one kept";
}

// F9's play command records its arguments, "%x %y %a", one a line.
class DockedPlay : public DockedView {
protected:
    void SetUp() override {
        DockedView::SetUp();
        ws_.write("record.sh",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/played.tmp\"\n"
                  "mv \"$(dirname \"$0\")/played.tmp\" \"$(dirname \"$0\")/played.txt\"\n");
        fs::permissions(ws_.path("record.sh"), fs::perms::owner_all);
        fs::create_directories(ws_.path(".config/plandex"));
        ws_.write(".config/plandex/plandex.conf", "play_command=" + ws_.path("record.sh") + " %x %y %a\n");
    }
    // What the command recorded after the keys of a run at 640 x 480.
    std::string played(const std::string& keys) {
        fs::remove(ws_.path("played.txt"));
        const e2e::Run r = ws_.run(e2e::start_keys('1') + keys + "idle 5\n" + quit);
        EXPECT_EQ(r.status, 0) << r.err;
        for (int i = 0; i < 100 && !ws_.exists("played.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return e2e::read_file(ws_.path("played.txt"));
    }
};

TEST_F(DockedView, AClickInTheWholeAreaViewWritesTooAndTheMapShowsItOnClosing) {
    const e2e::ScreenMode& m = e2e::screen_modes[0];
    const ScreenRect a = area(m);
    const std::string centre = std::to_string((a.x1 + a.x2) / 2) + " " + std::to_string((a.y1 + a.y2) / 2);
    const std::string script = e2e::start_keys(m.key) + "move " + pointer_at(m, corridor_.start) + "\n" +
                               idle_shot("before.pgm") + "key " + std::to_string(F8) +
                               "\nidle 2\nclick left " + centre + "\nidle 2\nkey 27\n" +
                               idle_shot("closed.pgm") + "key 19\nidle 2\n" + quit;
    const e2e::Run r = ws_.run(script, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(saved_name(r).empty()) << r.err;
    const std::vector<uint16_t> after = e2e::level_planes(ws_, saved_name(r))[0];
    const size_t wall = size_t(corridor_.wall.row) * MAP_SIDE + corridor_.wall.column;
    EXPECT_NE(after[wall], walls_[wall]) << "the wall looked at";
    std::vector<uint16_t> others = after;
    others[wall] = walls_[wall];
    EXPECT_EQ(others, walls_) << "and no other cell";
    const ScreenRect cell{a.x1 + corridor_.wall.column * SIZE + 1, a.y1 + corridor_.wall.row * SIZE + 1,
                          a.x1 + corridor_.wall.column * SIZE + SIZE - 1,
                          a.y1 + corridor_.wall.row * SIZE + SIZE - 1};
    EXPECT_GT(differing(ws_.shot("before.pgm"), ws_.shot("closed.pgm"), cell), 0) << "the map shows it";
}

TEST_F(DockedPlay, F9StartsFromTheCameraWhileAViewIsOpenElseFromThePointer) {
    const e2e::ScreenMode& m = e2e::screen_modes[0];
    const Cell s = corridor_.start;
    const std::string here = "move " + pointer_at(m, s) + "\nidle 1\n";
    const std::string cell = std::to_string(s.column) + "\n" + std::to_string(s.row) + "\n";
    EXPECT_EQ(played(here + "key " + std::to_string(F9) + "\n"), cell + "N\n") << "the pointer's cell";
    // Docked, a step forward and a quarter turn right (six of 15 degrees): the camera's.
    const ScreenRect v = view_of(m);
    const std::string over_view =
        "move " + std::to_string(v.x1 + 10) + " " + std::to_string(v.y1 + 10) + "\n";
    std::string turn;
    for (int i = 0; i < 6; ++i) turn += "key 589\n";
    const std::string stepped = std::to_string(s.column) + "\n" + std::to_string(s.row - 1) + "\n";
    EXPECT_EQ(played(here + "key " + std::to_string(SHIFT_F8) + "\n" + over_view + "key " +
                     std::to_string(UP) + "\nkey " + std::to_string(UP) + "\nkey " + std::to_string(UP) +
                     "\n" + turn + "key " + std::to_string(F9) + "\n"),
              stepped + "E\n");
    // In F8's view too.
    EXPECT_EQ(played(here + "key " + std::to_string(F8) + "\nkey 587\nkey 587\nkey 587\nkey 587\nkey " +
                     std::to_string(F9) + "\nkey 27\n"),
              cell + "W\n");
}

// Up held walks by the time held: 2 cells a second (4 with Shift) after the first press's
// quarter cell and a quarter second; a press shorter than that is the quarter cell alone.
// The headless display's clock goes one millisecond a poll.
TEST_F(DockedPlay, AKeyHeldWalksByTheTimeItIsHeld) {
    const e2e::ScreenMode& m = e2e::screen_modes[0];
    const Cell s = corridor_.start;
    ASSERT_GE(corridor_.run, 4);
    const std::string open = "move " + pointer_at(m, s) + "\nidle 1\nkey " + std::to_string(F8) + "\n";
    const auto held = [&](int polls, bool run, int wait = 50) {
        return open + (run ? "shift 2\n" : "") + "hold " + std::to_string(UP) + "\nidle " +
               std::to_string(polls) + "\nlet " + std::to_string(UP) + "\nshift 0\nidle 50\nkey " +
               std::to_string(F9) + "\nkey 27\n";
    };
    const auto at_row = [&](int row) {
        return std::to_string(s.column) + "\n" + std::to_string(row) + "\nN\n";
    };
    // y = row + 0.5 - distance walked.
    EXPECT_EQ(played(held(100, false)), at_row(s.row)) << "0.25: the press alone";
    EXPECT_EQ(played(held(1000, false)), at_row(s.row - 2)) << "0.25 + 0.75 s at 2 cells a second: 1.75";
    EXPECT_EQ(played(held(1000, true)), at_row(s.row - 3)) << "0.25 + 0.75 s at 4 cells a second: 3.25";
    // The key let go, the walker stands: the same 1.75 with a long wait after.
    EXPECT_EQ(played(held(1000, false, 1000)), at_row(s.row - 2));
}

TEST_F(DockedView, TheStatusShowsTheWalkersCellLabelledAsALocationOverASelection) {
    const e2e::ScreenMode& m = e2e::screen_modes[0];
    const std::unique_ptr<gfx::Font> font = e2e::workspace_font(ws_, "pc6x8.fnt");
    ASSERT_TRUE(font);
    const e2e::Colours ct = e2e::colour_table(ws_);
    const auto shows = [&](const Image& img, const std::string& text) {
        for (int y = 0; y < m.height - m.ch; ++y)
            for (int x = 0; x < m.width - m.cw * int(text.size()); ++x)
                if (e2e::text_at(img, *font, x, y, text, 0, ct[17])) return true;
        return false;
    };
    const Cell s = corridor_.start;
    const std::string a = pointer_at(m, {2, 2}), b = pointer_at(m, {5, 5});
    // A selection first (the Select tool from the Tool menu), then F8 in the corridor and
    // one step north.
    const std::string script =
        e2e::start_keys(m.key) + "key 276\ntype s\nidle 1\nmove " + a + "\npress left " + a + "\nmove " + b +
        "\nrelease left " + b + "\n" + idle_shot("selected.pgm") + "move " + pointer_at(m, s) + "\nkey " +
        std::to_string(F8) + "\nkey " + std::to_string(UP) + "\nkey " + std::to_string(UP) + "\nkey " +
        std::to_string(UP) + "\n" + idle_shot("walked.pgm") + "key 27\n" + idle_shot("closed.pgm") + quit;
    const e2e::Run r = ws_.run(script, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Image selected = ws_.shot("selected.pgm"), walked = ws_.shot("walked.pgm"),
                closed = ws_.shot("closed.pgm");
    EXPECT_TRUE(shows(selected, "Selection    :"));
    EXPECT_FALSE(shows(walked, "Selection    :")) << "the walker's cell is no selection";
    EXPECT_TRUE(shows(walked, "Map Location :"));
    EXPECT_TRUE(shows(walked, std::to_string(s.column) + "," + std::to_string(s.row - 1) + " facing N"));
    // The code panel shows the walker's cell's wall code, not the start cell's.
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", walls_[size_t(s.row - 1) * MAP_SIDE + s.column]);
    EXPECT_TRUE(shows(walked, code)) << code;
    EXPECT_TRUE(shows(closed, "Selection    :")) << "the selection's row again";
}

}  // namespace
