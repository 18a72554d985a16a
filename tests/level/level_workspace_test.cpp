/*
 * Checks how levels move between the level file, the planes in memory and the swap files. Most
 * tests open a file with three used slots, switch between levels, and then look at the planes, the
 * state flags and the bytes on disk. Leaving a level marked as modified writes its swap file, a
 * later switch reads that back, and a save merges it into the level file. The expected cell values
 * follow from the slot and plane numbers, so a plane loaded from the wrong place shows up.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/signature.h"
#include "level_fixture.h"

namespace {

const uint16_t T = 0x4344;

// Levels 0, 3 and 5 used, each plane flat with a value that names level and plane.
Bytes three_levels() {
    std::vector<FixtureLevel> levels;
    for (int n : {0, 3, 5}) {
        // The slot number also serves as the crc, so a header can be traced back to its level.
        FixtureLevel l{n, "level " + std::to_string(n), T, uint32_t(n), 0, {}};
        // Level 5 gets 50, 51 and 52 for its wall, object and info planes.
        for (int p = 0; p < 3; ++p) l.streams[p] = flat_stream(T, uint16_t(10 * n + p));
        levels.push_back(l);
    }
    return build_level_file(levels);
}

using WorkspaceTest = LevelDirTest;

// Leaves level 0 loaded and unmodified. The checks here are EXPECT because gtest's ASSERT macros
// return without a value and so need a void function.
std::unique_ptr<LevelFile> open_three() {
    write_bytes("velkrin.rtl", three_levels());
    auto lf = open_level_file("velkrin.rtl");
    EXPECT_EQ(lf->is_open, 1u);
    EXPECT_EQ(switch_level(*lf, 0, 0), 1);
    return lf;
}

TEST_F(WorkspaceTest, SwitchLoadsPlanesAndCounts) {
    auto lf = open_three();
    ASSERT_EQ(switch_level(*lf, 5, 0), 1);
    EXPECT_EQ(lf->current_level, 5u);
    CellCodes c = get_cell(*lf, 127, 127);
    EXPECT_EQ(c.wall, 50);
    EXPECT_EQ(c.object, 51);
    EXPECT_EQ(c.info, 52);
    // All 128 * 128 cells hold the one value, and the counts of level 0, loaded before, must not
    // linger.
    EXPECT_EQ(lf->map_counts[50], 16384);
    EXPECT_EQ(lf->object_counts[51], 16384);
    EXPECT_EQ(lf->info_counts[0], 0);
}

TEST_F(WorkspaceTest, SwitchRefusals) {
    auto lf = open_three();
    // A marker in memory only: a refused switch that reloaded or cleared the planes would lose it.
    lf->planes[0].cells[0] = 777;
    // Numbers outside 0 to 99 are refused even with the last argument 1, which admits empty slots;
    // slot 42 is in range and fails only because that argument is 0.
    for (int n : {-1, 100, 1000}) EXPECT_EQ(switch_level(*lf, n, 1), 0) << n;
    EXPECT_EQ(switch_level(*lf, 42, 0), 0);
    EXPECT_EQ(lf->current_level, 0u);
    EXPECT_EQ(lf->planes[0].cells[0], 777);
    EXPECT_EQ(lf->directory[42].rlew_tag, 0u);
}

TEST_F(WorkspaceTest, ChangedLevelGoesToItsSwapFileAndBack) {
    auto lf = open_three();
    ASSERT_EQ(switch_level(*lf, 3, 0), 1);
    lf->planes[1].cells[200] = 999;
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(switch_level(*lf, 5, 0), 1);
    EXPECT_TRUE(exists("level003.sav"));
    EXPECT_EQ(lf->level_state[3].swap_name, "level003.sav");
    EXPECT_EQ(lf->level_state[3].modified, 1u);
    ASSERT_EQ(switch_level(*lf, 3, 0), 1);
    EXPECT_EQ(lf->planes[1].cells[200], 999);
    // The neighbouring cell still has the level's own value, 10 * 3 + 1.
    EXPECT_EQ(lf->planes[1].cells[201], 31);
    // Level 3 must not be current during the save, so that its change can come only from the swap
    // file.
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    EXPECT_FALSE(exists("level003.sav"));
    EXPECT_EQ(lf->level_state[3].modified, 0u);
    EXPECT_EQ(any_modified(*lf), 0u);
    // The merged level is in the new file.
    auto back = open_level_file("velkrin.rtl");
    ASSERT_EQ(switch_level(*back, 3, 0), 1);
    EXPECT_EQ(back->planes[1].cells[200], 999);
}

TEST_F(WorkspaceTest, CurrentLevelsOldSwapFileStays) {
    auto lf = open_three();
    ASSERT_EQ(switch_level(*lf, 3, 0), 1);
    mark_modified(*lf);
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    ASSERT_EQ(switch_level(*lf, 3, 0), 1);
    // The swap file was written before this change and still holds 30 in this cell, so the 4 read
    // at the end can only have come from the level file.
    lf->planes[0].cells[0] = 4;
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    EXPECT_TRUE(exists("level003.sav"));
    // Clean now: leaving writes nothing and coming back reads the level file.
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    ASSERT_EQ(switch_level(*lf, 3, 0), 1);
    EXPECT_EQ(lf->planes[0].cells[0], 4);
}

TEST_F(WorkspaceTest, LeavingUnchangedLevelWritesNothing) {
    auto lf = open_three();
    ASSERT_EQ(switch_level(*lf, 3, 0), 1);
    ASSERT_EQ(switch_level(*lf, 5, 0), 1);
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) files += e.path().filename() != "velkrin.rtl";
    EXPECT_EQ(files, 0);
}

TEST_F(WorkspaceTest, EmptySlotWhenAllowed) {
    auto lf = open_three();
    ASSERT_EQ(switch_level(*lf, 42, 1), 1);
    EXPECT_EQ(lf->current_level, 42u);
    // The number is padded to three places, which makes the name 16 characters long for slots 0 to
    // 99.
    EXPECT_STREQ(level_name(*lf, 42), "unused level  42");
    EXPECT_EQ(lf->directory[42].rlew_tag, 0x4344u);
    // Visiting an empty slot gives it a name, a tag and zero planes but does not make it used, so
    // a save leaves it out.
    EXPECT_EQ(lf->directory[42].used, 0u);
    EXPECT_EQ(lf->map_counts[0], 16384);
    ASSERT_EQ(switch_level(*lf, 7, 1), 1);
    EXPECT_STREQ(level_name(*lf, 7), "unused level   7");
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    EXPECT_FALSE(exists("level042.sav"));
    EXPECT_FALSE(exists("level007.sav"));
    ASSERT_EQ(save_level_file(*lf, "out.rtl"), 1);
    Bytes out = read_bytes("out.rtl");
    EXPECT_EQ(get32(out, entry_at(42, 0)), 0u);
    // Three levels of three 6-byte streams make 3 * 18 bytes after the directory; the closing 104
    // are the signature.
    EXPECT_EQ(out.size(), 6408u + 3 * 18 + 104);
}

TEST_F(WorkspaceTest, SingleLevelFileOfZeroPlanes) {
    auto lf = new_level_file("n.rtl");
    ASSERT_EQ(switch_level(*lf, 12, 1), 1);
    lf->directory[12].crc = 0xdeadbeef;
    lf->directory[12].map_specials = 0x01020304;
    ASSERT_EQ(write_level_file(*lf, "level012.lvl", 1), 1);
    Bytes f = read_bytes("level012.lvl");
    // A single-level file is one 64-byte entry without the 8 bytes before it, then three 6-byte
    // streams, then a signature one character shorter than the level file's.
    ASSERT_EQ(f.size(), 64u + 3 * 6 + 103);
    EXPECT_EQ(get32(f, 4), 0xdeadbeefu);
    EXPECT_EQ(get32(f, 8), 0x4344u);
    EXPECT_EQ(get32(f, 12), 0x01020304u);
    for (int p = 0; p < 3; ++p) {
        // Offsets count from the start of this file: 64, 70 and 76, with the signature following
        // at 82.
        EXPECT_EQ(get32(f, 16 + 4 * p), 64u + 6 * p);
        EXPECT_EQ(get32(f, 28 + 4 * p), 6u);
        EXPECT_EQ(get16(f, 64 + 6 * p), 0x4344);
        EXPECT_EQ(get16(f, 66 + 6 * p), 0x4000);
        EXPECT_EQ(get16(f, 68 + 6 * p), 0);
    }
    EXPECT_EQ(std::string(f.begin() + 40, f.begin() + 56), "unused level  12");
    EXPECT_EQ(std::string(f.begin() + 82, f.end()), std::string(single_level_signature()));
    EXPECT_EQ(single_level_signature().substr(0, 35), "Level Written by PLANDEX.  Software");
    EXPECT_EQ(single_level_signature().substr(35), level_file_signature().substr(36));
}

TEST_F(WorkspaceTest, SwapFileHeaderCarriesNameAndTag) {
    auto lf = open_three();
    ASSERT_EQ(switch_level(*lf, 5, 0), 1);
    lf->directory[5].rlew_tag = 0x00077777;  // only the low 16 bits are the tag
    // A cell equal to the tag would read as the start of a run if it were stored plainly.
    lf->planes[0].cells[0] = 0x7777;
    mark_modified(*lf);
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    Bytes f = read_bytes("level005.sav");
    ASSERT_GE(f.size(), 64u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[40])), "level 5");
    // The header keeps all 32 bits of the field, while the streams use 0x7777.
    EXPECT_EQ(get32(f, 8), 0x00077777u);
    EXPECT_EQ(get32(f, 4), 5u);
    EXPECT_EQ(get16(f, 64), 0x7777);  // a tag word goes as a triple
    EXPECT_EQ(get16(f, 66), 1);
    ASSERT_EQ(switch_level(*lf, 5, 0), 1);
    EXPECT_EQ(lf->planes[0].cells[0], 0x7777);
    // The run of one must end after its single cell, and the rest of the plane is still 50.
    EXPECT_EQ(lf->planes[0].cells[1], 50);
}

TEST_F(WorkspaceTest, ExportAndImportUseTheExportDirectory) {
    std::filesystem::create_directory("exports");
    // The trailing slash is needed because the file name is put straight after it; TearDown sets
    // the path back.
    export_path = "exports/";
    auto lf = open_three();
    ASSERT_EQ(switch_level(*lf, 3, 0), 1);
    ASSERT_EQ(write_level_file(*lf, "level003.lvl", 1), 1);
    EXPECT_TRUE(exists("exports/level003.lvl"));
    ASSERT_EQ(switch_level(*lf, 42, 1), 1);
    // The import fills the current slot, 42, whatever level the file came from, and leaves the
    // slot's own name in place.
    ASSERT_EQ(read_level_file(*lf, "level003.lvl", 1), 1);
    EXPECT_EQ(lf->level_state[42].modified, 1u);
    EXPECT_EQ(lf->directory[42].used, 0u);  // the import command marks it used
    EXPECT_STREQ(level_name(*lf, 42), "unused level  42");
    EXPECT_EQ(get_cell(*lf, 1, 1).object, 31);
    EXPECT_EQ(lf->object_counts[31], 16384);
    // With 0 the export directory is not searched, and the file exists only there.
    EXPECT_EQ(read_level_file(*lf, "level003.lvl", 0), 0);
    EXPECT_EQ(read_level_file(*lf, "nothing.lvl", 1), 0);
    // Without this the save would leave slot 42 out, and the switch below, which does not allow
    // empty slots, would be refused.
    lf->directory[42].used = 1;
    ASSERT_EQ(save_level_file(*lf, "out.rtl"), 1);
    auto back = open_level_file("out.rtl");
    ASSERT_EQ(switch_level(*back, 42, 0), 1);
    EXPECT_EQ(get_cell(*back, 1, 1).wall, 30);
}

}  // namespace
