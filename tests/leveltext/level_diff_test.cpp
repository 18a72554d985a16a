// The difference of two level files: what each kind of change reports (one cell, a run of
// a row, a renamed level, header fields, a level emptied, a level made or dropped), and
// the runs of a level cleared whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_set_fixture.h"
#include "leveltext/level_diff.h"

namespace {

using fixture::cell;

// Both sets start with the same two levels and just b is changed, so a report reads from a to b. A
// level's label takes its name from b, as the renamed level shows, and from a when b no longer
// uses the slot. Runs end with their row: (127, 0) and (0, 1) follow each other in the plane but
// give two lines.
TEST(LevelDiff, EachKindOfChangeReportsItsLines) {
    const struct {
        const char* what;
        std::function<void(LevelSet&)> change;
        const char* report;
    } cases[] = {
        {"nothing", [](LevelSet&) {}, "the files hold the same levels\n"},
        {"one cell", [](LevelSet& s) { cell(s, 3, 1, 40, 7) = 0x2a; },
         "level 3 \"Three\": object column 40 row 7: 0000 -> 002a\n1 level differs, 1 cell\n"},
        {"a run and a cell beside it with another code",
         [](LevelSet& s) {
             // Columns 10 to 20 share the change 0001 -> 0005 and make one run of 11; column 21
             // gets another code and starts a run of its own, so the total is 12.
             for (int c = 10; c <= 20; ++c) cell(s, 3, 0, c, 127) = 5;
             cell(s, 3, 0, 21, 127) = 6;
         },
         "level 3 \"Three\": wall columns 10-20 row 127: 0001 -> 0005 (11 cells)\n"
         "level 3 \"Three\": wall column 21 row 127: 0001 -> 0006\n1 level differs, 12 cells\n"},
        {"a run broken across two rows", [](LevelSet& s) { cell(s, 3, 2, 127, 0) = cell(s, 3, 2, 0, 1) = 9; },
         "level 3 \"Three\": info column 127 row 0: 0000 -> 0009\n"
         "level 3 \"Three\": info column 0 row 1: 0000 -> 0009\n1 level differs, 2 cells\n"},
        {"a renamed level", [](LevelSet& s) { fixture::set_name(s, 8, "Eight \"b\""); },
         "level 8 \"Eight \\\"b\\\"\": name \"Eight\" -> \"Eight \\\"b\\\"\"\n1 level differs, 1 name\n"},
        {"header fields",
         [](LevelSet& s) {
             // The report lists the tag before the crc though the crc is set first here. The
             // closing line gives no count of header fields.
             s.levels[8].header.crc = 0x1234;
             s.levels[8].header.rlew_tag = 0xabcd;
         },
         "level 8 \"Eight\": tag 00004344 -> 0000abcd\nlevel 8 \"Eight\": crc 00000000 -> 00001234\n"
         "1 level differs\n"},
        {"a level emptied (no longer used)", [](LevelSet& s) { drop_level(s, 8); },
         "level 8 \"Eight\": became unused\n1 level differs, 1 level became unused\n"},
        {"a level made", [](LevelSet& s) { fixture::flat_level(s, 99, "Last"); },
         "level 99 \"Last\": became used\n1 level differs, 1 level became used\n"},
        {"the file header", [](LevelSet& s) { s.file_header[7] = 1; },
         "file header 0000000000000000 -> 0000000000000001\nthe file headers differ\n"},
        {"two levels and the header",
         [](LevelSet& s) {
             // The expected text puts the file header first and then the levels by number,
             // whatever the order of the changes.
             cell(s, 3, 0, 0, 0) = 0;
             drop_level(s, 8);
             s.file_header[0] = 0xff;
         },
         "file header 0000000000000000 -> ff00000000000000\nlevel 3 \"Three\": wall column 0 row 0: 0001 -> "
         "0000\n"
         "level 8 \"Eight\": became unused\n"
         "2 levels differ, 1 cell, 1 level became unused, and the file headers\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSet a, b;
        for (LevelSet* s : {&a, &b}) {
            fixture::flat_level(*s, 3, "Three", 1, 0, 0);
            fixture::flat_level(*s, 8, "Eight", 2, 2, 2);
        }
        c.change(b);
        const FileDiff d = diff_level_sets(a, b);
        EXPECT_EQ(diff_report(d, a, b), c.report);
        // The unchanged case is known by its label "nothing", so renaming that label breaks this
        // check.
        EXPECT_EQ(d.same(), std::string(c.what) == "nothing");
    }
}

TEST(LevelDiff, ALevelClearedWholeIsARunPerRowOfEachPlaneThatChanged) {
    LevelSet a, b;
    fixture::flat_level(a, 0, "Full", 1, 2, 0);
    fixture::flat_level(b, 0, "Full", 0, 0, 0);
    const FileDiff d = diff_level_sets(a, b);
    ASSERT_EQ(d.levels.size(), 1u);
    // Walls go from 1 to 0 and objects from 2 to 0, while info holds 0 in both, so two planes of
    // 128 x 128 count: 32768 cells in 2 x 128 runs.
    EXPECT_EQ(d.levels[0].cells, 2 * PLANE_CELLS);
    ASSERT_EQ(d.levels[0].runs.size(), 2u * MAP_SIDE);
    // Runs go plane by plane and then by row, so the last is the bottom row of the objects.
    const CellRun& last = d.levels[0].runs.back();
    EXPECT_EQ(last.plane, 1);
    EXPECT_EQ(last.row, 127);
    EXPECT_EQ(last.columns, 128);
    EXPECT_EQ(run_place(last), "columns 0-127 row 127");
    const std::string report = diff_report(d, a, b);
    EXPECT_NE(report.find("level 0 \"Full\": object columns 0-127 row 127: 0002 -> 0000 (128 cells)\n"),
              std::string::npos);
    EXPECT_NE(report.find("1 level differs, 32768 cells\n"), std::string::npos);
}

TEST(LevelDiff, NamesShowUpToTheirEndButDifferByEveryByte) {
    LevelSet a, b;
    fixture::flat_level(a, 1, "Hall");
    fixture::flat_level(b, 1, "Hall");
    // The name as shown stops at the zero in byte 4, so the label stays "Hall". The comparison
    // covers the whole field, and the changed side prints the six zeros of bytes 4 to 9 as \x00
    // before the x, since otherwise both names would look the same.
    b.levels[1].header.name[10] = 'x';  // after the terminating zero
    const FileDiff d = diff_level_sets(a, b);
    EXPECT_EQ(diff_report(d, a, b),
              "level 1 \"Hall\": name \"Hall\" -> \"Hall\\x00\\x00\\x00\\x00\\x00\\x00x\"\n"
              "1 level differs, 1 name\n");
}

}  // namespace
