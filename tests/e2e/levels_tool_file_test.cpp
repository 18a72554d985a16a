// plandex-levels on level files made byte by byte in a scratch folder: its listing, the
// check of damaged files and of their contents against definitions written here, and files
// the level store saved. Its pictures and the demo data set are in levels_tool_test.cpp.
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/level_fixture.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun run_tool(const std::string& args) {
    ToolRun r;
    std::string cmd = std::string("'") + PLANDEX_LEVELS_TOOL + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const uint16_t T = 0x4344;

Bytes sample() {
    // Floor under the two crates: an object in a wall is a finding.
    FixtureLevel a{0, "Entry Hall", T, 0, 0, {flat_stream(T, 2), {5, 5, T, 16382, 0}, flat_stream(T, 0)}};
    FixtureLevel b{7, "Crypt\x01", T, 0, 0, {flat_stream(T, 2), flat_stream(T, 3), flat_stream(T, 4)}};
    return build_level_file({a, b});
}

// Definitions of the codes the tests use; "check" reads them from the current directory.
// Wall 1 a wall, 2 a floor, 3 a door, 4 a switch whose info value points at a cell, 5 no
// longer used; objects 1, 3 and 5 furniture, 2 a lever that points, 4 no longer used.
const char* const wall_definitions =
    "; walls\n"
    "1 1 10 0 10 0 0 0 WALL# MAPWALL MOD_UNUSED Wall\n"
    "2 1 20 0 20 0 0 0 FLOOR# MAPFLOOR MOD_UNUSED Floor\n"
    "3 c 30 0 30 0 0 0 DOOR$ MAPDOOR MOD_UNUSED Door\n"
    "4 14 40 0 40 0 0 0 SWITCH# MAPWALL MOD_POINTER Switch\n"
    "5 1 50 0 50 0 0 0 OLD# MAPUNUSED MOD_UNUSED Retired wall\n";
const char* const object_definitions_text =
    "1 3 10 0 10 0 0 0 TABLE% OBJSTATIC MOD_UNUSED Table\n"
    "2 3 20 0 20 0 0 0 LEVER% OBJSTATIC MOD_POINTER Lever\n"
    "3 3 30 0 30 0 0 0 BARREL% OBJSTATIC MOD_UNUSED Barrel\n"
    "4 3 40 0 40 0 0 0 OLD% OBJUNUSED MOD_UNUSED Retired object\n"
    "5 3 50 0 50 0 0 0 CRATE% OBJSTATIC MOD_UNUSED Crate\n";
const char* const info_definitions_text = "1 1 10 0 0 0 0 0 MARK? LHVINFODAT MOD_UNUSED Marker\n";

void write_text(const std::string& path, const std::string& text) {
    write_bytes(path, Bytes(text.begin(), text.end()));
}

class LevelsToolTest : public LevelDirTest {
protected:
    void SetUp() override {
        LevelDirTest::SetUp();
        write_text("mapdata.kvr", wall_definitions);
        write_text("objdata.kvr", object_definitions_text);
        write_text("infodata.kvr", info_definitions_text);
    }
};

TEST_F(LevelsToolTest, ListShowsUsedSlots) {
    write_bytes("v.rtl", sample());
    ToolRun r = run_tool("list v.rtl");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("   0  Entry Hall                     6     10      6\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("   7  Crypt?                         6      6      6\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 used levels\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("   1  "), std::string::npos) << r.out;
}

// Slots that cannot be read are marked, and the list ends with status 1, so that a file
// of garbage is not passed off as levels.
TEST_F(LevelsToolTest, ListMarksSlotsThatCannotBeRead) {
    Bytes f = sample();
    set32(f, entry_at(7, 20), 100000);
    write_bytes("v.rtl", f);
    ToolRun r = run_tool("list v.rtl");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("   7  Crypt?  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("      cannot be read: level 7 plane 1: data at 100000 "), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 used levels, 1 cannot be read\n"), std::string::npos) << r.out;
    std::string text;
    while (text.size() < 9000) text += "plain text, no level file\n";
    write_text("t.rtl", text);
    r = run_tool("list t.rtl");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("100 used levels, 100 cannot be read\n"), std::string::npos) << r.out;
}

TEST_F(LevelsToolTest, CheckPassesAGoodFile) {
    write_bytes("v.rtl", sample());
    ToolRun r = run_tool("check v.rtl");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2 used levels, 0 cannot be read, 0 findings\n"), std::string::npos) << r.out;
}

TEST_F(LevelsToolTest, CheckReportsDamage) {
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
        int status;
        const char* expect;
    } cases[] = {
        {"offset past the end", [](Bytes& f) { set32(f, entry_at(7, 20), 100000); }, 1,
         "level   7 (Crypt?): cannot be read: plane 1: "},
        {"truncated", [](Bytes& f) { f.resize(f.size() - 3); }, 1,
         "level   7 (Crypt?): cannot be read: plane 2: "},
        {"short stream", [](Bytes& f) { set32(f, entry_at(0, 28), 0); }, 0,
         "level   0 (Entry Hall): note: plane 0 describes 0 cells, not 16384"},
        {"directory cut short", [](Bytes& f) { f.resize(6000); }, 1,
         "plandex-levels: bad.rtl: reading the header and directory: the file holds only 6000 of "
         "their 6408 bytes\n"},
    };
    for (const Case& c : cases) {
        Bytes f = sample();
        c.damage(f);
        write_bytes("bad.rtl", f);
        ToolRun r = run_tool("check bad.rtl");
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.what << "\n" << r.out;
    }
    ASSERT_EQ(mkfifo("pipe.rtl", 0600), 0);
    const struct {
        const char* name;
        const char* says;
    } refused[] = {
        {"missing.rtl", "plandex-levels: missing.rtl: opening: No such file or directory\n"},
        {"pipe.rtl", "plandex-levels: pipe.rtl: opening: it is a named pipe, not a regular file\n"},
        {".", "plandex-levels: .: opening: it is a directory, not a file\n"},
    };
    for (const auto& c : refused) {
        ToolRun r = run_tool(std::string("check ") + c.name);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, c.says);
    }
    EXPECT_EQ(run_tool("").status, 2);
    EXPECT_EQ(run_tool("show v.rtl").status, 2);
}

TEST_F(LevelsToolTest, SavedFilesReadBackWhole) {
    write_bytes("v.rtl", sample());
    auto lf = open_level_file("v.rtl");
    ASSERT_EQ(switch_level(*lf, 7, 0), 1);
    lf->planes[0].cells[0] = T;
    mark_modified(*lf);
    ASSERT_EQ(switch_level(*lf, 50, 1), 1);
    lf->planes[2].cells[5] = 9;
    mark_modified(*lf);
    ASSERT_EQ(save_level_file(*lf, "v.rtl"), 1);
    // The cell that holds the compression's tag word comes back as written, a code the
    // definitions do not reach.
    ToolRun r = run_tool("check v.rtl");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(
        r.out,
        "level   7 (Crypt?): cell 0,0: wall code 0x4344 lies past the wall definitions (0x0000-0x01ff)\n"
        "3 used levels, 0 cannot be read, 1 finding\n");
    ToolRun l = run_tool("list v.rtl");
    EXPECT_NE(l.out.find("  50  unused level  50               6      6     14\n"), std::string::npos)
        << l.out;
    EXPECT_NE(l.out.find("   7  Crypt?                        12      6      6\n"), std::string::npos)
        << l.out;
}

}  // namespace

namespace {

void put(LevelFile& lf, int plane, int column, int row, uint16_t code) {
    lf.planes[plane].cells[row * MAP_SIDE + column] = code;
}

// Counts the lines of `out` equal to `line`.
int lines_equal(const std::string& out, const std::string& line) {
    int n = 0;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        n += out.compare(start, end - start, line) == 0;
        start = end + 1;
    }
    return n;
}

TEST_F(LevelsToolTest, CheckReportsEachContentFindingOnce) {
    // Level 0 holds one cell of every finding and, beside each, its sound counterpart;
    // level 1 is used and empty, level 2 is not used.
    auto lf = new_level_file("f.rtl");
    ASSERT_EQ(switch_level(*lf, 0, 1), 1);
    std::snprintf(level_name(*lf, 0), LEVEL_NAME_SIZE + 1, "Checks");
    put(*lf, 0, 1, 1, 5);       // wall with an unused definition
    put(*lf, 0, 2, 1, 0x200);   // wall past the table
    put(*lf, 0, 3, 1, 1);       // a wall in use
    put(*lf, 1, 4, 1, 4);       // object with an unused definition
    put(*lf, 1, 5, 1, 0x300);   // object past the table
    put(*lf, 1, 6, 1, 1);       // an object in use
    put(*lf, 2, 1, 3, 0xE265);  // exit to level 101
    put(*lf, 2, 2, 3, 0xE402);  // secret exit to level 2, not used
    put(*lf, 2, 3, 3, 0xE201);  // exit to level 1, used
    put(*lf, 2, 4, 3, 0xE400);  // secret exit to level 0, used
    put(*lf, 2, 5, 3, 0xE2FF);  // exit to the end of the episode
    put(*lf, 0, 1, 5, 4);       // switch pointing at column 128
    put(*lf, 2, 1, 5, 0x8005);
    put(*lf, 1, 2, 5, 2);  // lever pointing at row 128
    put(*lf, 2, 2, 5, 0x0580);
    put(*lf, 0, 3, 5, 4);  // switch pointing at the last cell, where a wall stands
    put(*lf, 2, 3, 5, 0x7F7F);
    put(*lf, 0, 127, 127, 1);
    put(*lf, 0, 4, 5, 1);  // a plain wall's info value is no pointer
    put(*lf, 2, 4, 5, 0xFFFF);
    // A door with a wall at its left only; doors between walls left and right or above
    // and below; a door at the map's edge with walls above and below.
    put(*lf, 0, 10, 10, 3);
    put(*lf, 0, 9, 10, 1);
    put(*lf, 0, 11, 11, 1);
    put(*lf, 0, 20, 10, 3);
    put(*lf, 0, 19, 10, 1);
    put(*lf, 0, 21, 10, 4);
    put(*lf, 0, 30, 10, 3);
    put(*lf, 0, 30, 9, 1);
    put(*lf, 0, 30, 11, 1);
    put(*lf, 0, 0, 20, 3);
    put(*lf, 0, 0, 19, 1);
    put(*lf, 0, 0, 21, 1);
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(switch_level(*lf, 1, 1), 1);
    ASSERT_EQ(mark_modified(*lf), 1);
    ASSERT_EQ(save_level_file(*lf, "f.rtl"), 1);

    ToolRun r = run_tool("check f.rtl");
    EXPECT_EQ(r.status, 1) << r.out;
    const char* const findings[] = {
        "level   0 (Checks): cell 1,1: wall code 0x0005 has an unused definition",
        "level   0 (Checks): cell 2,1: wall code 0x0200 lies past the wall definitions (0x0000-0x01ff)",
        "level   0 (Checks): cell 4,1: object code 0x0004 has an unused definition",
        "level   0 (Checks): cell 5,1: object code 0x0300 lies past the object definitions (0x0000-0x01ff)",
        "level   0 (Checks): cell 1,3: exit 0xe265 leads to level 101, above 99",
        "level   0 (Checks): cell 2,3: exit 0xe402 leads to level 2, which the file does not use",
        "level   0 (Checks): cell 1,5: pointer 0x8005 names column 128, row 5, outside 0..127",
        "level   0 (Checks): cell 2,5: pointer 0x0580 names column 5, row 128, outside 0..127",
        "level   0 (Checks): cell 10,10: door 0x0003 has walls neither left and right nor above and below",
    };
    for (const char* f : findings) EXPECT_EQ(lines_equal(r.out, f), 1) << f << "\n" << r.out;
    EXPECT_EQ(lines_equal(r.out, "2 used levels, 0 cannot be read, 9 findings"), 1) << r.out;
    // Nothing else: the findings and the summary line.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 10) << r.out;
}

TEST_F(LevelsToolTest, CheckNeedsTheDefinitionFiles) {
    write_bytes("v.rtl", sample());
    for (const char* file : {"mapdata.kvr", "objdata.kvr", "infodata.kvr"}) {
        const Bytes saved = read_bytes(file);
        std::remove(file);
        ToolRun r = run_tool("check v.rtl");
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_EQ(r.out, std::string("plandex-levels: ") + file + ": opening: No such file or directory\n");
        write_bytes(file, saved);
    }
    EXPECT_EQ(run_tool("check v.rtl").status, 0);
}

}  // namespace
