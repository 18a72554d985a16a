/*
 * Runs the levels tool as a separate process and compares its exit status and printed text with
 * what each test expects. The tests write a small level file built in memory, sometimes damaged
 * first, and pass its relative name, so the tool has to start in the same working directory. The
 * last test edits and saves the file through the level library and then has the tool read the
 * result.
 */
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level_fixture.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

ToolRun run_tool(const std::string& args)
{
    ToolRun r;
    // Only the program path is quoted; args goes to the shell as it is and is split into words
    // there. Errors are joined to the normal output so that one string holds both.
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

Bytes sample()
{
    // The middle stream spells two cells as literals, 2 + 16382 = 16384 cells in 5 words, so its
    // 10 bytes stand out in the listing from the 6 of a flat plane.
    FixtureLevel a{0, "Entry Hall", T, 0, 0, {flat_stream(T, 1), {5, 5, T, 16382, 0}, flat_stream(T, 0)}};
    FixtureLevel b{7, "Crypt\x01", T, 0, 0, {flat_stream(T, 2), flat_stream(T, 3), flat_stream(T, 4)}};
    return build_level_file({a, b});
}

using LevelsToolTest = LevelDirTest;

TEST_F(LevelsToolTest, ListShowsUsedSlots)
{
    write_bytes("v.rtl", sample());
    ToolRun r = run_tool("list v.rtl");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("   0  Entry Hall                     6     10      6\n"), std::string::npos) << r.out;
    // The control character at the end of the name has to be listed as a question mark.
    EXPECT_NE(r.out.find("   7  Crypt?                         6      6      6\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 used levels\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("   1  "), std::string::npos) << r.out;
}

TEST_F(LevelsToolTest, CheckPassesAGoodFile)
{
    write_bytes("v.rtl", sample());
    ToolRun r = run_tool("check v.rtl");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2 used levels, 0 cannot be read"), std::string::npos) << r.out;
}

TEST_F(LevelsToolTest, CheckReportsDamage)
{
    struct Case {
        const char* what;
        void (*damage)(Bytes&);
        int status;
        const char* expect;
    } cases[] = {
        {"offset past the end", [](Bytes& f) { set32(f, entry_at(7, 20), 100000); }, 1,
         "level   7 (Crypt?): cannot be read: plane 1: "},
        {"truncated", [](Bytes& f) { f.resize(f.size() - 3); }, 1, "level   7 (Crypt?): cannot be read: plane 2: "},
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
    // Opening a pipe for reading normally waits for a writer, and none exists here, so the tool
    // must refuse it before such an open or the test would hang.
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
    // A wrong command line gives 2, apart from the 1 of a file that cannot be read.
    EXPECT_EQ(run_tool("").status, 2);
    EXPECT_EQ(run_tool("show v.rtl").status, 2);
}

TEST_F(LevelsToolTest, SavedFilesCheckClean)
{
    write_bytes("v.rtl", sample());
    auto lf = open_level_file("v.rtl");
    ASSERT_EQ(switch_level(*lf, 7, 0), 1);
    // The tag as a cell value must be stored as a triple: plane 0 becomes two triples, 6 words,
    // listed below as 12 bytes.
    lf->planes[0].cells[0] = T;
    mark_modified(*lf);
    ASSERT_EQ(switch_level(*lf, 50, 1), 1);
    // Five zeros, the 9 and the remaining 16378 zeros make triple, literal, triple: 7 words,
    // listed below as 14 bytes.
    lf->planes[2].cells[5] = 9;
    mark_modified(*lf);
    ASSERT_EQ(save_level_file(*lf, "v.rtl"), 1);
    ToolRun r = run_tool("check v.rtl");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("3 used levels, 0 cannot be read"), std::string::npos) << r.out;
    ToolRun l = run_tool("list v.rtl");
    EXPECT_NE(l.out.find("  50  unused level  50               6      6     14\n"), std::string::npos) << l.out;
    EXPECT_NE(l.out.find("   7  Crypt?                        12      6      6\n"), std::string::npos) << l.out;
}

}  // namespace
