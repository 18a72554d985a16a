// plandex-levels export-text and import-text on the demo data set: the round trip through
// the text, one level moved by its text, refusals of damaged text and of a file another
// editor holds, each leaving the level file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "io/file_lock.h"
#include "level/single_level.h"
#include "leveltext/level_set.h"
#include "leveltext/level_text.h"
#include "xvfb.h"

namespace {

using e2e::read_file;
using e2e::Workspace;

// The tool runs inside the workspace folder, so tests pass bare file names and the messages they
// compare carry those same names.
e2e::Run run_tool(const Workspace& ws, const std::vector<std::string>& args) {
    return e2e::run_in(PLANDEX_LEVELS_TOOL, ws.dir(), "", args);
}

// EXPECT is used here because ASSERT needs a void function. A failed read is reported with its
// reason, yet the set is still returned, so the checks that follow run on whatever it then holds.
std::unique_ptr<LevelSet> levels_of(const std::string& path) {
    auto set = std::make_unique<LevelSet>();
    Failure why;
    EXPECT_TRUE(read_level_set(path, *set, &why)) << why.what;
    return set;
}

// Compares the three kinds of codes cell by cell and stops at the first difference. Names and
// other header data are not looked at, and a slot that is unused on either side gives false, even
// when both are unused, so callers treat unused slots themselves.
bool same_planes(const LevelSet& a, int n, const LevelSet& b, int m) {
    // This must come first, since the loops below follow the planes pointers of both levels.
    if (!level_used(a, n) || !level_used(b, m)) return false;
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (std::size_t i = 0; i < PLANE_CELLS; ++i)
            if (a.levels[n].planes->planes[p].cells[i] != b.levels[m].planes->planes[p].cells[i])
                return false;
    return true;
}

// Exports all used levels of the demo file, imports them into a file that does not exist yet, and
// compares both files slot by slot.
TEST(LevelsText, ExportedAndImportedIntoANewFileEveryLevelIsAsBefore) {
    Workspace ws;
    e2e::Run r = run_tool(ws, {"export-text", "velkrin.rtl", "all.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_tool(ws, {"import-text", "copy.rtl", "all.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "all.txt: 7 levels imported into copy.rtl\n");
    // The target was new, so there was no old content to keep.
    EXPECT_FALSE(ws.exists("copy.bak"));
    auto demo = levels_of(ws.path("velkrin.rtl")), copy = levels_of(ws.path("copy.rtl"));
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        // ASSERT stops at a slot used in one file alone, so the test of the demo's slot in the
        // next line speaks for the copy's slot too.
        ASSERT_EQ(level_used(*demo, n), level_used(*copy, n));
        if (!level_used(*demo, n)) continue;
        EXPECT_TRUE(same_planes(*demo, n, *copy, n));
        // The whole name field is compared, so bytes after a terminating zero have to survive the
        // round trip as well.
        EXPECT_EQ(std::string(demo->levels[n].header.name, LEVEL_NAME_SIZE),
                  std::string(copy->levels[n].header.name, LEVEL_NAME_SIZE));
    }
    // The same text again, to standard output (as git's textconv reads it).
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export-text", "copy.rtl", "-"}, {"export-text", "copy.rtl"}}) {
        // A dash and a left out file name both mean standard output. The text comes from copy.rtl
        // but must equal the one made from velkrin.rtl, so it may not depend on the name of the
        // level file.
        r = run_tool(ws, args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, read_file(ws.path("all.txt")));
    }
}

// Moves level 0 into slot 7 by way of its text, then checks the backup, the moved level and each
// slot that was not addressed.
TEST(LevelsText, OneLevelsTextGoesIntoAnotherSlotAndTheOldFileIsKept) {
    Workspace ws;
    const std::string before = read_file(ws.path("velkrin.rtl"));
    ASSERT_EQ(run_tool(ws, {"export-text", "velkrin.rtl", "zero.txt", "--level", "0"}).status, 0);
    const std::string text = read_file(ws.path("zero.txt"));
    // The newline before and the space after the number pin the search to a level's heading line;
    // without that space "level 1" would also match "level 10".
    EXPECT_NE(text.find("\nlevel 0 "), std::string::npos);
    EXPECT_EQ(text.find("\nlevel 1 "), std::string::npos);
    // The text holds just one level, so --level names the slot it goes into and not the number in
    // the text: level 0 lands in slot 7.
    e2e::Run r = run_tool(ws, {"import-text", "velkrin.rtl", "zero.txt", "--level", "7"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "zero.txt: 1 level imported into velkrin.rtl, its old content in velkrin.bak\n");
    // The backup is compared as bytes, which also lets the checks below use it as the file's old
    // state.
    EXPECT_EQ(read_file(ws.path("velkrin.bak")), before);
    auto old = levels_of(ws.path("velkrin.bak")), now = levels_of(ws.path("velkrin.rtl"));
    EXPECT_TRUE(same_planes(*old, 0, *now, 7));
    EXPECT_STREQ(now->levels[7].header.name, old->levels[0].header.name);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (n == 7) continue;
        // A slot used before must hold the same planes, and one unused before must still be
        // unused. The second case needs its own test because same_planes is false for two unused
        // slots.
        EXPECT_TRUE(level_used(*old, n) ? same_planes(*old, n, *now, n) : !level_used(*now, n)) << n;
    }

    // A text of several levels names the one it gives.
    ASSERT_EQ(run_tool(ws, {"export-text", "velkrin.rtl", "all.txt"}).status, 0);
    // The text now holds eight levels, 0 to 5, 7 and 10. With several levels --level has to pick
    // one that the text holds, and 50 is not among them.
    r = run_tool(ws, {"import-text", "velkrin.rtl", "all.txt", "--level", "50"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.err,
        "plandex-levels: all.txt: holds no level 50 and not just one level; velkrin.rtl is unchanged\n");
}

// Three kinds of refusal in turn: a text with a short row, a target that is locked, and a target
// that is not a level file. The bytes of the target are compared after each.
TEST(LevelsText, DamagedTextOrALockedFileLeavesTheLevelFileAsItWas) {
    Workspace ws;
    const std::string before = read_file(ws.path("velkrin.rtl"));
    ASSERT_EQ(run_tool(ws, {"export-text", "velkrin.rtl", "all.txt"}).status, 0);
    std::string text = read_file(ws.path("all.txt"));
    // Row 2 of level 0's object plane, line 136, loses its last code.
    std::size_t at = 0;
    for (int line = 1; line < 136; ++line) at = text.find('\n', at) + 1;
    // The last five characters before the newline are one code and its separator, which takes the
    // row from 128 codes to 127 and keeps the number of lines.
    text.erase(text.find('\n', at) - 5, 5);
    ws.write("bad.txt", text);
    e2e::Run r = run_tool(ws, {"import-text", "velkrin.rtl", "bad.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "plandex-levels: bad.txt: line 136: row 2 of the object plane of level 0 holds 127 codes, not "
              "128; velkrin.rtl is unchanged\n");
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    // A missing backup shows that the text is refused before anything is done to the old file.
    EXPECT_FALSE(ws.exists("velkrin.bak"));

    // A file an editor holds, as the editor locks it, is written by neither import-text nor
    // merge, by its name or another (a hard link), and no backup is made.
    std::filesystem::create_hard_link(ws.path("velkrin.rtl"), ws.path("second.rtl"));
    FileLock lock;
    // The test process plays the editor and must hold this lock until both names have been tried,
    // as the tool runs as a separate process meanwhile. A result of 1 means the lock was taken.
    ASSERT_EQ(take_file_lock(ws.path("velkrin.rtl"), lock, nullptr, LockReach::NAME_AND_FILE), 1);
    for (const char* name : {"velkrin.rtl", "second.rtl"}) {
        SCOPED_TRACE(name);
        const std::string held =
            "plandex-levels: " + std::string(name) + ": another editor has it open, nothing written\n";
        // all.txt is the undamaged export, so the lock is the one reason left for a refusal.
        r = run_tool(ws, {"import-text", name, "all.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, held);
        // All three inputs are the same level file, so there is nothing to conflict and the
        // output's lock alone can stop the merge. It reports this with status 2, where import-text
        // uses 1.
        r = run_tool(ws, {"merge", "velkrin.rtl", "velkrin.rtl", "velkrin.rtl", "-o", name});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, held);
        // Both names lead to the same file, so reading it by one of them covers a write through
        // either.
        EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
        EXPECT_FALSE(ws.exists("velkrin.bak"));
        // A backup would be named after the file name given, so both possible names are looked
        // for.
        EXPECT_FALSE(ws.exists("second.bak"));
    }
    release_file_lock(lock);

    // A file that is no level file is not replaced by a whole text either.
    ws.write("notes.rtl", "shopping list\n");
    // The text is good and the lock is gone; what is refused here is the target, whose content
    // would be lost if import-text took it for an empty level file.
    r = run_tool(ws, {"import-text", "notes.rtl", "all.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("nothing imported"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(ws.path("notes.rtl")), "shopping list\n");
}

// Status 1 stands for a well-formed command that its files do not allow, status 2 for a command
// line that is itself wrong and is answered with the usage.
TEST(LevelsText, RefusedCommandLines) {
    Workspace ws;
    // `err` is a part of the expected message, not the whole. Level 50 is a valid number for an
    // unused slot and gives 1, while 100 is past the last slot, 99, and gives 2.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } cases[] = {
        {{"export-text", "velkrin.rtl", "x.txt", "--level", "50"}, 1, "velkrin.rtl: level 50 is not used"},
        {{"export-text", "velkrin.rtl", "velkrin.rtl"}, 1, "is the level file itself, not written"},
        {{"export-text", "missing.rtl", "x.txt"}, 1, "missing.rtl"},
        {{"import-text", "velkrin.rtl", "missing.txt"}, 1, "missing.txt"},
        {{"import-text", "velkrin.rtl"}, 2, "usage:"},
        {{"export-text", "velkrin.rtl", "x.txt", "--level", "100"}, 2, "usage:"},
        {{"import-text", "velkrin.rtl", "x.txt", "--floor"}, 2, "usage:"},
    };
    const std::string before = read_file(ws.path("velkrin.rtl"));
    for (const auto& c : cases) {
        // The first and last argument are enough to tell the cases apart, such as "export-text
        // 100".
        SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 1]);
        e2e::Run r = run_tool(ws, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_EQ(read_file(ws.path("velkrin.rtl")), before);
    // Three cases name x.txt as their output, and none of them may leave even an empty file
    // behind.
    EXPECT_FALSE(ws.exists("x.txt"));
    e2e::Run help = run_tool(ws, {"--help"});
    EXPECT_NE(help.out.find("plandex-levels export-text FILE [OUT.txt] [--level N]"), std::string::npos);
    EXPECT_NE(help.out.find("plandex-levels import-text FILE IN.txt [--level N]"), std::string::npos);
}

}  // namespace

namespace {

// A picture's pixel at (x, y) as 0xRRGGBB.
uint32_t pixel(const e2e::RgbShot& picture, int x, int y) {
    // The shot keeps one number per pixel, row after row: in a picture 641 wide, (2, 1) is element
    // 643. The row is widened before it is multiplied.
    return picture.rgb[std::size_t(y) * picture.width + x];
}

// The demo file with cells of levels 0 (outside its rooms) and 3 changed and level 5 renamed, as changed.rtl.
void write_changed_demo(const Workspace& ws) {
    auto set = levels_of(ws.path("velkrin.rtl"));
    uint16_t* wall0 = set->levels[0].planes->planes[0].cells;
    // Ten neighbouring cells get one value, indexes 1340 to 1349 with 128 cells to a row, so that
    // diff can report them as a single run.
    for (int c = 60; c < 70; ++c) wall0[10 * MAP_SIDE + c] = 0x7777;
    // Flipping bits changes the cell whatever it held, which a fixed value would not ensure. The
    // new code is therefore not known here, and the diff test checks the report's line just up to
    // the position.
    set->levels[3].planes->planes[1].cells[5 * MAP_SIDE + 6] ^= 0x00ff;
    // The new name and its terminating zero overwrite the start of the field, and what followed of
    // the longer old name stays behind the zero.
    std::strcpy(set->levels[5].header.name, "Renamed");
    Failure why;
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on
    // without a good changed.rtl.
    ASSERT_TRUE(write_level_set(*set, ws.path("changed.rtl"), 0, &why)) << why.what;
}

// With two files diff answers 0 for the same levels, 1 for differences and 2 for trouble. In the
// form git calls, differences have to give 0.
TEST(LevelsDiff, StatusReportAndGitsSevenArguments) {
    Workspace ws;
    write_changed_demo(ws);
    e2e::Run r = run_tool(ws, {"diff", "velkrin.rtl", "velkrin.rtl"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "the files hold the same levels\n");
    r = run_tool(ws, {"diff", "velkrin.rtl", "changed.rtl"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("level 0 \"The Gatehouse\": wall columns 60-69 row 10: 0001 -> 7777 (10 cells)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("level 3 \"Armoury\": object column 6 row 5: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("level 5 \"Renamed\": name \"Warden's Tower"), std::string::npos) << r.out;
    // Ten wall cells and one object cell make 11. The renamed level has no changed cell but still
    // counts as one of the three levels.
    EXPECT_NE(r.out.find("3 levels differ, 11 cells, 1 name\n"), std::string::npos) << r.out;

    // Git passes the path, then file, hash and mode of the old side, then the same of the new
    // side. The path is used for the heading, while the files read are the second and fifth
    // arguments.
    r = run_tool(
        ws, {"diff", "levels/velkrin.rtl", "velkrin.rtl", "0123", "100644", "changed.rtl", "4567", "100644"});
    EXPECT_EQ(r.status, 0) << "git takes any other status for the diff's failure";
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // output begins with the text.
    EXPECT_EQ(r.out.rfind("diff --plandex a/levels/velkrin.rtl b/levels/velkrin.rtl\nlevel 0 ", 0), 0u)
        << r.out;
    // Git gives /dev/null as the old side of an added file. It counts as a file without levels, so
    // all seven demo levels became used.
    r = run_tool(ws, {"diff", "new.rtl", "/dev/null", ".", ".", "velkrin.rtl", "89ab", "100644"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(
        r.out.find("level 10 \"Bonus: Roof Garden\": became used\n7 levels differ, 7 levels became used\n"),
        std::string::npos)
        << r.out;

    // An empty file, git's base of a file added on both sides, holds no levels.
    ws.write("empty.rtl", "");
    r = run_tool(ws, {"diff", "empty.rtl", "velkrin.rtl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\n7 levels differ, 7 levels became used\n"), std::string::npos) << r.out;
    // The order is base, ours, theirs. Both sides added the same levels to an empty base, so there
    // is no conflict, and nothing had to be taken from theirs.
    r = run_tool(ws, {"merge", "empty.rtl", "velkrin.rtl", "velkrin.rtl", "-o", "both.rtl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "merged without conflicts, 0 levels took changes of theirs\n");
    EXPECT_EQ(run_tool(ws, {"diff", "both.rtl", "velkrin.rtl"}).status, 0);
    EXPECT_FALSE(ws.exists("both.bak"));
    // A file replaced by the merge keeps its backup, but for OURS itself (git's %A).
    ASSERT_EQ(run_tool(ws, {"merge", "velkrin.rtl", "velkrin.rtl", "changed.rtl", "-o", "both.rtl"}).status,
              0);
    // The file replaced was the result of the merge before, so this also shows that result to be
    // velkrin.rtl byte for byte.
    EXPECT_EQ(read_file(ws.path("both.bak")), read_file(ws.path("velkrin.rtl")));
    EXPECT_EQ(read_file(ws.path("both.rtl")), read_file(ws.path("changed.rtl")));
    // Ours and the output are the same file here. A new backup would hold the content of
    // changed.rtl, so finding velkrin.rtl's bytes in both.bak below proves that none was made.
    ASSERT_EQ(run_tool(ws, {"merge", "velkrin.rtl", "both.rtl", "velkrin.rtl", "-o", "both.rtl"}).status, 0);
    EXPECT_EQ(read_file(ws.path("both.bak")), read_file(ws.path("velkrin.rtl")));

    ws.write("notes.rtl", "not levels");
    r = run_tool(ws, {"diff", "velkrin.rtl", "notes.rtl"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("notes.rtl"), std::string::npos) << r.err;
    EXPECT_EQ(run_tool(ws, {"diff"}).status, 2);
    // git's one argument: a path it has not merged.
    r = run_tool(ws, {"diff", "levels/velkrin.rtl"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "diff --plandex levels/velkrin.rtl: not merged yet\n");
    EXPECT_EQ(run_tool(ws, {"diff", "a", "b", "c"}).status, 2);
}

// Draws the three differing levels under one another and compares each with its own render. Pixels
// on the frames must share one colour, and the rest must be the same as in the render.
TEST(LevelsDiff, ThePictureIsTheLevelsThatDifferWithTheirChangedCellsFramed) {
    Workspace ws;
    write_changed_demo(ws);
    e2e::Run r = run_tool(ws, {"diff", "velkrin.rtl", "changed.rtl", "--picture", "d.png"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("picture d.png: levels 0, 3, 5, from the top\n"), std::string::npos) << r.out;
    const e2e::RgbShot picture = e2e::read_png(ws.path("d.png"));
    // 128 cells of 5 pixels and a closing line give 641. Three such pictures with two gaps of 8
    // are 1939 pixels high.
    constexpr int side = 641, gap = 8;
    ASSERT_EQ(picture.width, side);
    ASSERT_EQ(picture.height, 3 * side + 2 * gap);
    // Each level is changed.rtl's as render draws it at cell size 5, but for the frames.
    const struct {
        // The tops come to 0, 649 and 1298. Level 0's cells are filled in from row10 below, and
        // level 5 differs in its name alone, so it has no frames.
        int level, top;
        std::vector<std::pair<int, int>> cells;
    } levels[] = {{0, 0, {}}, {3, side + gap, {{6, 5}}}, {5, 2 * (side + gap), {}}};
    std::vector<std::pair<int, int>> row10;
    for (int c = 60; c < 70; ++c) row10.push_back({c, 10});
    // Zero means that no frame pixel has been met yet. The value is kept across the levels, so the
    // frames of levels 0 and 3 must have the same colour.
    uint32_t frame = 0;
    for (const auto& l : levels) {
        SCOPED_TRACE("level " + std::to_string(l.level));
        const std::string png = "level" + std::to_string(l.level) + ".png";
        ASSERT_EQ(run_tool(ws, {"render", "changed.rtl", std::to_string(l.level), png, "--cell", "5"}).status,
                  0);
        const e2e::RgbShot level = e2e::read_png(ws.path(png));
        ASSERT_EQ(level.width, side);
        const auto& cells = l.level == 0 ? row10 : l.cells;
        // True on the outermost pixels of a changed cell's 5 by 5 square. Cell (6, 5) covers x 30
        // to 34 and y 25 to 29, and its inner 3 by 3 pixels do not belong to the frame.
        auto on_frame = [&](int x, int y) {
            for (const auto& [c, rw] : cells)
                if (x >= c * 5 && x < c * 5 + 5 && y >= rw * 5 && y < rw * 5 + 5 &&
                    (x % 5 == 0 || x % 5 == 4 || y % 5 == 0 || y % 5 == 4))
                    return true;
            return false;
        };
        int framed = 0, other = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const uint32_t got = pixel(picture, x, l.top + y);
                if (on_frame(x, y)) {
                    if (!frame) frame = got;
                    framed += got == frame;
                } else {
                    other += got != pixel(level, x, y);
                }
            }
        // The ring of a 5 by 5 square has 25 - 9 = 16 pixels: 160 for level 0, 16 for level 3 and
        // none for level 5.
        EXPECT_EQ(framed, int(cells.size()) * 16);
        EXPECT_EQ(other, 0);
    }
    // No picture for files that hold the same levels.
    r = run_tool(ws, {"diff", "velkrin.rtl", "velkrin.rtl", "--picture", "same.png"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(ws.exists("same.png"));
}

}  // namespace

namespace {

// The editor's Export and Import level of names ending in ".txt": the current level as
// the text form, the tool's own, and back into another level; damaged text refused with
// its line in the error box.
TEST(LevelsText, TheEditorExportsAndImportsALevelsText) {
    // The script runs to its end before any result is read, so each state of interest is exported
    // to a file of its own on the way.
    Workspace ws;
    ASSERT_EQ(run_tool(ws, {"export-text", "velkrin.rtl", "bad.txt", "--level", "2"}).status, 0);
    std::string bad = read_file(ws.path("bad.txt"));
    // The search includes the newline before the word, so one is added to leave it in place. Both
    // words have five letters, and the damage is a wrong heading on an otherwise whole text.
    bad.replace(bad.find("\nplane object\n") + 1, 5, "plain");
    ws.write("bad.txt", bad);
    e2e::LevelCommandScript script;
    script.export_as("level000.txt");
    // Goes to level 1, so that the text of level 0, exported just before, is later imported into
    // another level.
    script.key('g');
    script.answer("1");
    script.import("bad.txt");
    script.key(13);  // the error box
    // Saves level 1 right after the refused import and before the good one, which would hide any
    // change the refusal had made.
    script.export_as("refused.lvl");
    script.import("level000.txt");
    script.export_as("after.lvl");
    // Answering No keeps velkrin.rtl as it was on disk, and the comparisons below rely on it for
    // the original levels 0 and 1.
    script.text += "close\nkey 0x131\nkey 13\n";  // "Save Changes?" No
    // The variable makes the editor write its dialogs to standard error, where the text of the
    // error box is looked for.
    const e2e::Run r = ws.run(script.text, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find("dialog **** ERROR **** | Error Importing bad.txt | bad.txt: reading the text: line 133: "
                   "\"plane object\" was expected of level 2\n"),
        std::string::npos)
        << r.err;

    // The editor's text is the tool's.
    const e2e::Run tool = run_tool(ws, {"export-text", "velkrin.rtl", "--level", "0"});
    ASSERT_EQ(tool.status, 0);
    EXPECT_EQ(read_file(ws.path("level000.txt")), tool.out);
    // Level 1 took level 0's planes; the refused import left it as it was.
    const auto planes_of = [&](const std::string& lvl) {
        auto planes = std::make_unique<MapPlane[]>(PLANE_COUNT);
        LevelHeader h;
        // The result is 1 for a file read whole. The header is needed for the call and then
        // dropped, since just the planes are compared.
        EXPECT_EQ(read_single_level(ws.path(lvl), h, planes.get()), 1) << lvl;
        return planes;
    };
    auto demo = levels_of(ws.path("velkrin.rtl"));
    const auto same_as = [&](const MapPlane* planes, int n) {
        for (int p = 0; p < PLANE_COUNT; ++p)
            if (std::memcmp(planes[p].cells, demo->levels[n].planes->planes[p].cells,
                            sizeof planes[p].cells) != 0)
                return false;
        return true;
    };
    // The planes returned by planes_of live until this whole expression ends, so the bare pointer
    // stays valid during the comparison.
    EXPECT_TRUE(same_as(planes_of("refused.lvl").get(), 1));
    EXPECT_TRUE(same_as(planes_of("after.lvl").get(), 0));
}

}  // namespace
