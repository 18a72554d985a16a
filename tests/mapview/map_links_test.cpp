// The links over the map: an arrow from a switch to the cell its info value names, the
// level an exit leads to, and the warning colour on a link to nothing, at two zooms.
#include <gtest/gtest.h>

#include "shell/screen_globals.h"
#include "mapview/map_overlays.h"
#include "mapview/map_view_fixture.h"

namespace {

constexpr int SWITCH = 9;  // a wall code whose info value names a cell

class MapLinks : public MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        map_definitions[SWITCH] = entry(DEF_PLANE_MAP, 1, WALL_COLOUR, MAPWALL);
        map_definitions[SWITCH].modifier = MOD_POINTER;
        font_ = make_test_font();
        main_text_options.font = &font_;
        // A switch at (2, 2) names the wall at (10, 2); one at (2, 8) names (12, 8), which
        // holds nothing; an exit at (4, 12) leads to level 3, which the file uses, one at
        // (20, 12) to level 7, which it does not.
        put(0, 2, 2, SWITCH);
        put(2, 2, 2, 0x0A02);
        put(0, 10, 2, WALL);
        put(0, 2, 8, SWITCH);
        put(2, 2, 8, 0x0C08);
        put(2, 4, 12, 0xE203);
        put(2, 20, 12, 0xE407);
        lf->directory[3].used = 1;
    }
    void TearDown() override {
        main_text_options.font = nullptr;
        MapViewTest::TearDown();
    }
    // The view pixel at the middle of the cell between two cells' centres on one row.
    static int between(int c1, int c2, int r, int size) {
        return at(VIEW_LEFT + (c1 + c2) / 2 * size + size / 2, VIEW_TOP + r * size + size / 2);
    }
    // How many pixels of colour in the box of a label at view cell (c, r).
    static int label_pixels(int c, int r, int size, int colour) {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x)
                n += at(VIEW_LEFT + c * size + 1 + x, VIEW_TOP + r * size + 1 + y) == colour;
        return n;
    }
    gfx::Font font_;
};

TEST_F(MapLinks, ArrowsAndLabelsAtTwoZoomsTheDanglingOnesInTheWarningColour) {
    for (const int size : {3, 12}) {
        SCOPED_TRACE(size);
        map_view.options.links = false;
        redraw_map(size, 0, 0);
        EXPECT_NE(between(2, 10, 2, size), LINK_COLOUR) << "no arrow without the option";
        EXPECT_EQ(label_pixels(4, 12, size, LINK_COLOUR), 0);

        map_view.options.links = true;
        redraw_map(size, 0, 0);
        EXPECT_EQ(between(2, 10, 2, size), LINK_COLOUR) << "the switch's arrow";
        EXPECT_EQ(between(2, 12, 8, size), LINK_WARNING_COLOUR) << "the arrow to an empty cell";
        // Nothing is drawn between cells that no link joins.
        EXPECT_NE(between(2, 10, 5, size), LINK_COLOUR);
        EXPECT_GT(label_pixels(4, 12, size, LINK_COLOUR), 0) << "the exit's level";
        EXPECT_EQ(label_pixels(4, 12, size, LINK_WARNING_COLOUR), 0);
        EXPECT_GT(label_pixels(20, 12, size, LINK_WARNING_COLOUR), 0) << "the exit to an unused level";
    }
}

TEST_F(MapLinks, TheArrowFollowsTheScrollAndTheDanglingSourceIsFramed) {
    map_view.options.links = true;
    redraw_map(12, 1, 0);
    // One column scrolled: the arrow's middle moves a cell to the left.
    EXPECT_EQ(between(1, 9, 2, 12), LINK_COLOUR);
    // The framed source cell of the link to nothing, its top left corner.
    EXPECT_EQ(in_cell(1, 8, 12, 0, 0), LINK_WARNING_COLOUR);
    EXPECT_NE(in_cell(1, 2, 12, 0, 0), LINK_WARNING_COLOUR) << "a sound link's source is not framed";
}

TEST_F(MapLinks, TheLinksFollowEveryChangeOfTheLevel) {
    map_view.options.links = true;
    redraw_map(12, 0, 0);
    ASSERT_EQ(between(2, 10, 2, 12), LINK_COLOUR);
    // The wall the switch names goes, through the cell writer: the arrow turns red.
    gfx::set_context(map_view.context);
    write_cell(10, 2, 0, 1);
    gfx::set_context(nullptr);
    redraw_map(12, 0, 0);
    EXPECT_EQ(between(2, 10, 2, 12), LINK_WARNING_COLOUR);
    // A value written past the count (as a test or a tool may) is seen too.
    put(2, 2, 2, 0x0A08);
    redraw_map(12, 0, 0);
    EXPECT_NE(between(2, 10, 2, 12), LINK_WARNING_COLOUR) << "the old arrow is gone";
    EXPECT_EQ(at(VIEW_LEFT + 6 * 12 + 6, VIEW_TOP + 5 * 12 + 6), LINK_WARNING_COLOUR)
        << "the new one, to 10,8";
    // Level 7 comes into use: its exit's label is no longer red.
    lf->directory[7].used = 1;
    redraw_map(12, 0, 0);
    EXPECT_EQ(label_pixels(20, 12, 12, LINK_WARNING_COLOUR), 0);
    EXPECT_GT(label_pixels(20, 12, 12, LINK_COLOUR), 0);
}

TEST_F(MapLinks, TheStatusNamesTheTargetOnlyWhileTheLinksAreShown) {
    CellStatus s;
    const int x = VIEW_LEFT + 2 * 3 + 1, y = VIEW_TOP + 2 * 3 + 1;
    redraw_map(3, 0, 0);
    ASSERT_EQ(cell_status(x, y, &s), 1);
    EXPECT_EQ(s.info_text, "Undefine LHV Information");
    map_view.options.links = true;
    ASSERT_EQ(cell_status(x, y, &s), 1);
    EXPECT_EQ(s.info_text, "-> 10,2");
    ASSERT_EQ(cell_status(VIEW_LEFT + 2 * 3 + 1, VIEW_TOP + 8 * 3 + 1, &s), 1);
    EXPECT_EQ(s.info_text, "-> 12,8 empty");
}

TEST_F(MapLinks, FoundCellsAreMarkedAndACellWriteKeepsItsMark) {
    put(1, 30, 30, GUARD);
    put(1, 33, 30, GUARD);
    map_view.find_plane = 1;
    map_view.find_code = GUARD;
    redraw_map(12, 0, 0);
    EXPECT_EQ(in_cell(30, 30, 12, 0, 0), FIND_MARK_COLOUR);
    EXPECT_EQ(in_cell(33, 30, 12, 11, 11), FIND_MARK_COLOUR);
    EXPECT_NE(in_cell(31, 30, 12, 0, 0), FIND_MARK_COLOUR);
    gfx::set_context(map_view.context);
    write_cell(31, 30, GUARD, 2);
    gfx::set_context(nullptr);
    EXPECT_EQ(in_cell(31, 30, 12, 0, 0), FIND_MARK_COLOUR) << "the written cell holds the code now";
    map_view.find_plane = -1;
    redraw_map(12, 0, 0);
    EXPECT_NE(in_cell(30, 30, 12, 0, 0), FIND_MARK_COLOUR);
}

}  // namespace
