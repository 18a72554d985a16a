// Where a cell's info value leads: switches and levers (MOD_POINTER) name cells, exit
// values name levels; what leads to nothing is told apart.
#include <gtest/gtest.h>

#include "defs/definitions.h"
#include "level/cell_links.h"
#include "level/level_file.h"

namespace {

// Codes of the test's own: SWITCH and PLAIN_WALL index the wall definitions, LEVER the object
// definitions. They mean something only after SetUp has filled those entries.
constexpr int SWITCH = 7, LEVER = 8, PLAIN_WALL = 1;

class CellLinks : public ::testing::Test {
protected:
    void SetUp() override {
        // The definition tables are shared by the whole program, so they are reset before each
        // test and again in TearDown, to keep these entries from other tests.
        reset_definitions();
        map_definitions[SWITCH].kind = MAPWALL;
        map_definitions[SWITCH].modifier = MOD_POINTER;
        map_definitions[PLAIN_WALL].kind = MAPWALL;
        object_definitions[LEVER].kind = OBJTRAPDOOR;
        object_definitions[LEVER].modifier = MOD_POINTER;
        lf = new_level_file("links.rtl");
        ASSERT_TRUE(lf);
        lf->loaded = 1;
        // Level 5 is the only one marked as used here, which is why exits to 6 and 100 are
        // expected to dangle.
        lf->directory[5].used = 1;
        put(0, 40, 41, PLAIN_WALL);  // a cell that holds something
    }
    void TearDown() override { reset_definitions(); }
    void put(int plane, int c, int r, int code) {
        // Cells are stored row after row, so a column outside the map would land in a neighbouring
        // row. Callers must keep c and r within 0 to MAP_SIDE - 1.
        lf->planes[plane].cells[r * MAP_SIDE + c] = uint16_t(code);
    }
    std::unique_ptr<LevelFile> lf;
};

TEST_F(CellLinks, EachKindOfValueAndWhatItLeadsTo) {
    // For a switch or lever the high byte is the column and the low byte the row: 0x2829 is 40,41,
    // and 0x8005 is column 128, just past the edge. For an exit the low byte is the level, so
    // 0xE264 leads to level 100.
    struct Case {
        const char* what;
        int wall, object, info;
        int found;
        LinkKind kind;
        bool dangling;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {"a switch at a cell holding a wall", SWITCH, 0, 0x2829, 1, LinkKind::Pointer, false, "-> 40,41"},
        {"a lever at it",                     0, LEVER,  0x2829, 1, LinkKind::Pointer, false, "-> 40,41"},
        {"a switch at an empty cell",         SWITCH, 0, 0x0303, 1, LinkKind::Pointer, true,  "-> 3,3 empty"},
        {"a switch past the map's edge",      SWITCH, 0, 0x8005, 1, LinkKind::Pointer, true,  "-> off the map"},
        {"a switch not yet set",              SWITCH, 0, 0,      0, LinkKind::Pointer, false, ""},
        {"an exit to a used level",           0, 0,      0xE205, 1, LinkKind::Exit,    false, "-> level 5"},
        {"a secret exit to an unused one",    0, 0,      0xE406, 1, LinkKind::Exit,    true,  "-> level 6 unused"},
        {"an exit past level 99",             0, 0,      0xE264, 1, LinkKind::Exit,    true,  "-> level 100 unused"},
        {"the end of the episode",            0, 0,      0xE2FF, 1, LinkKind::EpisodeEnd, false, "-> end of episode"},
        {"a height, which leads nowhere",     PLAIN_WALL, 0, 0xB004, 0, LinkKind::Pointer, false, ""},
        {"a value under a plain wall",        PLAIN_WALL, 0, 0x2829, 0, LinkKind::Pointer, false, ""},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // All three planes of the cell are set in each pass, zeros included, so nothing of the
        // previous case remains.
        put(0, 10, 20, k.wall);
        put(1, 10, 20, k.object);
        put(2, 10, 20, k.info);
        CellLink l;
        ASSERT_EQ(cell_link(*lf, 10, 20, &l), k.found);
        // Without a link the CellLink is not looked at, so the kind in those rows is only a
        // filler.
        if (!k.found) continue;
        EXPECT_EQ(l.column, 10);
        EXPECT_EQ(l.row, 20);
        EXPECT_EQ(l.kind, k.kind);
        EXPECT_EQ(l.dangling, k.dangling);
        EXPECT_EQ(link_text(l), k.text);
    }
}

TEST_F(CellLinks, TheLevelsLinksRowAfterRowAndNoneOffTheMap) {
    // The lower row is written first, so the order of the result must come from the map and not
    // from the order of writing.
    put(2, 9, 3, 0xE205);
    put(0, 2, 1, SWITCH);
    put(2, 2, 1, 0x2829);
    const std::vector<CellLink> links = level_links(*lf);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].row, 1);
    EXPECT_EQ(links[0].target_column, 40);
    EXPECT_EQ(links[1].row, 3);
    EXPECT_EQ(links[1].level, 5);
    CellLink l;
    EXPECT_EQ(cell_link(*lf, 128, 0, &l), 0);
    // Unchecked, column -1 of row 3 would be read as the last cell of row 2.
    EXPECT_EQ(cell_link(*lf, -1, 3, &l), 0);
}

}  // namespace
