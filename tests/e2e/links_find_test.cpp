// Links, find, erase and the pick list's typing in the real program on the demo data, as
// a user reaches them: K over the map draws the level's links; "/" finds a code, "?" names
// the other levels using it, n goes to a cell, Escape ends it; a line found by typing over
// the pick list ("/" and the text) is the code a click paints; Delete erases on the wall
// and object planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "defs/def_file.h"
#include "defs/definitions.h"
#include "editor/main_screen.h"
#include "harness.h"
#include "level/cell_links.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "mapview/map_overlays.h"
#include "ui_support.h"

namespace {

using e2e::Image;
using e2e::Planes;
using e2e::start_keys;

constexpr int SW = 640, SH = 480, CW = 6, CH = 8, SIZE = 3;

const ScreenRect& map_area() {
    static const ScreenRect a = main_screen_layout(SW, SH, CW, CH).map_area;
    return a;
}
std::string at(int column, int row) {
    return std::to_string(map_area().x1 + column * SIZE + 1) + " " +
           std::to_string(map_area().y1 + row * SIZE + 1);
}
std::string shot(const std::string& name) { return "idle 2\nshot " + name + "\n"; }
const std::string quit_unsaved = "close\nkey 13\nkey 110\n";  // the quit and No to saving
std::string save_as(const std::string& name) {
    return "move 200 460\nkey 289\ntype a\nidle 1\nkey 8\ntype " + name + "\nkey 13\nkey 13\n";
}

class LinksAndFind : public ::testing::Test {
protected:
    void SetUp() override {
        ct_ = e2e::colour_table(ws_);
        reset_definitions();
        ASSERT_EQ(read_definition_file(ws_.path("mapdata.kvr").c_str(), DEF_PLANE_MAP), 1);
        ASSERT_EQ(read_definition_file(ws_.path("objdata.kvr").c_str(), DEF_PLANE_OBJECT), 1);
        ASSERT_EQ(read_definition_file(ws_.path("infodata.kvr").c_str(), DEF_PLANE_INFO), 1);
        game_path = ws_.dir() + "/";
        file_ = open_level_file("velkrin.rtl");
        ASSERT_TRUE(file_ && file_->is_open);
        ASSERT_EQ(switch_level(*file_, 0, 0), 1);
    }
    void TearDown() override {
        file_.reset();
        game_path = "./";
        reset_definitions();
    }
    e2e::Run run(const std::string& script) { return ws_.run(script, {}, {"PLANDEX_TRACE_DIALOGS=1"}); }
    int pixel(const Image& img, int column, int row, int dx, int dy) const {
        return img.at(map_area().x1 + column * SIZE + dx, map_area().y1 + row * SIZE + dy);
    }

    e2e::Workspace ws_;
    e2e::Colours ct_;
    std::unique_ptr<LevelFile> file_;
};

TEST_F(LinksAndFind, KDrawsTheLevelsLinksInTheirColours) {
    const std::vector<CellLink> links = level_links(*file_);
    const auto pointers = std::count_if(links.begin(), links.end(), [](const CellLink& l) {
        return l.kind == LinkKind::Pointer && l.target_column < MAP_SIDE && l.target_row < MAP_SIDE;
    });
    ASSERT_GT(pointers, 0) << "the demo level has switches";
    const e2e::Run r = run(start_keys('1') + "move " + at(60, 60) + "\n" + shot("plain.pgm") + "type k\n" +
                           shot("links.pgm") + "type K\n" + shot("again.pgm") + quit_unsaved);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image plain = ws_.shot("plain.pgm"), shown = ws_.shot("links.pgm"), again = ws_.shot("again.pgm");
    // Every arrow ends in the middle of its target, in the colour of its kind.
    int tips = 0;
    for (const CellLink& l : links) {
        if (l.kind != LinkKind::Pointer || l.target_column >= MAP_SIDE || l.target_row >= MAP_SIDE) continue;
        const int want = ct_[l.dangling ? LINK_WARNING_COLOUR : LINK_COLOUR];
        const int got = pixel(shown, l.target_column, l.target_row, 1, 1);
        tips += got == want;
        EXPECT_TRUE(got == ct_[LINK_COLOUR] || got == ct_[LINK_WARNING_COLOUR])
            << "arrow to " << l.target_column << "," << l.target_row;
    }
    EXPECT_GT(tips, 0);
    EXPECT_NE(plain.pixels, shown.pixels);
    EXPECT_EQ(plain.pixels, again.pixels) << "K again takes the links off, leaving the map as it was";
}

TEST_F(LinksAndFind, SlashMarksTheCellsQuestionMarkCountsTheLevelsAndEscapeEnds) {
    // The wall code level 0 holds most, and the other levels that hold it.
    int best = 0, most = 0;
    for (int code = 1; code < MAP_DEFINITION_COUNT; ++code) {
        const int n =
            int(std::count(std::begin(file_->planes[0].cells), std::end(file_->planes[0].cells), code));
        if (n > most) {
            most = n;
            best = code;
        }
    }
    ASSERT_GT(most, 0);
    int others = 0;
    for (int n = 1; n < LEVEL_COUNT; ++n) {
        if (!file_->directory[n].used) continue;
        const Planes p = e2e::level_planes(ws_, "velkrin.rtl", n);
        others += std::count(p[0].begin(), p[0].end(), uint16_t(best)) > 0;
    }
    char hex[8], line[96];
    std::snprintf(hex, sizeof hex, "%04x", best);
    // The box's first line; the levels and their counts follow it.
    std::snprintf(line, sizeof line, "dialog **** Find **** | Code 0x%04x is used in %d other level%s", best,
                  others, others == 1 ? "" : "s");
    const e2e::Run r =
        run(start_keys('1') + "move " + at(60, 60) + "\n" + shot("before.pgm") +
            "type /\nidle 1\nkey 8\nkey 8\nkey 8\nkey 8\ntype " + hex + "\nkey 13\n" + shot("found.pgm") +
            "type ?\nidle 1\nkey 13\n" + "key 27\n" + shot("ended.pgm") + "close\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Enter the HEX code to find"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    const Image before = ws_.shot("before.pgm"), found = ws_.shot("found.pgm"), ended = ws_.shot("ended.pgm");
    int marked = 0, wrong = 0;
    for (int row = 0; row < MAP_SIDE; ++row)
        for (int column = 0; column < MAP_SIDE; ++column) {
            const bool holds = file_->planes[0].cells[row * MAP_SIDE + column] == best;
            const bool mark = pixel(found, column, row, 0, 0) == ct_[FIND_MARK_COLOUR] &&
                              pixel(found, column, row, 2, 2) == ct_[FIND_MARK_COLOUR];
            marked += holds && mark;
            wrong += !holds && mark && pixel(before, column, row, 0, 0) != ct_[FIND_MARK_COLOUR];
        }
    EXPECT_EQ(marked, most) << "every cell holding the code is marked";
    EXPECT_EQ(wrong, 0);
    int left = 0;
    for (int y = map_area().y1; y <= map_area().y2; ++y)
        for (int x = map_area().x1; x <= map_area().x2; ++x) left += before.at(x, y) != ended.at(x, y);
    EXPECT_EQ(left, 0) << "Escape takes the marks off the map";
}

TEST_F(LinksAndFind, ALineFoundByTypingIsTheCodeAClickPaintsAndDeleteErases) {
    std::vector<int> walls;
    for (int code = 0; code < MAP_DEFINITION_COUNT; ++code)
        if (map_definitions[code].kind != MAPUNUSED) walls.push_back(code);
    ASSERT_GT(walls.size(), 12u);
    // The text: the start of a description far down the list; the line found is the first
    // from the left button's (position 1) whose description holds it, whatever the case.
    const std::string text = std::string(map_definitions[walls[walls.size() - 2]].description).substr(0, 12);
    const auto holds = [&](int code) {
        std::string d = map_definitions[code].description, t = text;
        for (auto* s : {&d, &t})
            for (char& c : *s) c = char(std::tolower((unsigned char)c));
        return d.find(t) != std::string::npos;
    };
    int want = -1;
    for (size_t k = 0; k < walls.size() && want < 0; ++k)
        if (holds(walls[(1 + k) % walls.size()])) want = walls[(1 + k) % walls.size()];
    ASSERT_GE(want, 0);
    const int right = walls[2];  // the right button's code at start: what an erased wall becomes
    // An empty cell to paint, a wall cell and an object cell to erase.
    int paint = -1, wall = -1, object = -1;
    for (int i = MAP_SIDE * 20; i < MAP_SIDE * MAP_SIDE && (paint < 0 || wall < 0 || object < 0); ++i) {
        const int w = file_->planes[0].cells[i], o = file_->planes[1].cells[i];
        if (i % MAP_SIDE < 10) continue;
        if (paint < 0 && w != want && o == 0 && file_->planes[2].cells[i] == 0) paint = i;
        else if (wall < 0 && w != 0 && w != right && map_definitions[w].kind == MAPWALL) wall = i;
        else if (object < 0 && o != 0) object = i;
    }
    ASSERT_TRUE(paint >= 0 && wall >= 0 && object >= 0);
    const ScreenRect pick = main_screen_layout(SW, SH, CW, CH).pick_area;
    const std::string over_list =
        "move " + std::to_string(pick.x1 + 60) + " " + std::to_string(pick.y1 + 60) + "\n";
    const auto cell = [](int i) { return at(i % MAP_SIDE, i / MAP_SIDE); };
    // The Edit tool (E, away from the list), then the typing over the list.
    const e2e::Run r =
        run(start_keys('1') + "move 200 460\nkey 101\n" + over_list + shot("untyped.pgm") + "type /" + text +
            "\n" + shot("typed.pgm") + "click left " + cell(paint) + "\nmove " + cell(paint) + "\n" +
            "move " + cell(wall) + "\nkey 339\n" + "key 32\nmove " + cell(object) + "\nkey 339\n" +
            save_as("typed.rtl") + "close\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The letters were the find's only: no display check, tool, mode or level changed.
    const Image untyped = ws_.shot("untyped.pgm"), typed = ws_.shot("typed.pgm");
    ASSERT_EQ(untyped.width, SW) << r.err;
    ASSERT_EQ(typed.width, SW) << r.err;
    const MainScreenLayout l = main_screen_layout(SW, SH, CW, CH);
    for (const ScreenRect* area : {&l.map_area, &l.tool_bar, &l.picture_box, &l.menu_bar}) {
        int changed = 0;
        for (int y = area->y1; y <= area->y2; ++y)
            for (int x = area->x1; x <= area->x2; ++x) changed += untyped.at(x, y) != typed.at(x, y);
        EXPECT_EQ(changed, 0) << "pixels changed at " << area->x1 << "," << area->y1;
    }
    int panel = 0;
    for (int y = l.pick_area.y1; y <= l.pick_area.y2; ++y)
        for (int x = l.pick_area.x1; x <= l.pick_area.x2; ++x) panel += untyped.at(x, y) != typed.at(x, y);
    EXPECT_GT(panel, 0) << "the list moved to the line and the panel under it shows the find";
    Planes expect = e2e::level_planes(ws_, "velkrin.rtl");
    expect[0][size_t(paint)] = uint16_t(want);
    expect[0][size_t(wall)] = uint16_t(right);
    expect[1][size_t(object)] = 0;
    EXPECT_EQ(e2e::plane_differences(expect, e2e::level_planes(ws_, "typed.rtl")), "")
        << "typed \"" << text << "\", wanted code " << want << " at " << paint % MAP_SIDE << ","
        << paint / MAP_SIDE << ", wall erased at " << wall % MAP_SIDE << "," << wall / MAP_SIDE << " to "
        << right << ", object at " << object % MAP_SIDE << "," << object / MAP_SIDE << "\n"
        << r.err;
}

}  // namespace
