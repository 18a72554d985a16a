// The sheet of all levels as a picture: the exits read from an info plane, where each slot
// lies, and what the drawing shows of used, empty, unreadable and current slots.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "mapview/level_sheet.h"
#include "resources/colour_table.h"

namespace {

// In the values that count, the high byte is the kind, 0xE2 giving false and 0xE4 true, and the
// low byte is the level: 0xE463 gives level 0x63 = 99, while 0xE264 would be 100 and is dropped.
TEST(LevelExits, EachExitValueLeadsToItsLevelOnce) {
    struct Case {
        std::vector<uint16_t> values;
        // Expected in ascending order of level, false before true for the same level, with
        // repeated values merged into one.
        std::vector<SheetExit> exits;
    };
    // clang-format off
    const Case cases[] = {
        {{},                               {}},
        {{0xE205},                         {{5, false}}},
        {{0xE205, 0xE205, 0xE200},         {{0, false}, {5, false}}},
        {{0xE463},                         {{99, true}}},
        {{0xE207, 0xE407},                 {{7, false}, {7, true}}},
        // The end of the episode, numbers past 99 and values of other kinds lead nowhere.
        {{0xE2FF, 0xE264, 0xE464, 0xB010, 0xBA05, 0xE305, 0x00E2}, {}},
    };
    // clang-format on
    reset_definitions();
    for (const Case& c : cases) {
        auto planes = std::make_unique<ThreePlanes>();
        std::memset(planes.get(), 0, sizeof *planes);
        // Plane 2 is the info plane. The values go 1000 cells apart, so they are found across the
        // map and not just at its start; seven of them reach cell 6000 of 16384.
        for (std::size_t i = 0; i < c.values.size(); ++i) planes->planes[2].cells[i * 1000] = c.values[i];
        EXPECT_EQ(level_exits(planes->planes), c.exits) << c.values.size();
    }
}

TEST(LevelExits, TheValueOfASwitchsCellIsAPositionNotAnExit) {
    reset_definitions();
    // The definitions are global, so the test resets them before and after. EXPECT_EQ goes on
    // after a failure, so the last reset is still reached.
    map_definitions[7].modifier = MOD_POINTER;
    auto planes = std::make_unique<ThreePlanes>();
    std::memset(planes.get(), 0, sizeof *planes);
    // Cells 10 and 20 both hold exit values, but cell 10 has the pointer code 7 in the wall plane,
    // so only cell 20 counts.
    planes->planes[2].cells[10] = 0xE205;
    planes->planes[0].cells[10] = 7;
    planes->planes[2].cells[20] = 0xE206;
    EXPECT_EQ(level_exits(planes->planes), (std::vector<SheetExit>{{6, false}}));
    reset_definitions();
}

// Checks that sheet_slot_at and sheet_slot_box agree at every pixel. The sizes include 10 by 10,
// one pixel for each of the 100 slots, and sides that do not divide by ten.
TEST(LevelSheetBoxes, EveryPixelLiesInTheSlotWhoseBoxHoldsIt) {
    for (const auto& [w, h] :
         {std::pair{10, 10}, std::pair{419, 395}, std::pair{523, 517}, std::pair{997, 13}}) {
        std::vector<int> seen(LEVEL_COUNT);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int n = sheet_slot_at(w, h, x, y);
                // ASSERT, because n indexes seen below and a negative one would write outside it.
                ASSERT_GE(n, 0);
                const SheetBox b = sheet_slot_box(w, h, n);
                // Both corners of a box belong to it, so x2 and y2 are its last pixels, not one
                // past them.
                ASSERT_TRUE(x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2)
                    << w << "x" << h << " " << x << "," << y;
                ++seen[n];
            }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "every slot has pixels";
        EXPECT_EQ(sheet_slot_at(w, h, -1, 0), -1);
        // Valid pixels end at w - 1 and h - 1, so w and h are the first ones outside.
        EXPECT_EQ(sheet_slot_at(w, h, w, 0), -1);
        EXPECT_EQ(sheet_slot_at(w, h, 0, h), -1);
    }
    EXPECT_EQ(sheet_slot_at(9, 100, 0, 0), -1) << "too small a sheet";
}

TEST(LevelSheetDrawing, UsedEmptyUnreadableAndCurrentSlotsLookApart) {
    // With each entry set to its own index, the pixels read back below are the drawn colour
    // numbers themselves.
    for (int i = 0; i < 256; ++i) ColourTable[i] = i;
    auto sheet = std::make_unique<LevelSheet>();
    auto planes = std::make_unique<ThreePlanes>();
    std::memset(planes.get(), 0, sizeof *planes);
    // The first 8192 cells, the upper 64 rows, hold code 0 and the rest code 1000, which has no
    // definition, so the two halves of the picture differ.
    for (std::size_t i = 0; i < PLANE_CELLS; ++i) planes->planes[0].cells[i] = i < PLANE_CELLS / 2 ? 0 : 1000;
    planes->planes[2].cells[9] = 0xE209;
    // Given planes, this marks the slot used, copies the name and reads the exits, as checked
    // below; the 0xE209 in the info plane becomes the arrow to slot 9.
    set_sheet_slot(*sheet, 0, planes->planes, "First");
    set_sheet_slot(*sheet, 9, nullptr, "");
    sheet->slots[5].used = true;
    sheet->slots[5].unreadable = true;
    // The current slot is an empty one, so its frame cannot depend on the slot being used.
    sheet->current = 9;
    EXPECT_TRUE(sheet->slots[0].used);
    EXPECT_EQ(sheet->slots[0].exits, (std::vector<SheetExit>{{9, false}}));
    EXPECT_STREQ(sheet->slots[0].name, "First");
    const int w = 400, h = 300;
    gfx::Context* c = gfx::create_context(w, h);
    ASSERT_TRUE(c);
    gfx::set_context(c);
    draw_level_sheet(*sheet, w, h, SheetLook{});
    gfx::set_context(nullptr);
    // Pixels are stored row by row, w to a row.
    const auto at = [&](int x, int y) { return int(c->frame->pixels[std::size_t(y) * w + x]); };
    const SheetBox used = sheet_slot_box(w, h, 0), empty = sheet_slot_box(w, h, 1),
                   current = sheet_slot_box(w, h, 9);
    // The used slot's picture: the map's background above, the undefined codes' colour below.
    const int mx = (used.x1 + used.x2) / 2;
    EXPECT_EQ(at(mx, used.y1 + 3), 0);
    EXPECT_EQ(at(mx + 3, used.y2 - 2), 87);
    EXPECT_EQ(at((empty.x1 + empty.x2) / 2, (empty.y1 + empty.y2) / 2), 14) << "an empty slot";
    EXPECT_EQ(at(current.x1, current.y1), 69) << "the current slot is framed";
    EXPECT_EQ(at(empty.x1, empty.y1), 24) << "the others are not";
    // The arrow 0 -> 9 crosses the empty slots between.
    const SheetBox between = sheet_slot_box(w, h, 4);
    // Searches the whole box, so the test does not fix at what height the arrow passes through the
    // slot.
    bool arrow = false;
    for (int x = between.x1; x <= between.x2; ++x)
        for (int y = between.y1; y <= between.y2; ++y) arrow = arrow || at(x, y) == 48;
    EXPECT_TRUE(arrow);
    // The unreadable slot is crossed out in the arrows' colour.
    const SheetBox bad = sheet_slot_box(w, h, 5);
    // Just inside the lower left corner, where a diagonal stroke of the cross must pass.
    EXPECT_EQ(at(bad.x1 + 1, bad.y2 - 1), 48);
    gfx::destroy_context(c);
}

}  // namespace
