// Regions of three planes: cutting them out, flips and turns, the changes of a level
// within a rectangle (each one undo step), and the text form read from untrusted text.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/region.h"
#include "level/region_edit.h"
#include "level_fixture.h"
#include "history_steps.h"

namespace {

// A region of w x h whose codes say where they came from: plane p, cell (x, y) holds
// p * 0x1000 + y * 0x10 + x.
Region numbered(int w, int h) {
    // Just the top left w x h cells are filled, and copy_region is asked for that same rectangle.
    // At the largest size used here, 128 x 128, the cell part reaches 0x7f0 + 0x7f = 0x86f, so it
    // doesn't run into the plane digit.
    MapPlane planes[PLANE_COUNT];
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                planes[p].cells[y * MAP_SIDE + x] = uint16_t(p * 0x1000 + y * 0x10 + x);
    return copy_region(planes, {0, 0, w, h});
}

// Rows of one plane, as text "0 1 2/10 11 12" in hexadecimal without the plane digit.
std::string rows(const Region& r, int plane) {
    std::string s;
    char b[8];
    for (int y = 0; y < r.height; ++y) {
        if (y) s += "/";
        for (int x = 0; x < r.width; ++x) {
            // The mask drops the plane digit, so the planes of a numbered region give the same
            // text and one expected string serves all three. A space, three digits and the end fit
            // the 8 bytes.
            std::snprintf(b, sizeof b, x ? " %x" : "%x", r.at(plane, x, y) & 0xfff);
            s += b;
        }
    }
    return s;
}

// Both corners count as inside, so the width is the difference plus one: columns 2 to 5 give 4.
// The size is that of the part on the map: columns 120 to 200 end at 127 and give 8, and -5 to 1
// starts at 0 and gives 2.
TEST(Region, RectanglesBetweenCellsAreCutToTheMap) {
    const struct {
        int c1, r1, c2, r2;
        CellRect want;
    } cases[] = {
        {2, 3, 5, 7, {2, 3, 4, 5}},         {5, 7, 2, 3, {2, 3, 4, 5}},  // either corner first
        {9, 9, 9, 9, {9, 9, 1, 1}},         {120, 0, 200, 3, {120, 0, 8, 4}}, {-5, -5, 1, 1, {0, 0, 2, 2}},
        {0, 0, 127, 127, {0, 0, 128, 128}}, {128, 0, 140, 5, {0, 0, 0, 0}},  // wholly off the map
    };
    for (const auto& c : cases) {
        const CellRect r = rect_between(c.c1, c.r1, c.c2, c.r2);
        SCOPED_TRACE(std::to_string(c.c1) + "," + std::to_string(c.r1) + " " + std::to_string(c.c2) + "," +
                     std::to_string(c.r2));
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
        if (c.want.width) {
            EXPECT_EQ(r.column, c.want.column);
            EXPECT_EQ(r.row, c.want.row);
        }
    }
    // 2000000000 + 2000000000 does not fit a 32-bit int, so the right edge can't be found by
    // plainly adding column and width.
    EXPECT_TRUE(rect_empty(clip_to_map({2000000000, 0, 2000000000, 5}))) << "no wrap round";
}

// The quarter turn is clockwise: cell (x, y) of a region h high goes to (h - 1 - y, x), and width
// and height change places. With h = 2, code 10 at (0, 1) goes to (0, 0) and code 0 at (0, 0) goes
// to (1, 0), so the first row reads "10 0".
TEST(Region, FlipsAndTurnsMoveEveryPlaneAlike) {
    const Region r = numbered(3, 2);  // rows "0 1 2" and "10 11 12"
    const struct {
        const char* what;
        Region got;
        int w, h;
        const char* cells;
    } cases[] = {
        {"as cut", r, 3, 2, "0 1 2/10 11 12"},
        {"left to right", flipped_left_right(r), 3, 2, "2 1 0/12 11 10"},
        {"top to bottom", flipped_top_bottom(r), 3, 2, "10 11 12/0 1 2"},
        {"a quarter", turned_quarter(r), 2, 3, "10 0/11 1/12 2"},
        {"two quarters", turned_quarter(turned_quarter(r)), 3, 2, "12 11 10/2 1 0"},
        {"four quarters", turned_quarter(turned_quarter(turned_quarter(turned_quarter(r)))), 3, 2,
         "0 1 2/10 11 12"},
        {"flipped twice", flipped_left_right(flipped_left_right(r)), 3, 2, "0 1 2/10 11 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.got.width, c.w);
        ASSERT_EQ(c.got.height, c.h);
        for (int p = 0; p < PLANE_COUNT; ++p) {
            EXPECT_EQ(rows(c.got, p), c.cells) << "plane " << p;
            // rows() masks the plane digit away, so a mix-up of planes shows up just here:
            // numbered puts p in bits 12 and up.
            EXPECT_EQ(c.got.at(p, 0, 0) >> 12, p) << "codes stay on their plane";
        }
    }
    EXPECT_TRUE(region_empty(turned_quarter(Region{})));
}

TEST(Region, CopyAndPasteRectanglesPastTheEdgeKeepTheMapPart) {
    MapPlane planes[PLANE_COUNT] = {};
    planes[0].cells[127 * MAP_SIDE + 127] = 7;
    // Columns and rows 126 to 130 are asked for and 126 to 127 are on the map, so the region is 2
    // x 2 and its cell (1, 1) is map cell (127, 127), which holds the 7.
    const Region corner = copy_region(planes, {126, 126, 5, 5});
    ASSERT_EQ(corner.width, 2);
    ASSERT_EQ(corner.height, 2);
    EXPECT_EQ(corner.at(0, 1, 1), 7);
    const CellRect on_map = paste_rect(numbered(4, 4), 126, 125);
    EXPECT_EQ(on_map.width, 2);
    EXPECT_EQ(on_map.height, 3);
    EXPECT_TRUE(rect_empty(paste_rect(Region{}, 0, 0)));
}

// The changes of a level within a rectangle, each on a level of walls 5, objects 0, info 0
// with a pointer value at (1, 1).
class RegionEditTest : public LevelDirTest {
protected:
    void SetUp() override {
        LevelDirTest::SetUp();
        reset();
    }
    // Makes a fresh file, and lf_ drops the one before, so the table test can call it per case and
    // start without the history of an earlier case.
    void reset() {
        lf_ = new_level_file("r.rtl");
        ASSERT_EQ(switch_level(*lf_, 2, 1), 1);
        std::fill(lf_->planes[0].cells, lf_->planes[0].cells + PLANE_CELLS, uint16_t(5));
        lf_->planes[2].cells[1 * MAP_SIDE + 1] = 0x0A0B;  // names cell (10, 11)
        // The walls are written straight into the plane, past the editing functions, so the counts
        // must be taken again before a test compares map_counts.
        recount(*lf_);
        lf_->level_state[2].modified = 0;
        before_.assign(lf_->planes[0].cells, lf_->planes[0].cells + PLANE_CELLS);
    }
    uint16_t at(int plane, int x, int y) const { return lf_->planes[plane].cells[y * MAP_SIDE + x]; }
    std::unique_ptr<LevelFile> lf_;
    std::vector<uint16_t> before_;
};

// Runs each change on a fresh level, checks its effects, then goes once back and forth through
// undo and redo. A change that alters no cell skips that part, as it has no step to take back.
TEST_F(RegionEditTest, EachChangeIsOneUndoStepAndMarksTheLevel) {
    struct Case {
        const char* what;
        int (*change)(LevelFile&);
        // Counts the cells whose code differs afterwards, over all planes, and not the cells
        // touched. The paste keeps 2 x 2 cells on the map, on 3 planes, which gives 12.
        int changed;
        // cells that must hold a code afterwards: plane, x, y, code
        std::vector<std::array<int, 4>> cells;
    };
    const std::vector<Case> cases = {
        {"fill",
         [](LevelFile& l) {
             return fill_rect_in(l, 0, {2, 2, 3, 2}, 9, false);
         },
         6,
         {{0, 2, 2, 9}, {0, 4, 3, 9}, {0, 5, 3, 5}, {0, 1, 2, 5}}},
        {"outline",
         [](LevelFile& l) {
             // The last argument picks the outline: 16 cells less the 2 x 2 inside leave 12.
             return fill_rect_in(l, 0, {2, 2, 4, 4}, 9, true);
         },
         12,
         {{0, 2, 2, 9}, {0, 5, 5, 9}, {0, 3, 3, 5}, {0, 4, 4, 5}, {0, 2, 4, 9}}},
        {"fill with the code there",
         [](LevelFile& l) {
             return fill_rect_in(l, 0, {2, 2, 3, 2}, 5, false);
         },
         0,
         {{0, 2, 2, 5}}},
        {"replace",
         [](LevelFile& l) {
             return replace_in(l, 0, {0, 0, 2, 128}, 5, 6);
         },
         256,
         {{0, 0, 0, 6}, {0, 1, 127, 6}, {0, 2, 0, 5}}},
        {"paste past the corner",
         [](LevelFile& l) { return paste_region_into(l, numbered(4, 4), 126, 126); },
         12,
         {{0, 126, 126, 0x0}, {0, 127, 127, 0x11}, {1, 127, 126, 0x1001}, {2, 126, 127, 0x2010}}},
        {"flip left to right",
         [](LevelFile& l) {
             // Column x goes to 3 - x, so the pointer at (1, 1) changes places with the 0 at (2,
             // 1). The walls and objects are uniform and add nothing to the count.
             return flip_in(l, {0, 0, 4, 2}, true);
         },
         2,
         {{2, 2, 1, 0x0A0B}, {2, 1, 1, 0}}},
        {"flip top to bottom",
         [](LevelFile& l) {
             return flip_in(l, {1, 0, 1, 2}, false);
         },
         2,
         {{2, 1, 0, 0x0A0B}, {2, 1, 1, 0}}},  // the pointer moved still names (10, 11)
        {"flip about the middle row",
         [](LevelFile& l) {
             return flip_in(l, {1, 0, 1, 3}, false);
         },
         0,
         {{2, 1, 1, 0x0A0B}}},
        {"turn a quarter",
         [](LevelFile& l) {
             // The 3 x 2 rectangle becomes 2 x 3 from the same corner. Two info cells change as
             // the pointer moves, and two walls become 4 in column 2. Row 2 is newly covered but
             // receives 5 over 5, so it isn't counted.
             return turn_in(l, {0, 0, 3, 2}, 4, nullptr);
         },
         2 + 2,
         // (1, 1) goes to (0, 1); the two cells of columns 2 freed become empty walls
         {{2, 0, 1, 0x0A0B}, {2, 1, 1, 0}, {0, 2, 0, 4}, {0, 2, 1, 4}, {0, 0, 2, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        const std::size_t steps = step_count(lf_->history);
        const uint32_t changes = lf_->change_count;
        EXPECT_EQ(c.change(*lf_), c.changed);
        for (const auto& cell : c.cells)
            EXPECT_EQ(at(cell[0], cell[1], cell[2]), cell[3]) << cell[0] << ":" << cell[1] << "," << cell[2];
        if (c.changed == 0) {
            EXPECT_EQ(step_count(lf_->history), steps) << "no change, no step";
            EXPECT_EQ(lf_->level_state[2].modified, 0u);
            continue;
        }
        EXPECT_EQ(step_count(lf_->history), steps + 1);
        EXPECT_EQ(lf_->level_state[2].modified, 1u);
        EXPECT_GT(lf_->change_count, changes) << "the recovery sees it";
        ASSERT_EQ(restore_undo(*lf_), 1);
        EXPECT_EQ(std::vector<uint16_t>(lf_->planes[0].cells, lf_->planes[0].cells + PLANE_CELLS), before_);
        EXPECT_EQ(at(2, 1, 1), 0x0A0B);
        EXPECT_EQ(lf_->map_counts[5], PLANE_CELLS) << "counts follow the undo";
        ASSERT_EQ(restore_redo(*lf_), 1);
        for (const auto& cell : c.cells) EXPECT_EQ(at(cell[0], cell[1], cell[2]), cell[3]);
    }
}

TEST_F(RegionEditTest, CountsFollowAPaste) {
    Region r = numbered(2, 2);
    for (auto& v : r.cells[0]) v = 7;
    for (auto& v : r.cells[1]) v = 3;
    for (auto& v : r.cells[2]) v = 0;
    // Four walls and four objects change. The four info cells get 0 over 0, as the pointer at (1,
    // 1) lies outside the pasted cells, and don't count.
    ASSERT_EQ(paste_region_into(*lf_, r, 10, 10), 4 + 4);
    EXPECT_EQ(lf_->map_counts[7], 4);
    EXPECT_EQ(lf_->map_counts[5], PLANE_CELLS - 4);
    EXPECT_EQ(lf_->object_counts[3], 4);
}

TEST_F(RegionEditTest, ATurnThatDoesNotFitChangesNothing) {
    CellRect turned{};
    // A turn keeps the top left corner, so 2 x 10 at column 120 would need columns 120 to 129.
    EXPECT_EQ(turn_in(*lf_, {120, 0, 2, 10}, 4, &turned), -2) << "10 columns from 120 pass the edge";
    EXPECT_EQ(step_count(lf_->history), 0u);
    EXPECT_EQ(turn_in(*lf_, {0, 100, 30, 2}, 4, &turned), -2) << "30 rows from 100 pass the edge";
    // The turned 3 x 28 walls land as 5 over 5. What changes is the part of the old 28 x 3 that
    // the new rectangle doesn't cover, 84 - 9 = 75 cells, which become 4.
    EXPECT_EQ(turn_in(*lf_, {100, 0, 28, 3}, 4, &turned), 3 * 28 - 3 * 3) << "3 columns from 100 fit";
    EXPECT_EQ(turned.width, 3);
    EXPECT_EQ(turned.height, 28);
}

TEST_F(RegionEditTest, NothingHappensToPlanesThatHoldNoLevel) {
    // There is no switch_level here, so the planes hold no level and the edits answer -1, a
    // different code from the -2 of a turn that doesn't fit.
    auto fresh = new_level_file("x.rtl");
    EXPECT_EQ(paste_region_into(*fresh, numbered(2, 2), 0, 0), -1);
    EXPECT_EQ(fill_rect_in(*fresh, 0, {0, 0, 2, 2}, 3, false), -1);
    EXPECT_EQ(fresh->planes[0].cells[0], 0);
}

TEST(RegionText, RoundTripsEveryPlaneAndSize) {
    const struct { int w, h; } sizes[] = {{1, 1}, {3, 2}, {1, 128}, {128, 1}, {128, 128}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Region r = numbered(s.w, s.h);
        r.cells[2][0] = 0xFFFF;
        const std::string text = region_text(r);
        EXPECT_EQ(text.rfind("plandex-region " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n", 0),
                  0u);
        Region back;
        std::string why;
        ASSERT_EQ(parse_region_text(text, &back, &why), REGION_TEXT_OK) << why;
        ASSERT_EQ(back.width, s.w);
        ASSERT_EQ(back.height, s.h);
        for (int p = 0; p < PLANE_COUNT; ++p) EXPECT_EQ(back.cells[p], r.cells[p]) << p;
    }
    EXPECT_EQ(region_text(Region{}), "");
}

TEST(RegionText, ReadsWhatPeopleWriteByHand) {
    // Carriage returns, tabs, upper case, short numbers, no blank lines between planes.
    const std::string text = "plandex-region 2 1\r\n1\tAB\r\n  0 0\r\nFFFF 7\r\n\r\n";
    Region r;
    std::string why;
    ASSERT_EQ(parse_region_text(text, &r, &why), REGION_TEXT_OK) << why;
    EXPECT_EQ(r.at(0, 1, 0), 0xAB);
    EXPECT_EQ(r.at(2, 0, 0), 0xFFFF);
}

TEST(RegionText, RefusesDamagedTextAndTellsOtherTextApart) {
    const struct {
        const char* text;
        int result;
        const char* why;  // a piece of the reason
    } cases[] = {
        {"", REGION_TEXT_OTHER, ""},
        {"hello world\n", REGION_TEXT_OTHER, ""},
        {"plandex-regions 1 1\n0\n0\n0\n", REGION_TEXT_OTHER, ""},
        {" plandex-region 1 1\n0\n0\n0\n", REGION_TEXT_OK, ""},
        {"plandex-region\n", REGION_TEXT_DAMAGED, "width"},
        {"plandex-region 0 1\n", REGION_TEXT_DAMAGED, "width"},
        {"plandex-region 129 1\n", REGION_TEXT_DAMAGED, "width"},
        {"plandex-region 1 -1\n", REGION_TEXT_DAMAGED, "width"},
        {"plandex-region 1 1 1\n0\n0\n0\n", REGION_TEXT_DAMAGED, "width"},
        {"plandex-region 99999999999 1\n", REGION_TEXT_DAMAGED, "width"},
        {"plandex-region 2 1\n0 0\n0 0\n", REGION_TEXT_DAMAGED, "2 of 3 rows"},
        {"plandex-region 2 1\n0 0\n0\n0 0\n", REGION_TEXT_DAMAGED, "line 3"},
        {"plandex-region 2 1\n0 0\n0 0 0\n0 0\n", REGION_TEXT_DAMAGED, "more than 2"},
        {"plandex-region 1 1\n10000\n0\n0\n", REGION_TEXT_DAMAGED, "hexadecimal"},
        {"plandex-region 1 1\n0x1\n0\n0\n", REGION_TEXT_DAMAGED, "hexadecimal"},
        {"plandex-region 1 1\n-1\n0\n0\n", REGION_TEXT_DAMAGED, "hexadecimal"},
        {"plandex-region 1 1\n0\n0\n0\nmore\n", REGION_TEXT_DAMAGED, "past the last row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Region r = numbered(1, 1);
        std::string why;
        EXPECT_EQ(parse_region_text(c.text, &r, &why), c.result);
        // An empty piece is found at position 0 of whatever reason, so the OK and OTHER cases ask
        // nothing of it.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // A refused text must leave the caller's region alone; one stored in spite of its damage
        // under a "2 1" header would show width 2.
        if (c.result != REGION_TEXT_OK) {
            EXPECT_EQ(r.width, 1) << "left as it was";
        }
    }
    std::string huge = "plandex-region 1 1\n" + std::string(REGION_TEXT_LIMIT, ' ');
    Region r;
    std::string why;
    EXPECT_EQ(parse_region_text(huge, &r, &why), REGION_TEXT_DAMAGED);
    // Bytes of every value never read outside the text.
    std::string noise = "plandex-region 3 3\n";
    // 131 is odd, so i * 131 runs through all 256 byte values in 256 steps, over 15 times in 4000.
    for (int i = 0; i < 4000; ++i) noise += char((i * 131) & 0xff);
    EXPECT_NE(parse_region_text(noise, &r, &why), REGION_TEXT_OK);
}

}  // namespace
