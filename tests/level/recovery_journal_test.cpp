// The journal of unsaved work, the idle save of the current level and recovery from
// swap files.
#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/recovery_journal.h"
#include "level_fixture.h"

namespace {

using RecoveryTest = LevelDirTest;

// Writes the cells only; the level is not marked as changed, so the tests call mark_modified
// afterwards where the change must count.
void fill(MapPlane& p, uint16_t v) { std::fill(p.cells, p.cells + PLANE_CELLS, v); }

TEST(JournalText, ReadsBackWhatItWrites) {
    // The second identity number needs more than 32 bits, so a narrower field would lose part of
    // it on the way through the text.
    RecoveryJournal j{"maps/velkrin.rtl", {0, 7, 99}, "/levels/maps/velkrin.rtl", {3, 12345678901}};
    RecoveryJournal got;
    std::string why;
    ASSERT_EQ(parse_journal(journal_text(j), got, &why), 1) << why;
    EXPECT_EQ(got.level_file, "maps/velkrin.rtl");
    EXPECT_EQ(got.levels, (std::vector<int>{0, 7, 99}));
    EXPECT_EQ(got.full_path, "/levels/maps/velkrin.rtl");
    EXPECT_EQ(got.identity, (FileIdentity{3, 12345678901}));
    // DOS line ends, repeated and unordered levels.
    ASSERT_EQ(
        parse_journal("plandex journal 1\r\nfile a.rtl\r\nlevel 5\r\nlevel 2\r\nlevel 5\r\n", got, &why), 1)
        << why;
    EXPECT_EQ(got.levels, (std::vector<int>{2, 5}));
}

TEST(JournalText, AnythingElseIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* why;
    };
    // The reason must give the line at fault, counted from 1, or say that no file is named. Level
    // numbers run from 0 to 99, and one too long for a 64-bit integer is refused rather than
    // wrapped. The path must be absolute, and identity takes exactly two numbers, neither of them
    // negative.
    for (const Case& c :
         {Case{"", "line 1"}, Case{"plandex journal 2\nfile a.rtl\n", "line 1"},
          Case{"plandex journal 1\n", "no level file"}, Case{"plandex journal 1\nfile \n", "line 2"},
          Case{"plandex journal 1\nfile a\nlevel 100\n", "line 3"},
          Case{"plandex journal 1\nfile a\nlevel -1\n", "line 3"},
          Case{"plandex journal 1\nfile a\nlevel 3x\n", "line 3"},
          Case{"plandex journal 1\nfile a\nlevel 99999999999999999999\n", "line 3"},
          Case{"plandex journal 1\nfile a\nrm -rf /\n", "line 3"},
          Case{"plandex journal 1\nfile a\npath rel/a\n", "line 3"},
          Case{"plandex journal 1\nfile a\nidentity 1\n", "line 3"},
          Case{"plandex journal 1\nfile a\nidentity 1 x\n", "line 3"},
          Case{"plandex journal 1\nfile a\nidentity 1 2 3\n", "line 3"},
          Case{"plandex journal 1\nfile a\nidentity -1 2\n", "line 3"}}) {
        // Filled beforehand so that a parse that fails halfway, after a good file line, would show
        // by overwriting it.
        RecoveryJournal got{"kept", {1}, {}, {}};
        std::string why;
        EXPECT_EQ(parse_journal(c.text, got, &why), 0) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
        EXPECT_EQ(got.level_file, "kept") << "nothing changes";
    }
}

// read_journal tells three outcomes apart: 1 for a journal read, 0 for none there, -1 for
// something there that cannot be used. Removing a journal that does not exist counts as success.
TEST_F(RecoveryTest, TheJournalIsWrittenWholeReadBackAndRemoved) {
    RecoveryJournal got;
    EXPECT_EQ(read_journal(got), 0) << "none yet";
    EXPECT_EQ(remove_journal(), 1);
    ASSERT_EQ(write_journal({"x.rtl", {4}, {}, {}}), 1);
    ASSERT_EQ(read_journal(got), 1);
    EXPECT_EQ(got.levels, std::vector<int>{4});
    // The journal has to be the only entry in the working directory, which catches a leftover
    // temporary file whatever its name.
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_TRUE(e.path().filename() == JOURNAL_NAME) << "no temporary file is left: " << e.path();
    EXPECT_EQ(remove_journal(), 1);
    EXPECT_FALSE(exists(JOURNAL_NAME));
    // Damaged, or no file at all in its place: reported, never taken for a journal.
    write_bytes(JOURNAL_NAME, Bytes{'p', 'l', 0xff});
    Failure why;
    EXPECT_EQ(read_journal(got, &why), -1);
    EXPECT_NE(why.what.find(JOURNAL_NAME), std::string::npos) << why.what;
    // The damaged file has to go first, since a directory cannot be created over it.
    std::filesystem::remove(JOURNAL_NAME);
    std::filesystem::create_directory(JOURNAL_NAME);
    EXPECT_EQ(read_journal(got, &why), -1);
}

TEST_F(RecoveryTest, TheJournalNamesTheLevelsWhoseChangesAreInSwapFiles) {
    auto lf = new_level_file("j.rtl");
    ASSERT_EQ(switch_level(*lf, 3, 1), 1);
    fill(lf->planes[0], 2);
    mark_modified(*lf);
    // Level 3 is changed but has no swap file yet, so it is left out even though the flag is true;
    // leaving it for level 6 writes one.
    EXPECT_TRUE(journal_of(*lf, true).levels.empty()) << "only in memory";
    ASSERT_EQ(switch_level(*lf, 6, 1), 1);
    EXPECT_EQ(journal_of(*lf, true).levels, std::vector<int>{3});
    fill(lf->planes[1], 1);
    mark_modified(*lf);
    ASSERT_EQ(keep_current_level(*lf), 1);
    EXPECT_TRUE(exists("level006.sav"));
    EXPECT_EQ(journal_of(*lf, true).levels, (std::vector<int>{3, 6}));
    EXPECT_EQ(journal_of(*lf, false).levels, std::vector<int>{3}) << "a current level not kept is left out";
    EXPECT_EQ(journal_of(*lf, true).level_file, "j.rtl");
    // A level without changes writes nothing.
    ASSERT_EQ(switch_level(*lf, 8, 1), 1);
    ASSERT_EQ(keep_current_level(*lf), 1);
    EXPECT_FALSE(exists("level008.sav"));
}

TEST_F(RecoveryTest, RecoveryBringsTheLevelsBackAsChangedLevelsThatASaveKeeps) {
    // A first run: level 2 changed and left, level 5 (an empty slot) changed and kept.
    {
        auto lf = new_level_file("r.rtl");
        ASSERT_EQ(switch_level(*lf, 2, 1), 1);
        fill(lf->planes[0], 1);
        mark_modified(*lf);
        ASSERT_EQ(save_level_file(*lf, "r.rtl"), 1);
        // Made after the save, so these nines exist only in the swap file that switching to level
        // 5 writes.
        fill(lf->planes[2], 9);
        mark_modified(*lf);
        ASSERT_EQ(switch_level(*lf, 5, 1), 1);
        fill(lf->planes[1], 4);
        mark_modified(*lf);
        // The directory in memory goes with this run, so the new name can only come back if the
        // swap file carries it along with the planes.
        std::snprintf(lf->directory[5].name, sizeof lf->directory[5].name, "renamed");
        ASSERT_EQ(keep_current_level(*lf), 1);
        // The block ends without another save, as a crash would; the swap files and the journal
        // must outlive the LevelFile.
        ASSERT_EQ(write_journal(journal_of(*lf, true)), 1);
    }
    // The next run opens the file, with level 2 current.
    auto lf = open_level_file("r.rtl");
    ASSERT_TRUE(lf && lf->is_open);
    ASSERT_EQ(switch_level(*lf, 2, 0), 1);
    // Opening and switching give the saved state, in which plane 2 is still zero; it takes
    // recover_levels to bring in the swap files.
    EXPECT_EQ(lf->planes[2].cells[0], 0);
    RecoveryJournal j;
    ASSERT_EQ(read_journal(j), 1);
    EXPECT_EQ(journal_is_for(j, *lf), 1);
    EXPECT_EQ(j.levels, (std::vector<int>{2, 5}));
    const RecoveryReport report = recover_levels(*lf, j);
    EXPECT_EQ(report.recovered, (std::vector<int>{2, 5}));
    EXPECT_TRUE(report.unreadable.empty());
    EXPECT_EQ(lf->planes[2].cells[100], 9) << "the current level's planes are read in";
    // The counts must be made anew for the planes read in: all 16384 info cells hold 9.
    EXPECT_EQ(lf->info_counts[9], 16384);
    EXPECT_EQ(lf->level_state[5].modified, 1u);
    EXPECT_EQ(lf->directory[5].used, 1u);
    EXPECT_STREQ(lf->directory[5].name, "renamed");
    // Recovered levels count as unsaved, so that the save below writes them out.
    EXPECT_EQ(any_modified(*lf), 1u);
    ASSERT_EQ(save_level_file(*lf, "r.rtl"), 1);
    auto saved = open_level_file("r.rtl");
    ASSERT_EQ(switch_level(*saved, 5, 0), 1);
    EXPECT_EQ(saved->planes[1].cells[7], 4);
    ASSERT_EQ(switch_level(*saved, 2, 0), 1);
    EXPECT_EQ(saved->planes[2].cells[7], 9);
    // This plane was last changed before the first save; the recovered level must carry it along
    // with the later change.
    EXPECT_EQ(saved->planes[0].cells[7], 1);
}

TEST_F(RecoveryTest, ASwapFileThatCannotBeReadLeavesItsLevelAsTheFileHasIt) {
    auto lf = new_level_file("u.rtl");
    ASSERT_EQ(switch_level(*lf, 1, 1), 1);
    fill(lf->planes[0], 3);
    mark_modified(*lf);
    ASSERT_EQ(save_level_file(*lf, "u.rtl"), 1);
    write_bytes("level001.sav", Bytes(70, 0xEE));  // a header pointing nowhere
    // The empty path and identity would fail journal_is_for, yet recover_levels works through the
    // level list all the same, so the caller has to make that check first.
    RecoveryJournal j{"u.rtl", {1, 4}, {}, {}};    // level 4 has no swap file at all
    const RecoveryReport report = recover_levels(*lf, j);
    EXPECT_TRUE(report.recovered.empty());
    EXPECT_EQ(report.unreadable, (std::vector<std::string>{"level001.sav", "level004.sav"}));
    EXPECT_EQ(lf->planes[0].cells[5], 3);
    // A failed recovery must leave no level marked as changed and must not turn the empty slot 4
    // into a used one.
    EXPECT_EQ(any_modified(*lf), 0u);
    EXPECT_EQ(lf->directory[4].used, 0u);
}

// Tied to its file by the absolute name and the file's identity: another spelling of the
// same file is it; a file of the same name in another folder, a journal naming only a bare
// name, and a file made anew under the name since are not.
TEST_F(RecoveryTest, AJournalIsForItsOwnFileOnly) {
    // The files exist before a journal is taken, so that there is an identity to record.
    write_bytes("s.rtl", Bytes(10, 0));
    std::filesystem::create_directory("sub");
    write_bytes("sub/s.rtl", Bytes(10, 0));
    auto lf = new_level_file("s.rtl");
    const RecoveryJournal here = journal_of(*lf, true);
    ASSERT_EQ(here.full_path.front(), '/');
    EXPECT_EQ(here.full_path, std::filesystem::absolute("s.rtl").lexically_normal().string());
    auto dotted = new_level_file("./s.rtl");
    auto other = new_level_file("sub/s.rtl");
    EXPECT_EQ(journal_is_for(here, *lf), 1);
    EXPECT_EQ(journal_is_for(here, *dotted), 1);
    EXPECT_EQ(journal_is_for(here, *other), 0);
    EXPECT_EQ(journal_is_for(journal_of(*other, true), *lf), 0);
    RecoveryJournal bare{"s.rtl", {}, {}, {}};
    EXPECT_EQ(journal_is_for(bare, *lf), 0);
    RecoveryJournal parsed;
    ASSERT_EQ(parse_journal(journal_text(here), parsed), 1);
    EXPECT_EQ(journal_is_for(parsed, *lf), 1);
    // The same name, another file: a copy put in its place.
    write_bytes("copy.rtl", Bytes(10, 0));
    std::filesystem::rename("copy.rtl", "s.rtl");
    EXPECT_EQ(journal_is_for(here, *lf), 0);
}

// A save keeps the steps; one taken back after it makes the level a changed one again, so
// that the next save or the save question does not lose it.
TEST_F(RecoveryTest, ASaveKeepsTheUndoHistoryAndAnUndoAfterItIsAChange) {
    auto lf = new_level_file("h.rtl");
    ASSERT_EQ(switch_level(*lf, 0, 1), 1);
    fill(lf->clipboard[0], 5);
    paste_level(*lf);
    ASSERT_EQ(can_undo(lf->history), 1);
    ASSERT_EQ(save_level_file(*lf, "h.rtl"), 1);
    ASSERT_EQ(lf->level_state[0].modified, 0u);
    EXPECT_EQ(can_undo(lf->history), 1) << "the save keeps the steps";
    ASSERT_EQ(restore_undo(*lf), 1);
    EXPECT_EQ(lf->planes[0].cells[100], 0) << "back to the level before the paste";
    EXPECT_EQ(lf->level_state[0].modified, 1u) << "the undo is a change the next save keeps";
}

}  // namespace
