// plandex-levels export-text and import-text on the demo data set: the round trip through
// the text, one level moved by its text, refusals of damaged text and of a file another
// editor holds, each leaving the level file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "io/file_lock.h"
#include "leveltext/level_set.h"
#include "leveltext/level_text.h"

namespace {

using e2e::read_file;
using e2e::Workspace;

e2e::Run run_tool(const Workspace& ws, const std::vector<std::string>& args) {
    return e2e::run_in(PLANDEX_LEVELS_TOOL, ws.dir(), "", args);
}

std::unique_ptr<LevelSet> levels_of(const std::string& path) {
    auto set = std::make_unique<LevelSet>();
    Failure why;
    EXPECT_TRUE(read_level_set(path, *set, &why)) << why.what;
    return set;
}

bool same_planes(const LevelSet& a, int n, const LevelSet& b, int m) {
    if (!level_used(a, n) || !level_used(b, m)) return false;
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (std::size_t i = 0; i < PLANE_CELLS; ++i)
            if (a.levels[n].planes->planes[p].cells[i] != b.levels[m].planes->planes[p].cells[i])
                return false;
    return true;
}

TEST(LevelsText, ExportedAndImportedIntoANewFileEveryLevelIsAsBefore) {
    Workspace ws;
    e2e::Run r = run_tool(ws, {"export-text", "velkrin.rtl", "all.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_tool(ws, {"import-text", "copy.rtl", "all.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "all.txt: 7 levels imported into copy.rtl\n");
    EXPECT_FALSE(ws.exists("copy.bak"));
    auto demo = levels_of(ws.path("velkrin.rtl")), copy = levels_of(ws.path("copy.rtl"));
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_EQ(level_used(*demo, n), level_used(*copy, n));
        if (!level_used(*demo, n)) continue;
        EXPECT_TRUE(same_planes(*demo, n, *copy, n));
        EXPECT_EQ(std::string(demo->levels[n].header.name, LEVEL_NAME_SIZE),
                  std::string(copy->levels[n].header.name, LEVEL_NAME_SIZE));
    }
    // The same text again, to standard output (as git's textconv reads it).
    r = run_tool(ws, {"export-text", "copy.rtl", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file(ws.path("all.txt")));
}

TEST(LevelsText, OneLevelsTextGoesIntoAnotherSlotAndTheOldFileIsKept) {
    Workspace ws;
    const std::string before = read_file(ws.path("velkrin.rtl"));
    ASSERT_EQ(run_tool(ws, {"export-text", "velkrin.rtl", "zero.txt", "--level", "0"}).status, 0);
    const std::string text = read_file(ws.path("zero.txt"));
    EXPECT_NE(text.find("\nlevel 0 "), std::string::npos);
    EXPECT_EQ(text.find("\nlevel 1 "), std::string::npos);
    e2e::Run r = run_tool(ws, {"import-text", "velkrin.rtl", "zero.txt", "--level", "7"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "zero.txt: 1 level imported into velkrin.rtl, its old content in velkrin.bak\n");
    EXPECT_EQ(read_file(ws.path("velkrin.bak")), before);
    auto old = levels_of(ws.path("velkrin.bak")), now = levels_of(ws.path("velkrin.rtl"));
    EXPECT_TRUE(same_planes(*old, 0, *now, 7));
    EXPECT_STREQ(now->levels[7].header.name, old->levels[0].header.name);
    for (int n = 0; n < LEVEL_COUNT; ++n)
        if (n != 7)
            EXPECT_TRUE(level_used(*old, n) ? same_planes(*old, n, *now, n) : !level_used(*now, n)) << n;

    // A text of several levels names the one it gives.
    ASSERT_EQ(run_tool(ws, {"export-text", "velkrin.rtl", "all.txt"}).status, 0);
    r = run_tool(ws, {"import-text", "velkrin.rtl", "all.txt", "--level", "50"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        "plandex-levels: all.txt: holds no level 50 and not just one level; velkrin.rtl is unchanged\n");
}

TEST(LevelsText, DamagedTextOrALockedFileLeavesTheLevelFileAsItWas) {
    Workspace ws;
    const std::string before = read_file(ws.path("velkrin.rtl"));
    ASSERT_EQ(run_tool(ws, {"export-text", "velkrin.rtl", "all.txt"}).status, 0);
    std::string text = read_file(ws.path("all.txt"));
    // Row 2 of level 0's object plane, line 136, loses its last code.
    std::size_t at = 0;
    for (int line = 1; line < 136; ++line) at = text.find('\n', at) + 1;
    text.erase(text.find('\n', at) - 5, 5);
    ws.write("bad.txt", text);
    e2e::Run r = run_tool(ws, {"import-text", "velkrin.rtl", "bad.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "plandex-levels: bad.txt: line 136: row 2 of the object plane of level 0 holds 127 codes, not "
              "128; velkrin.rtl is unchanged\n");
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    EXPECT_FALSE(ws.exists("velkrin.bak"));

    FileLock lock;
    ASSERT_EQ(take_file_lock(ws.path("velkrin.rtl"), lock), 1);
    r = run_tool(ws, {"import-text", "velkrin.rtl", "all.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plandex-levels: velkrin.rtl: another editor has it open; nothing imported\n");
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    release_file_lock(lock);

    // A file that is no level file is not replaced by a whole text either.
    ws.write("notes.rtl", "shopping list\n");
    r = run_tool(ws, {"import-text", "notes.rtl", "all.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing imported"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(ws.path("notes.rtl")), "shopping list\n");
}

TEST(LevelsText, RefusedCommandLines) {
    Workspace ws;
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"export-text", "velkrin.rtl", "x.txt", "--level", "50"}, 1, "velkrin.rtl: level 50 is not used"},
        {{"export-text", "velkrin.rtl", "velkrin.rtl"}, 1, "is the level file itself, not written"},
        {{"export-text", "missing.rtl", "x.txt"}, 1, "missing.rtl"},
        {{"import-text", "velkrin.rtl", "missing.txt"}, 1, "missing.txt"},
        {{"export-text", "velkrin.rtl"}, 2, "usage:"},
        {{"export-text", "velkrin.rtl", "x.txt", "--level", "100"}, 2, "usage:"},
        {{"import-text", "velkrin.rtl", "x.txt", "--floor"}, 2, "usage:"},
    };
    const std::string before = read_file(ws.path("velkrin.rtl"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 1]);
        e2e::Run r = run_tool(ws, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    EXPECT_FALSE(ws.exists("x.txt"));
    e2e::Run help = run_tool(ws, {"--help"});
    EXPECT_NE(help.out.find("plandex-levels export-text FILE OUT.txt [--level N]"), std::string::npos);
    EXPECT_NE(help.out.find("plandex-levels import-text FILE IN.txt [--level N]"), std::string::npos);
}

}  // namespace
