// Damaged files and failing writes: the user's data must come through whole.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level_fixture.h"

namespace {

// The run tag shared by the fixtures: in a stream, this word followed by a count and a value
// stands for that many cells of the value.
const uint16_t T = 0x4344;

// Each plane is filled with one code, 1 to 3 in level 0 and 4 to 6 in level 1, so a single cell
// tells which level and plane it was read from. Repeated calls give the same bytes, which lets a
// test rebuild the original for comparison.
Bytes two_levels() {
    FixtureLevel a{0, "one", T, 0, 0, {flat_stream(T, 1), flat_stream(T, 2), flat_stream(T, 3)}};
    FixtureLevel b{1, "two", T, 0, 0, {flat_stream(T, 4), flat_stream(T, 5), flat_stream(T, 6)}};
    return build_level_file({a, b});
}

// Leaves an image whose memory and file differ: level 0 is loaded with 99 in cell 9 of plane 0
// where the file has 1, and is marked modified. Level 1 is not loaded, so a save has to fetch it
// from the opened file.
std::unique_ptr<LevelFile> open_changed(const char* name, const Bytes& file) {
    write_bytes(name, file);
    auto lf = open_level_file(name);
    EXPECT_EQ(lf->is_open, 1u);
    EXPECT_EQ(switch_level(*lf, 0, 0), 1);
    lf->planes[0].cells[9] = 99;
    EXPECT_EQ(mark_modified(*lf), 1);
    return lf;
}

// What a failed save must not have touched in the image.
void expect_image_unchanged(const LevelFile& lf, const char* name, const LevelHeader* dir) {
    // The name and the directory belong together: levels not in memory are found through these
    // offsets in the opened file. If a failed save left the offsets of the new layout behind,
    // later reads would look in the wrong places.
    EXPECT_EQ(lf.file_name, name);
    EXPECT_EQ(lf.level_state[0].modified, 1u);
    EXPECT_EQ(lf.planes[0].cells[9], 99);
    for (int n = 0; n < LEVEL_COUNT; ++n)
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(lf.directory[n].plane_offset[p], dir[n].plane_offset[p]);
            EXPECT_EQ(lf.directory[n].plane_length[p], dir[n].plane_length[p]);
        }
}

// Counts the temporary files a save left in the working directory, known by their name prefix.
// Subdirectories are not searched. The comparison adds 1 for a name that begins with the prefix
// and 0 for others.
int stray_files() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("."))
        n += e.path().filename().string().rfind(".plandex-", 0) == 0;
    return n;
}

using LevelFaultTest = LevelDirTest;

// One image goes through the failing names in turn, so each case also shows that the failure
// before it left the image fit for another try. The names fail at different stages: no name at
// all, no place for the temporary file, and a finished temporary file that cannot take the
// target's name.
TEST_F(LevelFaultTest, SaveWhereWritingFails) {
    const Bytes original = two_levels();
    auto lf = open_changed("velkrin.rtl", original);
    // Copied before the first save, as the reference for the offsets and lengths the image must
    // still hold after each failure.
    LevelHeader dir[LEVEL_COUNT];
    std::copy(lf->directory, lf->directory + LEVEL_COUNT, dir);
    write_bytes("plain", Bytes{1});
    std::filesystem::create_directory("adir");
    std::filesystem::create_directory("locked");
    // Read and search permission without write: the path resolves, but no file can be created in
    // it.
    chmod("locked", 0500);
    struct Case {
        const char* name;
        const char* why;  // the reason the failed save gives
    } cases[] = {
        {"nodir/x.rtl", "nodir/x.rtl: creating the temporary file: No such file or directory"},
        {"plain/x.rtl", "plain/x.rtl: creating the temporary file: Not a directory"},
        {"adir", "adir: putting the new file in place: Is a directory"},
        {"", "saving the level file: no file name was given"},
        // The superuser writes into any directory.
        {geteuid() != 0 ? "locked/x.rtl" : nullptr,
         "locked/x.rtl: creating the temporary file: Permission denied"},
    };
    for (const Case& c : cases) {
        if (!c.name) continue;
        Failure why;
        EXPECT_EQ(save_level_file(*lf, c.name, &why), 0) << c.name;
        EXPECT_EQ(why.what, c.why);
        expect_image_unchanged(*lf, "velkrin.rtl", dir);
    }
    chmod("locked", 0700);
    EXPECT_EQ(read_bytes("velkrin.rtl"), original);
    EXPECT_TRUE(std::filesystem::is_directory("adir"));
    // The save to "adir" gets as far as the rename, so its temporary file existed and must have
    // been removed again.
    EXPECT_EQ(stray_files(), 0);
}

TEST_F(LevelFaultTest, SaveThatRunsOutOfSpaceKeepsTheOldFile) {
    const Bytes original = two_levels();
    auto lf = open_changed("velkrin.rtl", original);
    LevelHeader dir[LEVEL_COUNT];
    std::copy(lf->directory, lf->directory + LEVEL_COUNT, dir);
    write_bytes("velkrin.bak", Bytes{'o', 'l', 'd'});
    // A file size limit makes the write fail part-way, as a full disk would.
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the save can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // The soft limit alone is lowered. The hard limit stays as it was, so the old value can be set
    // again without privileges.
    small.rlim_cur = 3000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Failure why_same, why_new;
    // Both results are kept and checked after the limit is lifted, so that output of the test
    // program itself cannot run into it. One save targets the opened file, the other a name that
    // does not exist yet.
    int saved_same = save_level_file(*lf, "velkrin.rtl", &why_same);
    int saved_new = save_level_file(*lf, "other.rtl", &why_new);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(saved_same, 0);
    EXPECT_EQ(saved_new, 0);
    EXPECT_EQ(why_same.what, "velkrin.rtl: writing the temporary file: File too large");
    EXPECT_EQ(why_new.what, "other.rtl: writing the temporary file: File too large");
    expect_image_unchanged(*lf, "velkrin.rtl", dir);
    EXPECT_EQ(read_bytes("velkrin.rtl"), original);
    // The earlier backup must outlive the failure too: it may be replaced once the new file is
    // complete, not before.
    EXPECT_EQ(read_bytes("velkrin.bak"), (Bytes{'o', 'l', 'd'}));
    EXPECT_FALSE(exists("other.rtl"));
    EXPECT_EQ(stray_files(), 0);
    // With room again the same image saves, and the old file becomes the backup.
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    EXPECT_EQ(read_bytes("velkrin.bak"), original);
}

TEST_F(LevelFaultTest, MissingSwapFileFailsTheSave) {
    const Bytes original = two_levels();
    auto lf = open_changed("velkrin.rtl", original);
    // Leaving the modified level 0 writes it to level000.sav. From here on its change is in that
    // file and no longer in the planes in memory.
    ASSERT_EQ(switch_level(*lf, 1, 0), 1);
    ASSERT_TRUE(exists("level000.sav"));
    const Bytes swap = read_bytes("level000.sav");
    std::remove("level000.sav");
    Failure why;
    EXPECT_EQ(save_level_file(*lf, "velkrin.rtl", &why), 0);
    EXPECT_EQ(why.what, "level000.sav: opening: No such file or directory");
    EXPECT_EQ(read_bytes("velkrin.rtl"), original);
    // No backup appears, so the old file was not moved aside before the new one could be
    // completed.
    EXPECT_FALSE(exists("velkrin.bak"));
    // The flag and the swap name must survive the failure: they are what makes the next save look
    // for level000.sav again rather than take the old level 0 from velkrin.rtl.
    EXPECT_EQ(lf->level_state[0].modified, 1u);
    EXPECT_EQ(lf->level_state[0].swap_name, "level000.sav");
    // A damaged swap file fails it too.
    write_bytes("level000.sav", Bytes(swap.begin(), swap.begin() + 70));
    EXPECT_EQ(save_level_file(*lf, "velkrin.rtl", &why), 0);
    EXPECT_EQ(why.what.rfind("level000.sav: reading plane ", 0), 0u) << why.what;
    EXPECT_EQ(read_bytes("velkrin.rtl"), original);
    // Once the swap file is back, nothing was lost.
    write_bytes("level000.sav", swap);
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    // Once the save has taken the change into the level file, the swap file is removed.
    EXPECT_FALSE(exists("level000.sav"));
    auto back = open_level_file("velkrin.rtl");
    ASSERT_EQ(switch_level(*back, 0, 0), 1);
    EXPECT_EQ(back->planes[0].cells[9], 99);
}

TEST_F(LevelFaultTest, FailedSaveKeepsEverySwapFile) {
    const Bytes original = two_levels();
    auto lf = open_changed("velkrin.rtl", original);
    // Two levels are changed and left in turn, which gives two swap files. Level 2 is empty, so
    // the switch to it needs the last argument 1.
    ASSERT_EQ(switch_level(*lf, 1, 0), 1);
    lf->planes[1].cells[8] = 88;
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(switch_level(*lf, 2, 1), 1);
    // Level 0's swap file is merged before level 1's is found missing.
    const Bytes swap1 = read_bytes("level001.sav");
    std::remove("level001.sav");
    const Bytes swap0 = read_bytes("level000.sav");
    EXPECT_EQ(save_level_file(*lf, "velkrin.rtl"), 0);
    // A swap file already merged into the unfinished output is still the one place that holds its
    // level's change. Deleting it as soon as it was read would lose cell 9 when the save fails at
    // level 1.
    EXPECT_EQ(read_bytes("level000.sav"), swap0);
    EXPECT_EQ(read_bytes("velkrin.rtl"), original);
    EXPECT_EQ(lf->level_state[0].modified, 1u);
    EXPECT_EQ(lf->level_state[0].swap_name, "level000.sav");
    write_bytes("level001.sav", swap1);
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    EXPECT_FALSE(exists("level000.sav"));
    EXPECT_FALSE(exists("level001.sav"));
    auto back = open_level_file("velkrin.rtl");
    ASSERT_EQ(switch_level(*back, 0, 0), 1);
    EXPECT_EQ(back->planes[0].cells[9], 99);
    ASSERT_EQ(switch_level(*back, 1, 0), 1);
    EXPECT_EQ(back->planes[1].cells[8], 88);
}

// The levels not in memory come from the file that was opened, whatever is under its
// name now: moved, removed or replaced since, it still gives them.
TEST_F(LevelFaultTest, TheLevelsNotLoadedComeFromTheFileAsOpened) {
    // Differs from the opened file in two ways: level 1 has the codes 7 to 9 instead of 4 to 6,
    // and level 5 is used. A save that read by name in the "replaced" case would show both.
    const Bytes other =
        build_level_file({{1, "else", T, 0, 0, {flat_stream(T, 7), flat_stream(T, 8), flat_stream(T, 9)}},
                          {5, "more", T, 0, 0, {flat_stream(T, 7), flat_stream(T, 8), flat_stream(T, 9)}}});
    const struct {
        const char* what;
        void (*outside)(const Bytes& other);
    } cases[] = {
        {"moved", [](const Bytes&) { std::filesystem::rename("velkrin.rtl", "moved.rtl"); }},
        {"removed", [](const Bytes&) { std::filesystem::remove("velkrin.rtl"); }},
        {"replaced",
         [](const Bytes& o) {
             // Written under another name and then renamed, so velkrin.rtl becomes a different
             // file while the opened one keeps its bytes. Writing to velkrin.rtl directly would
             // change the opened file in place.
             write_bytes("next.rtl", o);
             std::filesystem::rename("next.rtl", "velkrin.rtl");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("new.rtl");
        auto lf = open_changed("velkrin.rtl", two_levels());
        c.outside(other);
        ASSERT_EQ(save_level_file(*lf, "new.rtl"), 1);
        // A fresh copy of the original under its own name gives the expected level 1, since
        // velkrin.rtl may be gone or hold other levels by now.
        write_bytes("want.rtl", two_levels());
        auto want = open_level_file("want.rtl");
        auto back = open_level_file("new.rtl");
        ASSERT_EQ(back->is_open, 1u);
        EXPECT_EQ(back->directory[5].used, 0u);
        ASSERT_EQ(switch_level(*back, 1, 0), 1);
        ASSERT_EQ(switch_level(*want, 1, 0), 1);
        for (int p = 0; p < PLANE_COUNT; ++p)
            EXPECT_EQ(std::memcmp(back->planes[p].cells, want->planes[p].cells, sizeof want->planes[p].cells),
                      0);
        // Its levels are read from the saved file from now on.
        std::filesystem::remove("new.rtl");
        // Succeeds although new.rtl has just been removed: a file that is held open stays readable
        // after its name is gone. Reading by name would fail here.
        ASSERT_EQ(switch_level(*lf, 1, 0), 1);
        EXPECT_EQ(std::memcmp(lf->planes[0].cells, want->planes[0].cells, sizeof want->planes[0].cells), 0);
    }
}

// Changed in place since it was opened (a copy over it), the file may hold anything where
// its levels were: one that can no longer be read stops the save, and nothing is written.
TEST_F(LevelFaultTest, AFileChangedInPlaceIsCheckedBeforeItsLevelsAreCopied) {
    // Level 0 is in memory, so level 1 is the one the save has to copy from the shortened file,
    // and the one the message names.
    auto lf = open_changed("velkrin.rtl", two_levels());
    LevelHeader dir[LEVEL_COUNT];
    std::copy(lf->directory, lf->directory + LEVEL_COUNT, dir);
    // truncate works on the same file the image has open, unlike the renames of the test before.
    // The directory stays whole and nearly all plane data after it goes.
    ASSERT_EQ(::truncate("velkrin.rtl", off_t(DIRECTORY_END + 4)), 0);
    Failure why;
    EXPECT_EQ(save_level_file(*lf, "new.rtl", &why), 0);
    EXPECT_NE(
        why.what.find("velkrin.rtl: copying level 1: another program changed the file in place since it "
                      "was opened, and level 1 plane 0: "),
        std::string::npos)
        << why.what;
    // Neither the target nor a temporary file is left, though the failure comes while the output
    // is being put together.
    EXPECT_FALSE(exists("new.rtl"));
    EXPECT_EQ(stray_files(), 0);
    expect_image_unchanged(*lf, "velkrin.rtl", dir);
    // The same bytes put back in place (a copy of the same file) read as they were.
    write_bytes("velkrin.rtl", two_levels());
    // The same image saves now, so a change in place does not spoil it for good: what counts is
    // whether the levels can be read as they were.
    ASSERT_EQ(save_level_file(*lf, "new.rtl", &why), 1) << why.what;
}

TEST_F(LevelFaultTest, UnwritableSwapFileRefusesTheSwitch) {
    auto lf = open_changed("velkrin.rtl", two_levels());
    // Swap files go under this path. As the directory does not exist, the changed level 0 cannot
    // be put away, and a switch that went on regardless would lose it.
    work_path = "nodir/";
    Failure why;
    EXPECT_EQ(switch_level(*lf, 1, 0, &why), 0);
    EXPECT_EQ(why.what, "nodir/level000.sav: creating the temporary file: No such file or directory");
    // Level 42 could be entered, since the argument 1 allows an empty level, but level 0's swap
    // file still cannot be written. The zero tag checked below shows that no entry was set up for
    // it.
    EXPECT_EQ(switch_level(*lf, 42, 1), 0);
    // With the argument 0 an empty level is refused. The reason given is the empty level and not
    // the swap file, so the target is checked before the current level is written out, and the
    // same holds for the number 100.
    EXPECT_EQ(switch_level(*lf, 43, 0, &why), 0);
    EXPECT_EQ(why.what, "velkrin.rtl: switching to level 43: the level is empty");
    EXPECT_EQ(switch_level(*lf, 100, 1, &why), 0);
    EXPECT_EQ(why.what, "velkrin.rtl: switching to level 100: there is no such level");
    EXPECT_EQ(lf->current_level, 0u);
    EXPECT_EQ(lf->planes[0].cells[9], 99);
    EXPECT_EQ(lf->planes[0].cells[10], 1);
    EXPECT_EQ(lf->level_state[0].modified, 1u);
    // No name may be noted for a swap file that was not written, or a later save would look for it
    // instead of taking level 0 from memory.
    EXPECT_EQ(lf->level_state[0].swap_name, "");
    EXPECT_EQ(lf->directory[42].rlew_tag, 0u);
    // The changes are still saved from memory.
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    work_path = "./";
    auto back = open_level_file("velkrin.rtl");
    ASSERT_EQ(switch_level(*back, 0, 0), 1);
    EXPECT_EQ(back->planes[0].cells[9], 99);
}

// A level file whose level 1 is damaged in the way `damage` says.
struct Damage {
    const char* what;
    void (*apply)(Bytes& file);
};

// In a directory entry the offset of plane p is at byte 16 + 4p and its length at 28 + 4p, so 24
// is plane 2's offset and 32 plane 1's length. The last case matters for the arithmetic: an offset
// plus 0xffffffff wraps in 32 bits to one less than the offset, which would seem to lie inside the
// file.
const Damage damages[] = {
    {"truncated in the last plane", [](Bytes& f) { f.resize(get32(f, entry_at(1, 24)) + 2); }},
    {"offset past the end", [](Bytes& f) { set32(f, entry_at(1, 20), uint32_t(f.size()) + 10); }},
    {"offset near 4 GB", [](Bytes& f) { set32(f, entry_at(1, 16), 0xfffffff0u); }},
    {"length past the end", [](Bytes& f) { set32(f, entry_at(1, 32), 0xffffffffu); }},
};

TEST_F(LevelFaultTest, UnreadableLevelKeepsThePreviousOne) {
    for (const Damage& d : damages) {
        Bytes file = two_levels();
        d.apply(file);
        write_bytes("bad.rtl", file);
        // The open refuses such a file whole; beneath it the store copes with it alone.
        auto lf = open_level_file("bad.rtl", nullptr, 0);
        ASSERT_EQ(lf->is_open, 1u) << d.what;
        ASSERT_EQ(switch_level(*lf, 0, 0), 1) << d.what;
        // Marks the level in memory, to show that the failed switch puts back or never touches
        // what was there.
        lf->planes[2].cells[1] = 55;
        mark_modified(*lf);
        Failure why;
        EXPECT_EQ(switch_level(*lf, 1, 0, &why), 0) << d.what;
        // Just the start of the message is compared, as the damage sits in a different plane from
        // case to case.
        EXPECT_EQ(why.what.rfind("bad.rtl: reading level 1: plane ", 0), 0u) << why.what;
        EXPECT_EQ(lf->current_level, 0u) << d.what;
        EXPECT_EQ(lf->planes[2].cells[1], 55) << d.what;
        EXPECT_EQ(lf->planes[0].cells[0], 1) << d.what;
        // The counts must describe level 0 as well: planes kept with the counts of a half-read
        // level would disagree.
        EXPECT_EQ(lf->map_counts[1], 16384) << d.what;
        MapPlane planes[3];
        LevelReadReport report;
        // Reads into planes of the caller, apart from the image, and names the plane that failed
        // in the report.
        EXPECT_EQ(load_level_planes(*lf, 1, planes, &report), 0) << d.what;
        EXPECT_FALSE(report.error.empty()) << d.what;
        EXPECT_GE(report.plane, 0) << d.what;
        // The damaged level cannot be copied: the save fails and the old file stays.
        EXPECT_EQ(save_level_file(*lf, "bad.rtl", &why), 0) << d.what;
        EXPECT_EQ(why.what.rfind("bad.rtl: reading ", 0), 0u) << why.what;
        EXPECT_EQ(read_bytes("bad.rtl"), file) << d.what;
        EXPECT_FALSE(exists("bad.bak")) << d.what;
        EXPECT_EQ(lf->level_state[0].modified, 1u) << d.what;
    }
}

TEST_F(LevelFaultTest, APlaneLongerThanAnyStreamIsRefusedBeforeItIsRead) {
    // The file really holds the bytes the length names; no plane's data can be that long.
    Bytes file = two_levels();
    const uint32_t offset = uint32_t(file.size());
    // The appended bytes make 150000 fit inside the file, so a test against the file size alone
    // would let the length pass.
    file.resize(file.size() + 200000, 0);
    set32(file, entry_at(1, 16), offset);
    set32(file, entry_at(1, 28), 150000);
    write_bytes("long.rtl", file);
    auto lf = open_level_file("long.rtl", nullptr, 0);
    ASSERT_EQ(lf->is_open, 1u);
    Failure why;
    EXPECT_EQ(switch_level(*lf, 1, 0, &why), 0);
    // The bound is a run of three 16-bit words for each cell: 16384 * 6 = 98304 bytes.
    EXPECT_NE(why.what.find("length 150000 is longer than a plane's data can be (98304 bytes)"),
              std::string::npos)
        << why.what;
    EXPECT_EQ(lf->current_level, 0u);
}

TEST_F(LevelFaultTest, OversizedStreamIsCutAtThePlane) {
    FixtureLevel a{0, "big", T, 0, 0, {}};
    // Two runs of 65535 cells and two single codes. The first run alone covers the 16384 cells of
    // the plane, so the last cell is 3, and the 4, 5 and 6 fall beyond the end and must not be
    // stored.
    a.streams[0] = {T, 0xffff, 3, T, 0xffff, 4, 5, 6};
    a.streams[1] = {1, 2, T};  // a cut-off triple at the end
    a.streams[2] = {};
    write_bytes("big.rtl", build_level_file({a}));
    auto lf = open_level_file("big.rtl");
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    EXPECT_EQ(lf->planes[0].cells[16383], 3);
    EXPECT_EQ(lf->planes[1].cells[1], 2);
    // The lone tag has neither count nor value, so it yields no cell and is not stored as a code
    // either.
    EXPECT_EQ(lf->planes[1].cells[2], 0);
    EXPECT_EQ(lf->planes[2].cells[0], 0);
    MapPlane planes[3];
    LevelReadReport report;
    ASSERT_EQ(load_level_planes(*lf, 0, planes, &report), 1);
    // The report counts the cells the stream describes, not those stored: 2 * 65535 + 2 = 131072,
    // eight times what the plane holds. That is how a caller can tell an oversized stream from a
    // fitting one.
    EXPECT_EQ(report.cells[0], 2u * 0xffff + 2);
    EXPECT_EQ(report.cells[1], 2u);
    EXPECT_EQ(report.cells[2], 0u);
}

TEST_F(LevelFaultTest, DamagedSingleLevelFiles) {
    auto lf = open_changed("velkrin.rtl", two_levels());
    ASSERT_EQ(write_level_file(*lf, "good.lvl", 1), 1);
    const Bytes good = read_bytes("good.lvl");
    // Cuts of a good file at different depths. The header is 64 bytes long, so 63 ends inside it
    // and 64 leaves it whole with no plane data behind it.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"short header", Bytes(good.begin(), good.begin() + 63)},
        {"header only", Bytes(good.begin(), good.begin() + 64)},
        {"cut in plane 2", Bytes(good.begin(), good.begin() + 64 + 6 + 6 + 2)},
    };
    for (const Case& c : cases) {
        write_bytes("bad.lvl", c.bytes);
        Failure why;
        EXPECT_EQ(read_level_file(*lf, "bad.lvl", 1, &why), 0) << c.what;
        EXPECT_EQ(why.what.rfind("bad.lvl: reading ", 0), 0u) << why.what;
        // The 99 is an unsaved change in the current level, which a failed read must not overwrite
        // with the planes it got so far.
        EXPECT_EQ(lf->planes[0].cells[9], 99) << c.what;
    }
    Bytes far = good;
    // A single-level file starts with its header, so plane 0's offset is at byte 16 of the file,
    // the same place as in a directory entry.
    set32(far, 16, 0xffffff00u);
    write_bytes("bad.lvl", far);
    EXPECT_EQ(read_level_file(*lf, "bad.lvl", 1), 0);
    // The same damage in a swap file refuses the way back to that level.
    ASSERT_EQ(switch_level(*lf, 1, 0), 1);
    // Swap files are read as single-level files are, so the damaged bytes can stand in for level
    // 0's.
    write_bytes("level000.sav", far);
    EXPECT_EQ(switch_level(*lf, 0, 0), 0);
    EXPECT_EQ(lf->current_level, 1u);
    // Level 1 stays loaded, with its code 4 in plane 0, when level 0 cannot be brought back.
    EXPECT_EQ(lf->planes[0].cells[0], 4);
}

TEST_F(LevelFaultTest, SameFileUnderAnotherName) {
    const Bytes original = two_levels();
    write_bytes("velkrin.rtl", original);
    std::filesystem::create_symlink("velkrin.rtl", "alias.rtl");
    struct Case {
        const char* name;
        const char* backup;
    } cases[] = {{"alias.rtl", "alias.bak"}, {"./velkrin.rtl", "./velkrin.bak"}, {"hard.rtl", "hard.bak"}};
    // Raised for each case, so a value read back can only come from that case's save and not from
    // an earlier one to the same file.
    uint16_t mark = 200;
    for (const Case& c : cases) {
        // Made here: each save gives velkrin.rtl a new file, which a hard link made
        // earlier would not follow.
        if (std::string(c.name) == "hard.rtl") std::filesystem::create_hard_link("velkrin.rtl", "hard.rtl");
        // Read through the name that is saved to, since the backup must hold what that name gave
        // before the save. The backup is named after the name given, so saving to alias.rtl makes
        // alias.bak and not velkrin.bak.
        const Bytes before = read_bytes(c.name);
        auto lf = open_level_file("velkrin.rtl");
        ASSERT_EQ(switch_level(*lf, 1, 0), 1) << c.name;
        lf->planes[1].cells[3] = ++mark;
        mark_modified(*lf);
        ASSERT_EQ(save_level_file(*lf, c.name), 1) << c.name;
        EXPECT_EQ(read_bytes(c.backup), before) << c.name;
        EXPECT_EQ(lf->file_name, c.name);
        auto back = open_level_file(c.name);
        ASSERT_EQ(switch_level(*back, 1, 0), 1) << c.name;
        EXPECT_EQ(back->planes[1].cells[3], mark) << c.name;
        // The neighbouring cell keeps level 1's code 5, so the rest of the plane came through with
        // the one changed cell.
        EXPECT_EQ(back->planes[1].cells[4], 5) << c.name;
    }
    // The link is still a link, to the file that holds the saves.
    EXPECT_TRUE(std::filesystem::is_symlink("alias.rtl"));
    EXPECT_EQ(read_bytes("alias.rtl"), read_bytes("velkrin.rtl"));
    EXPECT_EQ(stray_files(), 0);
}

// Swapping the extension for .bak gives the opened file its own name, so backup, source and target
// are one path. Level 1 is not loaded and must still be read from the old bytes during the save.
TEST_F(LevelFaultTest, OpenBackupSavesOverItself) {
    write_bytes("velkrin.bak", two_levels());
    auto lf = open_level_file("velkrin.bak");
    ASSERT_EQ(switch_level(*lf, 0, 0), 1);
    lf->planes[0].cells[0] = 1234;
    mark_modified(*lf);
    ASSERT_EQ(save_level_file(*lf, "velkrin.bak"), 1);
    auto back = open_level_file("velkrin.bak");
    // The unchanged level came through, so the input was not lost before it was read.
    ASSERT_EQ(switch_level(*back, 1, 0), 1);
    EXPECT_EQ(back->planes[2].cells[100], 6);
    ASSERT_EQ(switch_level(*back, 0, 0), 1);
    EXPECT_EQ(back->planes[0].cells[0], 1234);
}

TEST_F(LevelFaultTest, NamesThatAreNoFilesAreRefused) {
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    std::filesystem::create_directory("adir");
    auto lf = open_changed("velkrin.rtl", two_levels());
    // A name that made the editor wait for ever would be worse than one that fails;
    // the alarm ends the test program if it does.
    alarm(20);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"pipe", "pipe: opening: it is a named pipe, not a regular file"},
        {"adir", "adir: opening: it is a directory, not a file"},
        {"/dev/zero", "/dev/zero: opening: it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        // Emptied for the calls so that the names are used as given, the absolute /dev/zero among
        // them; both are set to the working directory again at the end of each round.
        game_path = export_path = "";
        Failure opened, read;
        auto other = open_level_file(c.name, &opened);
        EXPECT_EQ(other->is_open, 0u) << c.name;
        EXPECT_EQ(opened.what, c.why);
        // The import of a single level must refuse the same names for the same reasons as the open
        // does.
        EXPECT_EQ(read_level_file(*lf, c.name, 1, &read), 0) << c.name;
        EXPECT_EQ(read.what, c.why);
        game_path = export_path = "./";
    }
    // Cancels the pending alarm, which would otherwise end the program during a later test.
    alarm(0);
    EXPECT_EQ(lf->planes[0].cells[9], 99);
}

TEST_F(LevelFaultTest, SavedFileKeepsItsMode) {
    write_bytes("velkrin.rtl", two_levels());
    // Owner may read and write, group may read. A save puts a new file in place of the old one, so
    // this mode survives only if it is carried over to the new file.
    ASSERT_EQ(chmod("velkrin.rtl", 0640), 0);
    auto lf = open_level_file("velkrin.rtl");
    ASSERT_EQ(save_level_file(*lf, "velkrin.rtl"), 1);
    auto perms = std::filesystem::status("velkrin.rtl").permissions();
    // The mask leaves the permission bits alone, and the comparison is exact: a bit added for
    // others fails it as much as one lost.
    EXPECT_EQ(perms & std::filesystem::perms::mask, std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write |
                                                        std::filesystem::perms::group_read);
}

}  // namespace
