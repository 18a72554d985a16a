// plandex-levels as git's drivers, with git itself in a repository made here: two
// branches that edit different rooms of one level merge into a file holding both, the
// same cell changed two ways is a conflict git reports, and git diff and git log -p show
// the cells (external diff) and the rows (textconv) that changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "leveltext/level_set.h"

namespace {

using e2e::Workspace;

// These tests run real git commands on a small repository whose level files are handled by the
// plandex-levels tool. The fixture registers the tool as diff, text conversion and merge driver
// and commits the demo file. A test then edits level 0 through a LevelSet, lets git merge or show
// the change, and checks both what git printed and what the file in the working tree now holds.
const std::string tool = PLANDEX_LEVELS_TOOL;

// A repository "repo" in the workspace, holding the demo file as levels.rtl on branch
// main, with the lines docs/git.md gives.
class LevelsGit : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, so nothing below runs without git.
        if (!std::filesystem::exists(GIT_EXECUTABLE))
            GTEST_SKIP() << "git is not installed (scripts/setup --tests)";
        std::filesystem::create_directory(ws.path("repo"));
        // Naming the branch makes the later checkouts of main independent of git's default branch
        // name.
        ASSERT_EQ(git({"init", "-q", "-b", "main"}).status, 0);
        // The first entry spells out its type because a loop over a braced list cannot deduce it
        // from nested braces alone. Git hands driver commands to a shell, hence the quotes round
        // the tool. In the merge driver %O, %A and %B are the base, ours and theirs, and git takes
        // the result from %A.
        for (const std::vector<std::string>& setting :
             {std::vector<std::string>{"user.name", "Level Builder"},
              {"user.email", "builder@example.org"},
              {"diff.plandex.command", "'" + tool + "' diff"},
              {"diff.plandex.textconv", "'" + tool + "' export-text"},
              {"diff.plandex.xfuncname", "^((level|plane) .*)$"},
              {"merge.plandex.name", "plandex-levels merge"},
              {"merge.plandex.driver", "'" + tool + "' merge %O %A %B -o %A"}})
            ASSERT_EQ(git({"config", setting[0], setting[1]}).status, 0);
        // The attributes tie the file pattern to the drivers configured above; without them git
        // would treat the levels as plain binary files.
        ws.write("repo/.gitattributes", "*.rtl diff=plandex merge=plandex\n");
        std::filesystem::copy_file(ws.path("velkrin.rtl"), ws.path("repo/levels.rtl"));
        ASSERT_EQ(git({"add", ".gitattributes", "levels.rtl"}).status, 0);
        ASSERT_EQ(git({"commit", "-q", "-m", "The demo levels"}).status, 0);
    }

    e2e::Run git(std::vector<std::string> args) const {
        args.insert(args.begin(), {"-C", "repo"});
        // Nothing of the machine's or the user's git settings.
        return e2e::run_in(GIT_EXECUTABLE, ws.dir(), "", args,
                           {"HOME=" + ws.dir(), "GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=/dev/null",
                            "GIT_PAGER=cat", "PAGER=cat", "LC_ALL=C"});
    }

    // Reads the working tree's file, not a committed one. A failed read fails the test, but the
    // caller still gets a set and never a null pointer.
    std::unique_ptr<LevelSet> levels() const {
        auto set = std::make_unique<LevelSet>();
        Failure why;
        EXPECT_TRUE(read_level_set(ws.path("repo/levels.rtl"), *set, &why)) << why.what;
        return set;
    }

    // Sets the wall code of level 0's cells (first..last, row) and commits on the branch.
    void commit_cells(int first, int last, int row, uint16_t code, const std::string& message) {
        auto set = levels();
        // Cells are stored row by row: column 38 of row 50 is cell 50 * 128 + 38 = 6438.
        for (int c = first; c <= last; ++c) set->levels[0].planes->planes[0].cells[row * MAP_SIDE + c] = code;
        Failure why;
        // A fatal failure here leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(write_level_set(*set, ws.path("repo/levels.rtl"), 0, &why)) << why.what;
        ASSERT_EQ(git({"commit", "-q", "-a", "-m", message}).status, 0);
    }

    uint16_t wall(const LevelSet& set, int column, int row) const {
        return set.levels[0].planes->planes[0].cells[row * MAP_SIDE + column];
    }

    Workspace ws;
};

TEST_F(LevelsGit, TwoBranchesEditingDifferentRoomsMergeIntoAFileHoldingBoth) {
    // Both values are read before any edit, so the test can show later that the new codes really
    // differ from the old.
    const uint16_t before_west = wall(*levels(), 40, 50), before_east = wall(*levels(), 90, 60);
    ASSERT_EQ(git({"checkout", "-q", "-b", "east"}).status, 0);
    commit_cells(88, 92, 60, 0x0033, "East room");
    ASSERT_EQ(git({"checkout", "-q", "main"}).status, 0);
    // This commit makes the branches diverge. Without it git would simply fast-forward to east and
    // never call the merge driver.
    commit_cells(38, 42, 50, 0x0044, "West room");

    // No editor may open for the merge message, as nobody is there to close it.
    e2e::Run r = git({"merge", "--no-edit", "east"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("merged without conflicts, 1 level took changes of theirs"), std::string::npos)
        << r.out;
    // Empty output means that the merge is committed and that the driver left no stray files in
    // the repository.
    EXPECT_EQ(git({"status", "--porcelain"}).out, "");
    auto merged = levels();
    for (int c = 38; c <= 42; ++c) EXPECT_EQ(wall(*merged, c, 50), 0x0044) << c;
    for (int c = 88; c <= 92; ++c) EXPECT_EQ(wall(*merged, c, 60), 0x0033) << c;
    EXPECT_NE(before_west, 0x0044);
    EXPECT_NE(before_east, 0x0033);
    // Everything else is the demo's.
    auto demo = std::make_unique<LevelSet>();
    Failure why;
    // The comparison uses the workspace's own demo file, which the commits in repo/ do not touch.
    ASSERT_TRUE(read_level_set(ws.path("velkrin.rtl"), *demo, &why)) << why.what;
    int other = 0;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        ASSERT_EQ(level_used(*demo, n), level_used(*merged, n));
        // Both sets agree that the slot is unused, so there are no planes to compare.
        if (!level_used(*demo, n)) continue;
        for (int p = 0; p < PLANE_COUNT; ++p)
            for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
                // The reverse of the index above: cell 6438 gives column 38 and row 50.
                const int c = int(i % MAP_SIDE), row = int(i / MAP_SIDE);
                // Only the ten edited wall cells of level 0 are exempt; a difference in another
                // cell, plane or level is counted.
                const bool edited = n == 0 && p == 0 &&
                                    ((row == 50 && c >= 38 && c <= 42) || (row == 60 && c >= 88 && c <= 92));
                other += !edited && demo->levels[n].planes->planes[p].cells[i] !=
                                        merged->levels[n].planes->planes[p].cells[i];
            }
    }
    EXPECT_EQ(other, 0);
}

TEST_F(LevelsGit, TheSameCellChangedTwoWaysIsAConflictGitReports) {
    // The conflict message quotes the common ancestor's code, so it is read before either branch
    // changes the cell.
    const uint16_t base = wall(*levels(), 70, 70);
    ASSERT_EQ(git({"checkout", "-q", "-b", "other"}).status, 0);
    commit_cells(70, 70, 70, 0x0055, "Theirs");
    ASSERT_EQ(git({"checkout", "-q", "main"}).status, 0);
    commit_cells(70, 70, 70, 0x0066, "Ours");

    e2e::Run r = git({"merge", "--no-edit", "other"});
    EXPECT_NE(r.status, 0);
    char line[160];
    // Ours is main, the branch checked out during the merge, and theirs is the branch merged in.
    std::snprintf(
        line, sizeof line,
        "conflict: level 0 \"The Gatehouse\": wall column 70 row 70: base %04x, ours 0066, theirs 0055; "
        "ours kept\n",
        base);
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("CONFLICT (content): Merge conflict in levels.rtl"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Automatic merge failed"), std::string::npos) << r.out;
    // UU is git's mark for a path changed on both sides and still unresolved.
    EXPECT_EQ(git({"status", "--porcelain"}).out, "UU levels.rtl\n");
    // The file stays a readable level file with our code in the cell, since the driver writes no
    // conflict markers into it.
    EXPECT_EQ(wall(*levels(), 70, 70), 0x0066);
}

TEST_F(LevelsGit, GitDiffShowsTheChangedCellsAndGitLogTheRows) {
    auto set = levels();
    // The change stays uncommitted, because plain git diff compares the working tree with the
    // index. Columns 20 to 29 make the 10 cells reported below.
    for (int c = 20; c < 30; ++c) set->levels[0].planes->planes[0].cells[10 * MAP_SIDE + c] = 0x7777;
    Failure why;
    ASSERT_TRUE(write_level_set(*set, ws.path("repo/levels.rtl"), 0, &why)) << why.what;

    e2e::Run r = git({"diff"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole output is compared: with an external diff command git prints what the command
    // writes in place of its own patch.
    EXPECT_EQ(r.out,
              "diff --plandex a/levels.rtl b/levels.rtl\n"
              "level 0 \"The Gatehouse\": wall columns 20-29 row 10: 0001 -> 7777 (10 cells)\n"
              "1 level differs, 10 cells\n");
    EXPECT_EQ(r.out.find("Binary files"), std::string::npos);

    ASSERT_EQ(git({"commit", "-q", "-a", "-m", "A row"}).status, 0);
    // git log ignores external diff commands unless asked, so this flag decides between the tool's
    // cell report and the text form.
    r = git({"log", "-p", "--ext-diff", "-1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("level 0 \"The Gatehouse\": wall columns 20-29 row 10: 0001 -> 7777 (10 cells)\n"),
              std::string::npos)
        << r.out;
    // Without --ext-diff, git log -p shows the text form's rows, the level and plane in
    // the hunk's header.
    r = git({"log", "-p", "-1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Twenty unchanged codes fill columns 0 to 19, so the first 7777 stands in column 20. The plus
    // sign marks the row as the new version.
    const std::string row =
        "+0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 0001 "
        "0001 0001 0001 0001 7777 7777 ";
    EXPECT_NE(r.out.find(row), std::string::npos) << r.out.substr(0, 2000);
    // The text after @@ comes from the xfuncname pattern set in SetUp, which picks the nearest
    // level or plane line above the hunk.
    EXPECT_NE(r.out.find(" @@ plane wall\n"), std::string::npos) << r.out.substr(0, 2000);
}

}  // namespace
