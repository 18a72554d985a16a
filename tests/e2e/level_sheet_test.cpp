// The sheet of all levels in the real editor (F11): the demo file's used and empty slots
// with their numbers and names, the exits of a file made here drawn as arrows, a click
// that goes to a level, and slot changes written by the next save level by level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "mapview/level_sheet.h"
#include "editor/main_screen.h"
#include "ui_support.h"

namespace {

using e2e::Image;
using e2e::start_keys;
using e2e::Workspace;

// Event scripts drive the editor through its sheet of levels, and the tests judge the screen
// shots, the dialog trace and the saved file. Small script pieces are joined into one string per
// run, and slot positions come from the layout functions, so clicks and pixel checks use the same
// boxes. Level files are also read and made inside the test process, through the global game_path
// and work_path. These are set to the workspace just for that and then put back to "./".
constexpr int SW = 640, SH = 480, CW = 6, CH = 8;
const ScreenRect area = main_screen_layout(SW, SH, CW, CH).map_area;
// The area's corners are inclusive, hence the + 1: from 10 to 19 is a width of 10.
const int width = area.x2 - area.x1 + 1, height = area.y2 - area.y1 + 1;

const std::string sheet_key = "key 389\n";
std::string shot(const std::string& name) { return "idle 2\nshot " + name + "\n"; }
const std::string quit = "close\nkey 13\n";
// File menu, " file save As " under `name`, then the "File NAME Saved" box.
std::string save_as(const std::string& name) {
    return "key 289\ntype a\nidle 1\nkey 8\ntype " + name + "\nkey 13\nkey 13\n";
}

// sheet_slot_box counts from the map area's corner, while scripts and shots count from the
// screen's, so the area's corner is added to both ends.
SheetBox box(int n) {
    SheetBox b = sheet_slot_box(width, height, n);
    return {b.x1 + area.x1, b.y1 + area.y1, b.x2 + area.x1, b.y2 + area.y1};
}
std::string middle(int n) {
    const SheetBox b = box(n);
    return std::to_string((b.x1 + b.x2) / 2) + " " + std::to_string((b.y1 + b.y2) / 2);
}
// The pointer moves to the target while the button is down, and the release names the same point
// again.
std::string drag(int from, int to) {
    return "press left " + middle(from) + "\nmove " + middle(to) + "\nrelease left " + middle(to) + "\n";
}

// The label as the sheet cuts it to its slot.
std::string label(const std::string& text, int n) {
    const SheetBox b = box(n);
    // Three pixels of the slot's extent are not available to text, and only whole characters
    // count: corners 63 apart leave 60 pixels, or 10 characters of 6. A shorter text stays as it
    // is.
    return text.substr(0, std::size_t((b.x2 - b.x1 - 3) / CW));
}

// The name is a copy of its own, so it outlives the level file that slots_of closes on return.
struct Slot {
    bool used;
    std::string name;
};
std::vector<Slot> slots_of(const Workspace& ws, const std::string& file) {
    game_path = ws.dir() + "/";
    std::unique_ptr<LevelFile> lf = open_level_file(file);
    // The path is restored right after opening, before the early return, so a file that fails to
    // open does not leave game_path changed.
    game_path = "./";
    std::vector<Slot> out;
    // Failure gives an empty list, which is why callers check for 100 slots before they index it.
    if (!lf || !lf->is_open) return out;
    for (int n = 0; n < LEVEL_COUNT; ++n) out.push_back({lf->directory[n].used != 0, lf->directory[n].name});
    return out;
}

class LevelSheetScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ct_ = e2e::colour_table(ws_);
        font_ = e2e::workspace_font(ws_, "pc6x8.fnt");
        // The tests dereference the font without asking again, so a missing one has to end the
        // test here.
        ASSERT_TRUE(font_);
    }
    e2e::Run run(const std::string& script, const std::vector<std::string>& args = {}) {
        // With dialogs traced, their texts arrive on standard error, where a test can look for a
        // question the editor asked.
        return ws_.run(script, args, {"PLANDEX_TRACE_DIALOGS=1"});
    }
    Workspace ws_;
    e2e::Colours ct_;
    std::unique_ptr<gfx::Font> font_;
};

TEST_F(LevelSheetScreen, TheDemoFilesSlotsShowTheirNumbersAndNamesOrEmpty) {
    // All three shots come from one run, so the first and last differ only by what opening and
    // closing the sheet left behind.
    const e2e::Run r = run(start_keys('1') + shot("before.pgm") + sheet_key + shot("sheet.pgm") + "key 27\n" +
                           shot("after.pgm") + quit);
    ASSERT_EQ(r.status, 0) << r.err;
    const Image before = ws_.shot("before.pgm"), sheet = ws_.shot("sheet.pgm"), after = ws_.shot("after.pgm");
    EXPECT_TRUE(e2e::same_area(before, after, 0, 0, SW - 1, SH - 1)) << "Escape puts the map area back";
    EXPECT_TRUE(e2e::same_outside(before, sheet, area.x1, area.y1, area.x2, area.y2))
        << "the sheet stays in the map area";
    const std::vector<Slot> slots = slots_of(ws_, "velkrin.rtl");
    ASSERT_EQ(slots.size(), 100u);
    int used = 0;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        SCOPED_TRACE(n);
        const SheetBox b = box(n);
        if (slots[n].used) {
            ++used;
            EXPECT_TRUE(e2e::text_at(sheet, *font_, b.x1 + 2, b.y1 + 2,
                                     label(std::to_string(n) + " " + slots[n].name, n), ct_[1], ct_[11]));
            // Its picture holds the level's walls: more than one colour below the label.
            std::vector<int> seen;
            // The label starts 2 pixels down and is CH high, so the scan begins 2 pixels below it
            // and stays inside the slot's border.
            for (int y = b.y1 + CH + 4; y < b.y2; ++y)
                for (int x = b.x1 + 2; x < b.x2 - 1; ++x)
                    if (std::find(seen.begin(), seen.end(), sheet.at(x, y)) == seen.end())
                        seen.push_back(sheet.at(x, y));
            // At least three different colours are needed; a plain background with one other
            // colour would not do.
            EXPECT_GT(seen.size(), 2u);
        } else {
            EXPECT_TRUE(e2e::text_at(sheet, *font_, b.x1 + 2, b.y1 + 2, std::to_string(n), ct_[6], ct_[14]));
            EXPECT_TRUE(
                e2e::text_at(sheet, *font_, b.x1 + 2, b.y1 + 3 + CH, label("empty", n), ct_[6], ct_[14]));
            // A pixel near the far corner, away from both texts, shows that the background fills
            // the slot.
            EXPECT_EQ(sheet.at(b.x2 - 2, b.y2 - 2), ct_[14]);
        }
    }
    // The demo file must have both kinds of slot, or one branch of the loop would have checked
    // nothing.
    EXPECT_GT(used, 1);
    EXPECT_LT(used, 100);
    // Level 0, the current one, is framed.
    EXPECT_EQ(sheet.at(box(0).x1, box(0).y2), ct_[69]);
    EXPECT_EQ(sheet.at(box(1).x1, box(1).y2), ct_[24]) << "the others are not";
}

TEST_F(LevelSheetScreen, ExitsAreArrowsFromTheirLevelToTheLevelTheyLeadTo) {
    // Level 0 leads to 47, 47 by a secret exit to 3, 3 to the end of the episode and to 99,
    // which is empty.
    game_path = ws_.dir() + "/";
    work_path = ws_.dir() + "/";
    {
        // The inner block destroys the level file before the paths are restored and the editor
        // opens what was saved.
        std::unique_ptr<LevelFile> lf = new_level_file("exits.rtl");
        // The low byte of each code is the target: 0x2F is 47, 0x03 is 3 and 0x63 is 99, while
        // 0xFF ends the episode. The high byte is E2 for a plain exit and E4 for a secret one.
        const struct {
            int n;
            std::vector<uint16_t> exits;
        } levels[] = {{0, {0xE22F}}, {47, {0xE403, 0xE403}}, {3, {0xE2FF, 0xE263}}};
        for (const auto& l : levels) {
            ASSERT_EQ(switch_level(*lf, l.n, 1), 1);
            for (std::size_t i = 0; i < PLANE_CELLS; ++i) lf->planes[0].cells[i] = 1;
            // Several exits lie three cells apart, so level 47 has its two at cells 500 and 503.
            for (std::size_t i = 0; i < l.exits.size(); ++i) lf->planes[2].cells[500 + 3 * i] = l.exits[i];
            // The cells were written directly into the planes, so the level is marked as changed
            // before the loop switches to another.
            ASSERT_EQ(mark_modified(*lf), 1);
        }
        ASSERT_EQ(switch_level(*lf, 0, 0), 1);
        ASSERT_EQ(save_level_file(*lf, "exits.rtl"), 1);
    }
    game_path = work_path = "./";
    const e2e::Run r =
        run(start_keys('1') + sheet_key + shot("sheet.pgm") + "key 27\n" + quit, {"exits.rtl"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Image sheet = ws_.shot("sheet.pgm");
    // The colour a third of the way from slot a's middle toward slot b's, or nearby.
    const auto along = [&](int a, int b, int colour) {
        const SheetBox p = box(a), q = box(b);
        const double ax = (p.x1 + p.x2) / 2.0, ay = (p.y1 + p.y2) / 2.0;
        // With middles at x 100 and 400 the sampled point is at 200.
        const double x = ax + ((q.x1 + q.x2) / 2.0 - ax) / 3, y = ay + ((q.y1 + q.y2) / 2.0 - ay) / 3;
        // The eight neighbours are tried too, as the drawn line may round to a different pixel
        // than this calculation.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (sheet.at(int(std::lround(x)) + dx, int(std::lround(y)) + dy) == colour) return true;
        return false;
    };
    EXPECT_TRUE(along(0, 47, ct_[48])) << "exit 0 -> 47";
    EXPECT_TRUE(along(47, 3, ct_[152])) << "secret exit 47 -> 3";
    EXPECT_TRUE(along(3, 99, ct_[48])) << "exit 3 -> 99, an empty slot";
    EXPECT_FALSE(along(3, 0, ct_[48]) || along(3, 0, ct_[152])) << "no exit 3 -> 0";
    EXPECT_FALSE(along(0, 5, ct_[48])) << "no exit 0 -> 5";
}

TEST_F(LevelSheetScreen, AClickGoesToTheLevelAsGotoDoes) {
    // Level 2 reached by a click on its slot, and in another run by PgUp twice from level 0.
    const e2e::Run r =
        run(start_keys('1') + sheet_key + "click left " + middle(2) + "\n" + shot("click.pgm") + quit);
    ASSERT_EQ(r.status, 0) << r.err;
    const e2e::Run k = run(start_keys('1') + "move 300 200\n" + shot("zero.pgm") + "key 329\nkey 329\n" +
                           shot("keys.pgm") + quit);
    ASSERT_EQ(k.status, 0) << k.err;
    const Image clicked = ws_.shot("click.pgm");
    // Without this, two runs that both stayed on level 0 would agree and pass the next check.
    EXPECT_FALSE(e2e::same_area(clicked, ws_.shot("zero.pgm"), area.x1, area.y1, area.x2, area.y2));
    EXPECT_TRUE(e2e::same_area(clicked, ws_.shot("keys.pgm"), area.x1, area.y1, area.x2, area.y2));
}

TEST_F(LevelSheetScreen, MovesCopiesAndEmptiedSlotsAreSavedLevelByLevel) {
    // Level 5 to slot 50, level 1 copied to 60 (Ctrl held), slot 2 emptied; then saved.
    const e2e::Run r =
        run(start_keys('1') + sheet_key + drag(5, 50) + "shift 4\n" + drag(1, 60) + "shift 0\n" + "move " +
            middle(2) + "\nkey 339\nkey 13\nkey 27\n" + save_as("moved.rtl") + quit);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Empty Level 2?"), std::string::npos) << r.err;
    const std::vector<Slot> first = slots_of(ws_, "velkrin.rtl"), saved = slots_of(ws_, "moved.rtl");
    ASSERT_EQ(saved.size(), 100u);
    // The moves mean something only if their sources are used and their targets empty in the demo
    // file.
    ASSERT_TRUE(first[1].used && first[2].used && first[5].used && !first[50].used && !first[60].used);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        SCOPED_TRACE(n);
        // Gives the slot of the original file whose level should now be in n: 50 holds the old 5,
        // 60 the old 1, and -1 marks a slot that must be empty. Slot 1 maps to itself, as a copy
        // leaves its source.
        const int origin = n == 50 ? 5 : n == 60 ? 1 : n == 5 || n == 2 ? -1 : n;
        if (origin < 0) {
            EXPECT_FALSE(saved[n].used);
            continue;
        }
        EXPECT_EQ(saved[n].used, first[origin].used);
        // An unused slot has no level to enter, and level_planes would fail the test.
        if (!saved[n].used) continue;
        EXPECT_EQ(saved[n].name, first[origin].name);
        // A plane that could not be read gives "a plane is missing" and not "", so a failed read
        // cannot pass as equal.
        EXPECT_EQ(e2e::plane_differences(e2e::level_planes(ws_, "velkrin.rtl", origin),
                                         e2e::level_planes(ws_, "moved.rtl", n)),
                  "");
    }
}

}  // namespace
