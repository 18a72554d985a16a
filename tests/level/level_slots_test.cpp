// Whole slots of the level file: move, copy, exchange, replace and empty, each written by
// the next save with every other level as it was, each taken back, each kept by the
// recovery journal.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "level/level_file.h"
#include "level/level_slots.h"
#include "level/level_workspace.h"
#include "level/recovery_journal.h"
#include "level_fixture.h"

namespace {

using SlotTest = LevelDirTest;

// The levels of the test's file: slot -> a pattern of its own, and its name.
const std::map<int, const char*> file_levels = {{0, "Entry"}, {1, "Hall"}, {2, "Cellar"}, {5, "Tower"}};

// Cell i of plane p of the level first made in slot `origin`.
uint16_t pattern(int origin, int p, std::size_t i) {
    // The result lies in 1 to 60, so no cell of a made level is 0. Origins 0, 1, 2 and 5 shift the
    // run by 0, 31, 2 and 35 (modulo 60), so any given cell differs between every two of the
    // file's levels. For example, pattern(0, 2, 5) is 1 + 19 = 20. A new origin in file_levels
    // should keep its shift distinct, or a mixed-up slot could pass unnoticed.
    return uint16_t(1 + (origin * 31 + p * 7 + i % 97) % 60);
}

// A failed ASSERT in here ends only this helper; the calling test carries on and then fails on the
// file it opens.
void make_file(const std::string& name) {
    auto lf = new_level_file(name);
    for (const auto& [n, title] : file_levels) {
        // These slots are still unused in the new file, hence the 1; the tests pass 0 when they
        // enter a level that exists.
        ASSERT_EQ(switch_level(*lf, n, 1), 1);
        for (int p = 0; p < PLANE_COUNT; ++p)
            for (std::size_t i = 0; i < PLANE_CELLS; ++i) lf->planes[p].cells[i] = pattern(n, p, i);
        std::snprintf(lf->directory[n].name, sizeof lf->directory[n].name, "%s", title);
        // Marked before the loop switches away, since a level left without a recorded change
        // writes nothing to its swap file and the save would miss it.
        mark_modified(*lf);
    }
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    ASSERT_EQ(save_level_file(*lf, name), 1);
}

// The compressed bytes of level n's three planes in the file's bytes.
Bytes level_bytes(const Bytes& file, int n) {
    Bytes out;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        // For level 1, plane 2, the offset is read at 8 + 64 + 16 + 8 = 96 and the length at 8 +
        // 64 + 28 + 8 = 108.
        const uint32_t at = get32(file, entry_at(n, 16 + 4 * p)),
                       length = get32(file, entry_at(n, 28 + 4 * p));
        // Added in 64 bits, because in 32 bits an offset of 0xFFFFFFF0 with a length of 0x20 would
        // wrap to 0x10 and pass the check. An entry reaching past the end gives no bytes at all.
        if (at + uint64_t(length) > file.size()) return {};
        out.insert(out.end(), file.begin() + at, file.begin() + at + length);
    }
    return out;
}

// What a saved file must hold: slot -> the slot whose level (pattern and name) it holds
// in the first file; the slots not named are unused.
using Layout = std::map<int, int>;

// Checks each slot in two ways: the decoded cells and name through a freshly opened file, and the
// compressed bytes straight from the disk. `reference` names the file holding the levels in their
// first slots; a test that saves over first.rtl must pass a copy made beforehand.
void expect_layout(const std::string& name, const Layout& layout, const std::string& what,
                   const std::string& reference = "first.rtl") {
    SCOPED_TRACE(what + " in " + name);
    auto lf = open_level_file(name);
    ASSERT_TRUE(lf && lf->is_open);
    const Bytes saved = read_bytes(name), first = read_bytes(reference);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const auto it = layout.find(n);
        if (it == layout.end()) {
            EXPECT_EQ(lf->directory[n].used, 0u) << "slot " << n;
            // The entry of a slot never used: 64 zero bytes.
            EXPECT_EQ(Bytes(saved.begin() + entry_at(n, 0), saved.begin() + entry_at(n, 64)), Bytes(64, 0))
                << "slot " << n;
            continue;
        }
        const int origin = it->second;
        ASSERT_EQ(switch_level(*lf, n, 0), 1) << "slot " << n;
        EXPECT_STREQ(lf->directory[n].name, file_levels.at(origin)) << "slot " << n;
        // Counted first and checked once, so a wrong plane gives one failure for the slot and not
        // one per cell.
        int wrong = 0;
        for (int p = 0; p < PLANE_COUNT; ++p)
            for (std::size_t i = 0; i < PLANE_CELLS; ++i)
                wrong += lf->planes[p].cells[i] != pattern(origin, p, i);
        EXPECT_EQ(wrong, 0) << "slot " << n << " holds level " << origin;
        // The level's bytes are those it had in the first file, wherever it went.
        EXPECT_EQ(level_bytes(saved, n), level_bytes(first, origin)) << "slot " << n;
    }
}

// `from` and `to` go to change_slots as they are, with -1 as the target when a slot is emptied.
// `after` maps each slot to the origin of its level: exchanging 1 and 5 gives {1, 5} and {5, 1}.
struct Case {
    const char* name;
    SlotChange change;
    int from, to;
    Layout after;
};

// clang-format off
const Case cases[] = {
    {"move",     SlotChange::Move,     1, 7,  {{0, 0}, {7, 1}, {2, 2}, {5, 5}}},
    {"copy",     SlotChange::Copy,     1, 7,  {{0, 0}, {1, 1}, {7, 1}, {2, 2}, {5, 5}}},
    {"exchange", SlotChange::Exchange, 1, 5,  {{0, 0}, {1, 5}, {2, 2}, {5, 1}}},
    {"replace",  SlotChange::Move,     1, 2,  {{0, 0}, {2, 1}, {5, 5}}},
    {"copy over",SlotChange::Copy,     5, 2,  {{0, 0}, {1, 1}, {2, 5}, {5, 5}}},
    {"empty",    SlotChange::Empty,    2, -1, {{0, 0}, {1, 1}, {5, 5}}},
    // The current level (0) leaves, comes in, or goes.
    {"move current",     SlotChange::Move,     0, 9,  {{9, 0}, {1, 1}, {2, 2}, {5, 5}}},
    {"replace current",  SlotChange::Move,     5, 0,  {{0, 5}, {1, 1}, {2, 2}}},
    {"exchange current", SlotChange::Exchange, 0, 2,  {{0, 2}, {1, 1}, {2, 0}, {5, 5}}},
    {"empty current",    SlotChange::Empty,    0, -1, {{1, 1}, {2, 2}, {5, 5}}},
};
// clang-format on
const Layout first_layout = {{0, 0}, {1, 1}, {2, 2}, {5, 5}};

// Each case opens first.rtl twice, once to save the change and once to undo it before saving. The
// results go to other names, so first.rtl stays the same starting point and reference for every
// case. Slot 0 is made current first because the last four cases act on the level whose planes are
// in memory.
TEST_F(SlotTest, EachChangeIsWrittenByTheNextSaveAndTakenBack) {
    make_file("first.rtl");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lf = open_level_file("first.rtl");
        ASSERT_TRUE(lf && lf->is_open);
        ASSERT_EQ(switch_level(*lf, 0, 0), 1);
        SlotHistory history;
        Failure why;
        ASSERT_EQ(change_slots(*lf, c.change, c.from, c.to, history, &why), 1) << why.what;
        EXPECT_EQ(history.steps.size(), 1u);
        // The current level's planes follow its slot.
        const auto current = c.after.find(0);
        // Slot 0 is missing from the layout when the current level was moved away or emptied.
        if (current == c.after.end()) {
            EXPECT_EQ(lf->loaded, 0u) << "the emptied current slot's planes hold no level";
        } else {
            EXPECT_EQ(lf->loaded, 1u);
            // One cell is enough to tell the levels apart: after "replace current" it is
            // pattern(5, 1, 3) = 46, where level 0 had 11.
            EXPECT_EQ(lf->planes[1].cells[3], pattern(current->second, 1, 3));
        }
        // The case's index makes the file name, which works only while `c` is a reference into
        // `cases`.
        const std::string after = std::string("after_") + std::to_string(&c - cases) + ".rtl";
        ASSERT_EQ(save_level_file(*lf, after, &why), 1) << why.what;
        expect_layout(after, c.after, c.name);

        // Taken back before a save: the file as it was, level by level.
        auto again = open_level_file("first.rtl");
        ASSERT_EQ(switch_level(*again, 0, 0), 1);
        SlotHistory steps;
        ASSERT_EQ(change_slots(*again, c.change, c.from, c.to, steps, &why), 1) << why.what;
        ASSERT_EQ(undo_slot_change(*again, steps, &why), 1) << why.what;
        EXPECT_TRUE(steps.steps.empty());
        EXPECT_EQ(undo_slot_change(*again, steps), 0) << "nothing left to take back";
        EXPECT_EQ(again->loaded, 1u);
        // Holds for the cases that emptied slot 0 too: the undo has to load the planes again, not
        // just restore the directory.
        EXPECT_EQ(again->planes[2].cells[5], pattern(0, 2, 5));
        const std::string undone = std::string("undone_") + std::to_string(&c - cases) + ".rtl";
        ASSERT_EQ(save_level_file(*again, undone, &why), 1) << why.what;
        expect_layout(undone, first_layout, std::string(c.name) + " taken back");
    }
}

// Later changes work on the results of earlier ones, so the undo has to run from the newest back.
// The save in between also shows that saving does not clear the slot history.
TEST_F(SlotTest, ChangesAfterEachOtherAreTakenBackOneByOne) {
    make_file("first.rtl");
    auto lf = open_level_file("first.rtl");
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    SlotHistory history;
    ASSERT_EQ(change_slots(*lf, SlotChange::Move, 1, 40, history), 1);
    ASSERT_EQ(change_slots(*lf, SlotChange::Copy, 40, 41, history), 1);
    ASSERT_EQ(change_slots(*lf, SlotChange::Exchange, 41, 5, history), 1);
    ASSERT_EQ(change_slots(*lf, SlotChange::Empty, 40, -1, history), 1);
    ASSERT_EQ(save_level_file(*lf, "four.rtl"), 1);
    // Level 1 went to 40, was copied to 41 and then exchanged with level 5, so 5 holds level 1 and
    // 41 holds level 5; emptying 40 removed the other copy.
    expect_layout("four.rtl", {{0, 0}, {2, 2}, {5, 1}, {41, 5}}, "four changes");
    // The first undo brings level 1 back to slot 40, the second reverses the exchange of 41 and 5.
    ASSERT_EQ(undo_slot_change(*lf, history), 1);
    ASSERT_EQ(undo_slot_change(*lf, history), 1);
    ASSERT_EQ(save_level_file(*lf, "two.rtl"), 1);
    expect_layout("two.rtl", {{0, 0}, {2, 2}, {5, 5}, {40, 1}, {41, 1}}, "two taken back");
}

TEST_F(SlotTest, TheUndoStepsOfAChangedSlotGoWithTheLevelThatWasThere) {
    make_file("first.rtl");
    auto lf = open_level_file("first.rtl");
    // Steps in levels 1 and 2, kept while level 0 is current.
    for (int n : {1, 2}) {
        ASSERT_EQ(switch_level(*lf, n, 0), 1);
        // Recorded before the assignment below, as the old value is read from the cell itself. 999
        // lies outside the pattern's 1 to 60, so the edit can be recognised after the move.
        record_cell(lf->history, 0, 5, lf->planes[0].cells[5], 999);
        lf->planes[0].cells[5] = 999;
        mark_modified(*lf);
        close_step(lf->history);
    }
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    // The steps of a level that is not current are in kept_history under its slot; those of the
    // current one are in lf->history.
    ASSERT_TRUE(can_undo(lf->kept_history[1]) && can_undo(lf->kept_history[2]));
    SlotHistory history;
    ASSERT_EQ(change_slots(*lf, SlotChange::Move, 1, 2, history), 1);
    EXPECT_FALSE(can_undo(lf->kept_history[1])) << "slot 1 is empty";
    EXPECT_FALSE(can_undo(lf->kept_history[2])) << "slot 2 holds another level";
    ASSERT_EQ(switch_level(*lf, 2, 0), 1);
    EXPECT_EQ(lf->planes[0].cells[5], 999) << "level 1's edit went with it";
    // Entering slot 2 must not bring back the steps of the level replaced there, since they would
    // be applied to another level's cells.
    EXPECT_FALSE(can_undo(lf->history));
}

TEST_F(SlotTest, WhatCannotBeDoneChangesNothing) {
    make_file("first.rtl");
    auto lf = open_level_file("first.rtl");
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    SlotHistory history;
    struct Bad {
        SlotChange change;
        int from, to;
        const char* why;
    };
    // Slot 3 is unused in the made file; the other three name the same slot twice, or a slot
    // outside 0 to 99.
    for (const Bad& b : {Bad{SlotChange::Move, 3, 4, "empty"}, Bad{SlotChange::Empty, 3, -1, "empty"},
                         Bad{SlotChange::Copy, 1, 1, "no such"}, Bad{SlotChange::Move, 1, 100, "no such"},
                         Bad{SlotChange::Exchange, -1, 2, "no such"}}) {
        Failure why;
        EXPECT_EQ(change_slots(*lf, b.change, b.from, b.to, history, &why), 0);
        EXPECT_NE(why.what.find(b.why), std::string::npos) << why.what;
    }
    EXPECT_TRUE(history.steps.empty());
    EXPECT_EQ(any_modified(*lf), 0u);
    // A swap file that cannot be written: the target keeps what it had.
    write_bytes("level007.sav", {});
    std::filesystem::remove("level007.sav");
    // A directory under the swap file's name makes writing it fail, even for a user whom file
    // permissions would not stop.
    std::filesystem::create_directory("level007.sav");
    Failure why;
    EXPECT_EQ(change_slots(*lf, SlotChange::Copy, 1, 7, history, &why), 0);
    EXPECT_FALSE(why.what.empty());
    // Neither the directory entry, the modified mark nor the history may show a copy whose swap
    // file was not written.
    EXPECT_EQ(lf->directory[7].used, 0u);
    EXPECT_EQ(lf->level_state[7].modified, 0u);
    EXPECT_TRUE(history.steps.empty());
}

TEST_F(SlotTest, TheJournalKeepsMovedAndEmptiedSlotsForARecovery) {
    make_file("first.rtl");
    {
        auto lf = open_level_file("first.rtl");
        ASSERT_EQ(switch_level(*lf, 0, 0), 1);
        SlotHistory history;
        ASSERT_EQ(change_slots(*lf, SlotChange::Move, 1, 7, history), 1);
        ASSERT_EQ(change_slots(*lf, SlotChange::Empty, 5, -1, history), 1);
        const RecoveryJournal j = journal_of(*lf, true);
        // The moved level is listed under its new slot, 7. Slot 1 counts as emptied because the
        // move left it unused, just like slot 5, which was emptied outright.
        EXPECT_EQ(j.levels, (std::vector<int>{7}));
        EXPECT_EQ(j.emptied, (std::vector<int>{1, 5}));
        RecoveryJournal read;
        ASSERT_EQ(parse_journal(journal_text(j), read), 1);
        EXPECT_EQ(read.emptied, (std::vector<int>{1, 5}));
        ASSERT_EQ(write_journal(j), 1);
        // The run is cut off here: nothing saved.
    }
    // The save below overwrites first.rtl, so the original compressed bytes are kept here for the
    // comparison.
    write_bytes("reference.rtl", read_bytes("first.rtl"));
    auto lf = open_level_file("first.rtl");
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    RecoveryJournal j;
    ASSERT_EQ(read_journal(j), 1);
    // Not saved yet: the file on disk still has levels in slots 1 and 5 and none in slot 7.
    EXPECT_EQ(journal_is_saved(j, *lf, 0), 0);
    const RecoveryReport report = recover_levels(*lf, j);
    EXPECT_TRUE(report.unreadable.empty());
    // Saved as the editor saves: the swap files stay until the journal is gone.
    std::vector<std::string> merged;
    ASSERT_EQ(save_level_file(*lf, "first.rtl", nullptr, &merged), 1);
    expect_layout("first.rtl", {{0, 0}, {7, 1}, {2, 2}}, "recovered", "reference.rtl");
    // The journal now matches the saved file.
    auto saved = open_level_file("first.rtl");
    EXPECT_EQ(journal_is_saved(j, *saved, 0), 1);
}

TEST(JournalText, EmptiedSlotsReadBack) {
    RecoveryJournal got;
    std::string why;
    ASSERT_EQ(parse_journal("plandex journal 1\nfile a.rtl\nempty 9\nlevel 3\nempty 2\nempty 3\n", got, &why),
              1)
        << why;
    // Slot 3 is named by both a level and an empty line, and the level wins although the empty
    // line comes later. The remaining slots, read as 9 and 2, come back in ascending order.
    EXPECT_EQ(got.levels, (std::vector<int>{3}));
    EXPECT_EQ(got.emptied, (std::vector<int>{2, 9})) << "a slot with a level is no emptied slot";
    // Slots end at 99, so 100 is refused, and the message names the third line, where it stands.
    EXPECT_EQ(parse_journal("plandex journal 1\nfile a.rtl\nempty 100\n", got, &why), 0);
    EXPECT_NE(why.find("line 3"), std::string::npos) << why;
}

}  // namespace
