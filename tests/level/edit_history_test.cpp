// The undo history: steps of changed cells, taken back and done again in order.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "level/edit_history.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level_fixture.h"
#include "history_steps.h"

// Allocations of this program can be made to fail: the n-th one from when
// fail_allocation_in is set (0 = none).
static thread_local int fail_allocation_in = 0;

// Set to 5, the counter lets four allocations through and throws on the fifth; it is then 0, so
// later ones work again without a reset. A size of 0 is raised to 1 because malloc(0) may give
// null, which new must not return.
void* operator new(std::size_t n) {
    if (fail_allocation_in > 0 && --fail_allocation_in == 0) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Goes through the single form, so an array allocation counts once and fails by the same counter.
void* operator new[](std::size_t n) { return ::operator new(n); }
// Must catch the exception itself: one leaving a noexcept function would end the program. The null
// it returns is how this form reports a failure.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
// Every form that can free what the two above hand out, so they all meet free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Starts with every cell 0, so a test can expect 0 wherever it has not written. It is large, so
// tests that need several keep them on the heap.
struct Level {
    MapPlane planes[PLANE_COUNT] = {};
};

// Writes like the cell writer: the change recorded, then stored.
void write(EditHistory& h, Level& l, int plane, std::size_t index, uint16_t code) {
    // The order matters: the old code is read from the cell. Stored first, old and new would be
    // equal and the write would count as no change.
    record_cell(h, plane, index, l.planes[plane].cells[index], code);
    l.planes[plane].cells[index] = code;
}

bool same(const Level& a, const Level& b) { return std::memcmp(a.planes, b.planes, sizeof a.planes) == 0; }

TEST(EditHistory, AThousandOneCellStepsGoBackToTheFirstStateAndForwardToTheLast) {
    EditHistory h;
    auto level = std::make_unique<Level>();
    auto first = std::make_unique<Level>(*level);
    std::vector<std::unique_ptr<Level>> states;
    // Each close_step makes the next write a step of its own; without it all the writes would fall
    // into one. The first call, on an empty history, adds nothing, since the count comes to
    // exactly 1000. The codes run from 1 to 1000, so no write stores the 0 a fresh cell holds and
    // gets dropped as no change.
    for (int i = 0; i < 1000; ++i) {
        close_step(h);
        // Cells on every plane, some written more than once over the steps.
        write(h, *level, i % 3, std::size_t(i * 37) % PLANE_CELLS, uint16_t(i + 1));
        states.push_back(std::make_unique<Level>(*level));
    }
    ASSERT_EQ(step_count(h), 1000u);
    EXPECT_EQ(h.changes.size(), 1000u) << "each step keeps only its one cell";
    // states[i] is the level after write i, so it is compared before step i is undone. On the way
    // forward the comparison comes after the redo.
    for (int i = 999; i >= 0; --i) {
        ASSERT_TRUE(same(*level, *states[std::size_t(i)])) << i;
        ASSERT_EQ(undo_step(h, level->planes), 1) << i;
    }
    EXPECT_TRUE(same(*level, *first));
    EXPECT_EQ(can_undo(h), 0);
    EXPECT_EQ(undo_step(h, level->planes), 0);
    EXPECT_TRUE(same(*level, *first)) << "nothing left to take back changes nothing";
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(redo_step(h, level->planes), 1) << i;
        ASSERT_TRUE(same(*level, *states[std::size_t(i)])) << i;
    }
    EXPECT_EQ(can_redo(h), 0);
    EXPECT_EQ(redo_step(h, level->planes), 0);
}

TEST(EditHistory, ANewChangeAfterAnUndoDropsTheStepsThatCouldBeRedone) {
    EditHistory h;
    Level l;
    for (uint16_t code : {1, 2, 3}) {
        close_step(h);
        write(h, l, 0, 10, code);
    }
    // Two of the three steps are undone, so the cell is back at 1 and the codes 2 and 3 wait to be
    // redone.
    ASSERT_EQ(undo_step(h, l.planes), 1);
    ASSERT_EQ(undo_step(h, l.planes), 1);
    EXPECT_EQ(l.planes[0].cells[10], 1);
    EXPECT_EQ(can_redo(h), 1);
    close_step(h);
    write(h, l, 1, 20, 7);
    EXPECT_EQ(can_redo(h), 0);
    // What is left is the first step and the new one. The two undone steps are gone from the
    // change list as well, not merely out of reach.
    EXPECT_EQ(step_count(h), 2u);
    EXPECT_EQ(h.changes.size(), 2u);
    ASSERT_EQ(undo_step(h, l.planes), 1);
    EXPECT_EQ(l.planes[1].cells[20], 0);
    EXPECT_EQ(l.planes[0].cells[10], 1);
    ASSERT_EQ(undo_step(h, l.planes), 1);
    EXPECT_EQ(l.planes[0].cells[10], 0);
}

TEST(EditHistory, AStepWithoutAChangeIsNoStepAndKeepsTheRedoSteps) {
    EditHistory h;
    Level l;
    write(h, l, 0, 5, 4);
    ASSERT_EQ(undo_step(h, l.planes), 1);
    close_step(h);
    // Recording 0 over 0 must not pass for a new change, or it would drop the step waiting to be
    // redone.
    write(h, l, 0, 6, 0);  // the code the cell holds
    close_step(h);
    // An undone step still counts until something replaces it.
    EXPECT_EQ(step_count(h), 1u);
    EXPECT_EQ(can_redo(h), 1);
    ASSERT_EQ(redo_step(h, l.planes), 1);
    EXPECT_EQ(l.planes[0].cells[5], 4);
}

TEST(EditHistory, AStrokeThatPassesACellTwiceTakesItBackToWhatItFound) {
    EditHistory h;
    Level l;
    l.planes[2].cells[3] = 9;
    // No close_step between the writes, so the three are one step. Cell 3 goes 9, 1, 2; the undo
    // must end at 9, not at the 1 in between, and the redo at 2.
    write(h, l, 2, 3, 1);
    write(h, l, 2, 4, 1);
    write(h, l, 2, 3, 2);
    ASSERT_EQ(step_count(h), 1u);
    ASSERT_EQ(undo_step(h, l.planes), 1);
    EXPECT_EQ(l.planes[2].cells[3], 9);
    EXPECT_EQ(l.planes[2].cells[4], 0);
    ASSERT_EQ(redo_step(h, l.planes), 1);
    EXPECT_EQ(l.planes[2].cells[3], 2);
}

TEST(EditHistory, WholePlanesAreOneStepOfTheCellsThatDiffer) {
    EditHistory h;
    auto before = std::make_unique<Level>();
    auto after = std::make_unique<Level>();
    std::fill(after->planes[0].cells, after->planes[0].cells + PLANE_CELLS, uint16_t(3));
    after->planes[2].cells[77] = 5;
    // Plane 0 differs in all its cells and plane 2 in one, hence PLANE_CELLS + 1 changes; the
    // equal plane 1 adds none.
    record_planes(h, before->planes, after->planes);
    EXPECT_EQ(step_count(h), 1u);
    EXPECT_EQ(h.changes.size(), PLANE_CELLS + 1);
    record_planes(h, after->planes, after->planes);
    EXPECT_EQ(step_count(h), 1u) << "equal planes make no step";
    ASSERT_EQ(undo_step(h, after->planes), 1);
    EXPECT_TRUE(same(*after, *before));
}

TEST(EditHistory, PastItsLimitTheOldestStepsGoAndTheNewestStays) {
    EditHistory h;
    // The limit counts changes, not steps. Eight steps of two make 16; going down to 10 drops the
    // oldest three and keeps five. Steps 0 to 2 can no longer be undone, so cell 2 stays 1, while
    // cell 3 goes back to 0.
    h.change_limit = 10;
    Level l;
    for (int i = 0; i < 8; ++i) {
        close_step(h);
        write(h, l, 0, std::size_t(i), 1);
        write(h, l, 0, std::size_t(i + 100), 1);
    }
    close_step(h);
    EXPECT_LE(h.changes.size(), 10u);
    EXPECT_EQ(step_count(h), 5u);
    int undone = 0;
    while (undo_step(h, l.planes)) ++undone;
    EXPECT_EQ(undone, 5);
    EXPECT_EQ(l.planes[0].cells[2], 1) << "the forgotten steps stay done";
    EXPECT_EQ(l.planes[0].cells[3], 0);
    // One step larger than the limit is kept whole.
    clear_history(h);
    // Clearing drops the steps but not the limit, which the next part needs: its 30 changes must
    // exceed it.
    EXPECT_EQ(h.change_limit, 10u);
    for (std::size_t i = 0; i < 30; ++i) write(h, l, 1, i, 2);
    close_step(h);
    EXPECT_EQ(h.changes.size(), 30u);
    ASSERT_EQ(undo_step(h, l.planes), 1);
    EXPECT_EQ(l.planes[1].cells[29], 0);
}

// Three levels' histories: each comes back whole when its level is entered again, and
// past the limit for all of them the oldest steps go first, whichever level has them.
TEST(EditHistory, EachLevelsStepsComeBackAndTheOldestOfAllGoPastTheLimit) {
    EditHistory current;
    EditHistory kept[3];
    Level levels[3];
    // Steps of two cells: level 0 at times 0 and 3, level 1 at 1 and 4, level 2 at 2 and 5.
    std::size_t on = 0;
    for (int t = 0; t < 6; ++t) {
        const std::size_t level = std::size_t(t % 3);
        switch_history(current, kept, 3, on, level, 100);
        on = level;
        close_step(current);
        write(current, levels[level], 0, std::size_t(t), uint16_t(t + 1));
        write(current, levels[level], 1, std::size_t(t), uint16_t(t + 1));
    }
    switch_history(current, kept, 3, on, 0, 100);
    on = 0;
    EXPECT_EQ(step_count(current), 2u) << "level 0's two steps are back";
    EXPECT_EQ(step_count(kept[1]), 2u);
    EXPECT_EQ(step_count(kept[2]), 2u);
    // Level 0 taken back one step and left: the redo waits for it as well.
    ASSERT_EQ(undo_step(current, levels[0].planes), 1);
    switch_history(current, kept, 3, 0, 1, 100);
    switch_history(current, kept, 3, 1, 0, 100);
    ASSERT_EQ(can_redo(current), 1);
    ASSERT_EQ(redo_step(current, levels[0].planes), 1);
    EXPECT_EQ(levels[0].planes[0].cells[3], 4);
    // 12 changes in all; a limit of 7 makes the three oldest steps go (times 0, 1, 2),
    // which leaves each level its newest.
    switch_history(current, kept, 3, 0, 1, 7);
    EXPECT_EQ(step_count(kept[0]), 1u);
    EXPECT_EQ(step_count(current), 1u);
    EXPECT_EQ(step_count(kept[2]), 1u);
    EXPECT_EQ(current.changes.size() + kept[0].changes.size() + kept[2].changes.size(), 6u);
    ASSERT_EQ(undo_step(current, levels[1].planes), 1);
    EXPECT_EQ(levels[1].planes[0].cells[4], 0) << "the newest step of level 1 taken back";
    EXPECT_EQ(levels[1].planes[0].cells[1], 2) << "the dropped one stays done";
    EXPECT_EQ(undo_step(current, levels[1].planes), 0);
    // A newest step larger than the limit stays, so the last change can be taken back.
    switch_history(current, kept, 3, 1, 2, 1);
    EXPECT_EQ(step_count(current), 1u);
    EXPECT_EQ(step_count(kept[0]), 1u);
}

using HistoryFileTest = LevelDirTest;

TEST_F(HistoryFileTest, AnUndoAfterANewLevelRestoresAllCells) {
    auto lf = new_level_file("h.rtl");
    ASSERT_EQ(switch_level(*lf, 2, 1), 1);
    // Each plane repeats with its own period, 7, 5 and 3, so a plane restored from another or
    // shifted by a few cells would not compare equal.
    for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
        lf->planes[0].cells[i] = uint16_t(i % 7 + 1);
        lf->planes[1].cells[i] = uint16_t(i % 5);
        lf->planes[2].cells[i] = uint16_t(i % 3 + 1);
    }
    auto before = std::make_unique<Level>();
    std::copy(lf->planes, lf->planes + PLANE_COUNT, before->planes);
    clear_level(*lf);
    // Clearing touches all three planes and is still one step, so one undo brings everything back.
    ASSERT_EQ(step_count(lf->history), 1u);
    ASSERT_EQ(restore_undo(*lf), 1);
    EXPECT_EQ(std::memcmp(lf->planes, before->planes, sizeof before->planes), 0);
    const uint32_t changes = lf->change_count;
    ASSERT_EQ(restore_redo(*lf), 1);
    EXPECT_GT(lf->change_count, changes) << "undo and redo count as changes";
    // Before the clearing this cell held 500 % 3 + 1 = 3, so the 0 shows that the redo really ran.
    EXPECT_EQ(lf->planes[2].cells[500], 0);
}

TEST(EditHistory, MemoryRunningOutInAStepKeepsNoPartOfIt) {
    // A whole level replaced (as an import or a paste is), memory failing a few cells in.
    EditHistory h;
    auto before = std::make_unique<Level>();
    auto after = std::make_unique<Level>();
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (std::size_t i = 0; i < PLANE_CELLS; ++i) after->planes[p].cells[i] = uint16_t(i + 1);
    close_step(h);
    write(h, *before, 0, 5, 9);  // an earlier press
    close_step(h);
    before->planes[0].cells[5] = 0;
    // Armed only around record_planes, so the fifth allocation from here falls inside it. The call
    // has to deal with the exception itself: nothing here catches it. The counter is then cleared
    // in case fewer allocations were made.
    fail_allocation_in = 5;
    record_planes(h, before->planes, after->planes);
    fail_allocation_in = 0;
    // The earlier press is gone too: the count is 0, not 1. After a failed record the history
    // starts over empty.
    EXPECT_EQ(step_count(h), 0u) << "no step holds only the cells after the failure";
    EXPECT_EQ(can_undo(h), 0);
    // The next step is recorded as usual.
    close_step(h);
    write(h, *after, 1, 7, 3);
    EXPECT_EQ(step_count(h), 1u);
    EXPECT_EQ(h.changes.size(), 1u);
}

}  // namespace
