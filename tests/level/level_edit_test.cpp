/*
 * Changes whole levels in an in-memory image by paste, exchange, clear, undo and redo, then
 * compares planes, clipboard, per-code counts and flags with what each operation should leave. The
 * tests build their image through image_on, which enters one level, and mostly fill a plane with a
 * single code, so that one cell or one count can speak for the plane. Filling goes straight to the
 * cells and records nothing, so just the operation under test adds to the history.
 */
#include <algorithm>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level_fixture.h"
#include "table_kinds.h"
#include "history_steps.h"

namespace {

using LevelEditTest = LevelDirTest;

std::unique_ptr<LevelFile> image_on(int n) {
    auto lf = new_level_file("n.rtl");
    EXPECT_EQ(switch_level(*lf, n, 1), 1);
    return lf;
}

void fill(MapPlane& p, uint16_t v) { std::fill(p.cells, p.cells + PLANE_CELLS, v); }

TEST_F(LevelEditTest, UndoOfAWholeLevelChangeRestoresItsPlanesAndKeepsTheFlags) {
    auto lf = image_on(4);
    fill(lf->planes[0], 6);
    // fill writes cells without touching the counts, so they are brought up to date before the
    // paste replaces code 6 by 8.
    recount(*lf);
    fill(lf->clipboard[0], 8);
    paste_level(*lf);
    EXPECT_EQ(lf->map_counts[8], 16384);
    ASSERT_EQ(restore_undo(*lf), 1);
    EXPECT_EQ(lf->planes[0].cells[100], 6);
    EXPECT_EQ(lf->map_counts[6], 16384);
    EXPECT_EQ(lf->map_counts[8], 0);
    EXPECT_EQ(lf->level_state[4].modified, 1u);  // flags are not touched
    EXPECT_EQ(lf->directory[4].used, 1u);
    EXPECT_EQ(restore_undo(*lf), 0) << "one step only";
    ASSERT_EQ(restore_redo(*lf), 1);
    EXPECT_EQ(lf->map_counts[8], 16384);
}

TEST_F(LevelEditTest, ALevelSwitchClearsTheHistory) {
    auto lf = image_on(4);
    fill(lf->clipboard[1], 3);
    paste_level(*lf);
    ASSERT_EQ(can_undo(lf->history), 1);
    ASSERT_EQ(switch_level(*lf, 9, 1), 1);
    // Put in after the switch: if level 4's paste were undone here, these cells would change from
    // 5.
    fill(lf->planes[1], 5);
    EXPECT_EQ(restore_undo(*lf), 0) << "another level's steps are never taken back here";
    EXPECT_EQ(lf->current_level, 9u);
    EXPECT_EQ(lf->planes[1].cells[0], 5);
    EXPECT_EQ(step_count(lf->history), 0u);
}

TEST_F(LevelEditTest, CopyPasteAcrossLevels) {
    auto lf = image_on(3);
    fill(lf->planes[2], 21);
    lf->planes[0].cells[0] = 1;
    copy_level(*lf);
    // The last argument 1 lets the switch enter a level that is still empty; the paste is what
    // makes level 8 used.
    ASSERT_EQ(switch_level(*lf, 8, 1), 1);
    EXPECT_EQ(lf->directory[8].used, 0u);
    paste_level(*lf);
    EXPECT_EQ(lf->planes[2].cells[500], 21);
    EXPECT_EQ(lf->planes[0].cells[0], 1);
    EXPECT_EQ(lf->level_state[8].modified, 1u);
    EXPECT_EQ(lf->directory[8].used, 1u);
    EXPECT_EQ(lf->info_counts[21], 16384);
    // The source level was never changed.
    EXPECT_EQ(lf->level_state[3].modified, 0u);
}

TEST_F(LevelEditTest, ExchangeSwapsPlanesAndClipboard) {
    auto lf = image_on(1);
    fill(lf->planes[0], 2);
    copy_level(*lf);
    fill(lf->planes[0], 7);
    fill(lf->planes[1], 9);
    exchange_level(*lf);
    EXPECT_EQ(lf->planes[0].cells[0], 2);
    EXPECT_EQ(lf->planes[1].cells[0], 0);
    EXPECT_EQ(lf->clipboard[0].cells[0], 7);
    EXPECT_EQ(lf->clipboard[1].cells[0], 9);
    EXPECT_EQ(lf->level_state[1].modified, 1u);
    EXPECT_EQ(lf->directory[1].used, 1u);
    EXPECT_EQ(lf->map_counts[2], 16384);
}

// Kind 2 is the wall kind for these cases: codes from 20 on have it here, and no code has it in
// the next table.
int walls_from_20(int code) { return code >= 20 ? 2 : 4; }
int no_walls(int) { return 3; }

TEST_F(LevelEditTest, ClearLevelKeepsTheFirstFourCells) {
    struct Case {
        const char* what;
        int (*kinds)(int);
        uint16_t wall;
    } cases[] = {{"first wall code", walls_from_20, 20}, {"no wall defined", no_walls, 0}};
    for (const Case& c : cases) {
        std::optional<TableKinds> walls(std::in_place, DEF_PLANE_MAP, c.kinds);
        auto lf = image_on(2);
        for (int p = 0; p < 3; ++p) fill(lf->planes[p], uint16_t(100 + p));
        // Has to run while walls is alive, because the code it fills plane 0 with depends on these
        // kinds.
        clear_level(*lf);
        walls.reset();
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lf->planes[0].cells[i], 100) << c.what;
            EXPECT_EQ(lf->planes[1].cells[i], 101) << c.what;
            EXPECT_EQ(lf->planes[2].cells[i], 0) << c.what;
        }
        EXPECT_EQ(lf->planes[0].cells[4], c.wall) << c.what;
        EXPECT_EQ(lf->planes[0].cells[16383], c.wall) << c.what;
        EXPECT_EQ(lf->planes[1].cells[4], 0) << c.what;
        EXPECT_EQ(lf->planes[2].cells[16383], 0) << c.what;
        EXPECT_EQ(lf->level_state[2].modified, 1u);
        EXPECT_EQ(lf->directory[2].used, 1u);
        // 16384 cells less the four kept ones, which hold 100 and so count under neither 20 nor 0.
        EXPECT_EQ(lf->map_counts[c.wall], 16380) << c.what;
    }
}

}  // namespace
