// The first-person view in the real program: F8 over a floor cell of the demo level 0,
// steps, turns and a step sideways, F8 again; checked in PGM shots and in the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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
#include "resources/wad.h"
#include "walkview/walk_pictures.h"

namespace {

using e2e::Image;
using e2e::Workspace;

constexpr int SW = 640, SH = 480, CW = 6, CH = 8, SIZE = 3;
constexpr int F8 = 0x142, UP = 584, RIGHT = 589, LEFT = 587;

struct Cell {
    int column = -1, row = -1;
};

struct Level {
    std::vector<uint16_t> walls;
    uint16_t at(int c, int r) const { return walls[size_t(r) * MAP_SIDE + c]; }
};

Level level_zero(const Workspace& ws) { return Level{e2e::level_planes(ws, "velkrin.rtl")[0]}; }

bool is_floor(const Level& l, int c, int r) {
    if (c < 0 || r < 0 || c >= MAP_SIDE || r >= MAP_SIDE) return false;
    const DefinitionEntry* e = find_definition(DEF_PLANE_MAP, l.at(c, r));
    return e && e->kind == MAPFLOOR;
}

// The floor cell with the longest run of floor straight north of it (and one floor cell
// beside it), so that steps forward and a step sideways all have room.
Cell roomy_floor_cell(const Level& l) {
    Cell best;
    int longest = 0;
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c) {
            if (!is_floor(l, c, r) || !is_floor(l, c + 1, r)) continue;
            int run = 0;
            while (is_floor(l, c, r - run - 1)) ++run;
            if (run > longest && run < 30) {
                longest = run;
                best = {c, r};
            }
        }
    return best;
}

// Every file under the folder and what it holds (the folder's own name in it made
// "<dir>"), but the script, the output and the shots of a run.
std::map<std::string, std::string> files_of(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const std::string n = std::filesystem::relative(e.path(), dir).string();
        if (n == "script.events" || n == "stdout.txt" || n == "stderr.txt" || n.ends_with(".pgm")) continue;
        std::string bytes = e2e::read_file(e.path().string());
        for (size_t at = bytes.find(dir); at != std::string::npos; at = bytes.find(dir, at))
            bytes.replace(at, dir.size(), "<dir>");
        files[n] = bytes;
    }
    return files;
}

TEST(WalkView, F8OverAFloorCellWalksTheLevelAndLeavesTheScreenAsItWas) {
    Workspace ws;
    reset_definitions();
    ASSERT_EQ(read_definition_file(ws.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
    const Level level = level_zero(ws);
    ASSERT_EQ(level.walls.size(), PLANE_CELLS);
    const Cell start = roomy_floor_cell(level);
    ASSERT_GE(start.column, 0) << "level 0 has a room to walk in";

    // Every colour of the pictures of the level's walls and doors.
    ASSERT_EQ(open_wad(ws.path("velkrin.wad").c_str()), 1);
    std::set<int> wall_colours;
    std::set<uint16_t> codes(level.walls.begin(), level.walls.end());
    for (uint16_t code : codes) {
        const DefinitionEntry* e = find_definition(DEF_PLANE_MAP, code);
        WalkPicture p;
        if (e && (e->kind == MAPWALL || e->kind == MAPDOOR) && load_wad_picture(e->name, &p))
            wall_colours.insert(p.texels.begin(), p.texels.end());
    }
    close_wad();
    reset_definitions();
    ASSERT_FALSE(wall_colours.empty());

    const ScreenRect m = main_screen_layout(SW, SH, CW, CH).map_area;
    const std::string pointer =
        std::to_string(m.x1 + start.column * SIZE + 1) + " " + std::to_string(m.y1 + start.row * SIZE + 1);
    const auto key = [](int k) { return "key " + std::to_string(k) + "\n"; };
    const auto shot = [](const char* name) { return std::string("idle 2\nshot ") + name + "\n"; };
    const std::string script = e2e::start_keys('1') + "move " + pointer + "\n" + shot("before.pgm") +
                               key(F8) + shot("open.pgm") + key(UP) + shot("step1.pgm") + key(UP) +
                               shot("step2.pgm") + key(RIGHT) + shot("turned.pgm") + key(LEFT) + "shift 8\n" +
                               key(RIGHT) + "shift 0\n" + shot("aside.pgm") + key(F8) + shot("closed.pgm") +
                               // Escape closes it too, and the editor goes on: '+' zooms.
                               key(F8) + key(UP) + key(27) + shot("escaped.pgm") + key('+') +
                               shot("zoomed.pgm") + "close\nkey 13\n";
    const e2e::Run r = ws.run(script);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image before = ws.shot("before.pgm"), open = ws.shot("open.pgm"), step1 = ws.shot("step1.pgm"),
                step2 = ws.shot("step2.pgm"), turned = ws.shot("turned.pgm"), aside = ws.shot("aside.pgm"),
                closed = ws.shot("closed.pgm");
    ASSERT_EQ(before.width, SW);
    const std::vector<const Image*> views = {&open, &step1, &step2, &turned, &aside};
    for (const Image* v : views) ASSERT_EQ(v->width, SW);

    const auto inside = [&](int x, int y) { return x >= m.x1 && x <= m.x2 && y >= m.y1 && y <= m.y2; };
    const ScreenRect status = main_screen_layout(SW, SH, CW, CH).status_panel;
    const auto in_status = [&](int x, int y) {
        return x >= status.x1 && x <= status.x2 && y >= status.y1 && y <= status.y2;
    };
    // The view is drawn in the map area with the wall pictures' colours, and nothing
    // outside the map area changes but the status panel's location.
    const char* names[] = {"open", "step1", "step2", "turned", "aside"};
    for (size_t i = 0; i < views.size(); ++i) {
        const Image& v = *views[i];
        long in_wall_colours = 0, outside_changed = 0, status_changed = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < SW; ++x) {
                const bool differs = v.at(x, y) != before.at(x, y);
                if (inside(x, y))
                    in_wall_colours += wall_colours.count(v.at(x, y)) && v.at(x, y) != 17 && v.at(x, y) != 24;
                else if (in_status(x, y)) status_changed += differs;
                else outside_changed += differs;
            }
        const long area = long(m.x2 - m.x1 + 1) * (m.y2 - m.y1 + 1);
        EXPECT_GT(in_wall_colours, area / 10) << names[i] << ": walls drawn with their pictures";
        EXPECT_EQ(outside_changed, 0) << names[i] << ": drawn outside the map area";
        EXPECT_GT(status_changed, 0) << names[i] << ": the walker's cell and direction";
    }
    // Each step, turn and step aside changes the view.
    for (size_t i = 1; i < views.size(); ++i)
        EXPECT_NE(views[i]->pixels, views[i - 1]->pixels) << names[i] << " after " << names[i - 1];
    // The map view is back, pixel for pixel, and nothing was written.
    EXPECT_EQ(closed.pixels, before.pixels);
    EXPECT_EQ(ws.shot("escaped.pgm").pixels, before.pixels);
    EXPECT_NE(ws.shot("zoomed.pgm").pixels, before.pixels) << "keys reach the map editor again";
    // What the folder holds is what a run that only starts and quits leaves (the editor's
    // own settings file among it).
    Workspace control;
    ASSERT_EQ(control.run(e2e::start_keys('1') + "close\nkey 13\n").status, 0);
    const auto walked = files_of(ws.dir()), plain = files_of(control.dir());
    EXPECT_EQ(walked.size(), plain.size());
    for (const auto& [name, bytes] : plain) {
        const auto found = walked.find(name);
        ASSERT_NE(found, walked.end()) << name;
        EXPECT_EQ(found->second, bytes) << name;
    }
    EXPECT_EQ(e2e::read_file(ws.path("velkrin.rtl")),
              e2e::read_file(std::string(PLANDEX_DATA_DIR) + "/velkrin.rtl"));
}

// Closing the window while the view is open closes the view and asks the quit question.
TEST(WalkView, AWindowCloseInTheViewEndsInTheQuitQuestion) {
    Workspace ws;
    const ScreenRect m = main_screen_layout(SW, SH, CW, CH).map_area;
    const std::string pointer = std::to_string((m.x1 + m.x2) / 2) + " " + std::to_string((m.y1 + m.y2) / 2);
    const e2e::Run r =
        ws.run(e2e::start_keys('1') + "move " + pointer + "\nidle 2\nshot before.pgm\nkey " +
                   std::to_string(F8) + "\nidle 2\nshot open.pgm\nclose\nidle 2\nshot asked.pgm\nkey 13\n",
               {}, {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ws.shot("open.pgm").pixels, ws.shot("before.pgm").pixels);
    EXPECT_NE(r.err.find(TEXT_REALLY_QUIT), std::string::npos) << r.err;
    // The question was asked over the map as it was before the view.
    const Image asked = ws.shot("asked.pgm"), before = ws.shot("before.pgm");
    ASSERT_EQ(asked.width, SW);
    EXPECT_EQ(asked.at(m.x1 + 2, m.y1 + 2), before.at(m.x1 + 2, m.y1 + 2));
}

}  // namespace
