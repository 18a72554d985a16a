// Recovery of unsaved work: a run that edits two levels is cut off before saving; the
// next run finds the journal and asks whether to bring the work back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "designed_texts.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/recovery_journal.h"

namespace {

using e2e::start_keys;

const std::vector<std::string> trace = {"PLANDEX_TRACE_DIALOGS=1"};

// Cells of the 640 x 480 map at cell size 3: cell (10, 10) of level 0 and (12, 12) of
// level 1 get the Edit tool's left code.
const char* const edit_two_levels =
    "key 101\n"           // the Edit tool
    "click left 80 62\n"  // level 0, cell (10, 10)
    "key 585\n"           // PgUp over the map: level 1 (level 0 goes to its swap file)
    "click left 86 68\n"  // level 1, cell (12, 12)
    "idle 2500\n";        // the idle save of level 1; then the script ends

struct Levels {
    MapPlane planes[LEVEL_COUNT][PLANE_COUNT];
    bool used[LEVEL_COUNT] = {};
};

using e2e::read_file;

std::unique_ptr<Levels> read_levels(const e2e::Workspace& ws, const std::string& name) {
    game_path = work_path = export_path = ws.dir() + "/";
    auto levels = std::make_unique<Levels>();
    auto lf = open_level_file(name);
    EXPECT_TRUE(lf && lf->is_open) << name;
    if (!lf || !lf->is_open) return levels;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        levels->used[n] = lf->directory[n].used != 0;
        if (levels->used[n]) {
            EXPECT_EQ(load_level_planes(*lf, n, levels->planes[n]), 1) << n;
        }
    }
    return levels;
}

// The cells in which level n of a and b differ.
int differences(const Levels& a, const Levels& b, int n) {
    int d = 0;
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (size_t i = 0; i < PLANE_CELLS; ++i) d += a.planes[n][p].cells[i] != b.planes[n][p].cells[i];
    return d;
}

void cut_off_after_two_edits(const e2e::Workspace& ws) {
    const e2e::Run r = ws.run(start_keys('1') + edit_two_levels, {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 3) << r.err;
    ASSERT_NE(r.err.find("event script ended"), std::string::npos);
    ASSERT_TRUE(ws.exists("plandex.jnl"));
    ASSERT_TRUE(ws.exists("level000.sav")) << "left changed";
    ASSERT_TRUE(ws.exists("level001.sav")) << "written when the editor was idle";
}

class Recovery : public ::testing::Test {
protected:
    void SetUp() override {
        ws.write("test.rtl", read_file(ws.path("velkrin.rtl")));
        original = read_file(ws.path("test.rtl"));
        before = read_levels(ws, "test.rtl");
    }
    void TearDown() override { game_path = work_path = export_path = "./"; }
    e2e::Workspace ws;
    std::string original;
    std::unique_ptr<Levels> before;
};

TEST_F(Recovery, YesBringsBothLevelsBackAndTheSaveKeepsThem) {
    cut_off_after_two_edits(ws);
    EXPECT_EQ(read_file(ws.path("test.rtl")), original) << "nothing was saved";
    const e2e::Run r = ws.run(start_keys('1') +
                                  "key 13\n"  // Yes, recover
                                  "key 19\n"  // Ctrl+S
                                  "key 13\n"  // "File test.rtl Saved"
                                  "close\nkey 13\n",
                              {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("dialog " TITLE_QUESTION " | " TEXT_RECOVER "\n"
                         "dialog " TITLE_MESSAGE " | File test.rtl Saved\n"
                         "dialog " TITLE_QUESTION " | " TEXT_REALLY_QUIT "\n") != std::string::npos,
              true)
        << r.err;
    auto after = read_levels(ws, "test.rtl");
    EXPECT_EQ(differences(*before, *after, 0), 1) << "the edit of level 0";
    EXPECT_NE(before->planes[0][0].cells[10 * 128 + 10], after->planes[0][0].cells[10 * 128 + 10]);
    EXPECT_EQ(differences(*before, *after, 1), 1) << "the edit of level 1";
    EXPECT_NE(before->planes[1][0].cells[12 * 128 + 12], after->planes[1][0].cells[12 * 128 + 12]);
    for (int n = 2; n < LEVEL_COUNT; ++n) {
        EXPECT_EQ(before->used[n], after->used[n]) << n;
        if (before->used[n]) {
            EXPECT_EQ(differences(*before, *after, n), 0) << n;
        }
    }
    EXPECT_FALSE(ws.exists("plandex.jnl")) << "the save took the journal away";
    // Nothing is offered again.
    const e2e::Run again = ws.run(start_keys('1') + "close\nkey 13\n", {"test.rtl"}, trace);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("Recover"), std::string::npos) << again.err;
}

TEST_F(Recovery, NoLeavesTheFileAsItWasAndTheSwapFilesWhereTheyAre) {
    cut_off_after_two_edits(ws);
    const std::string swap1 = read_file(ws.path("level001.sav"));
    const e2e::Run r = ws.run(start_keys('1') +
                                  "key 0x131\n"  // Alt+N: No
                                  "close\nkey 13\n",
                              {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(TEXT_RECOVER), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(TEXT_SAVE_CHANGES), std::string::npos)
        << "nothing came back, so nothing asks to be saved";
    EXPECT_EQ(read_file(ws.path("test.rtl")), original);
    EXPECT_FALSE(ws.exists("test.bak"));
    EXPECT_FALSE(ws.exists("plandex.jnl"));
    EXPECT_EQ(read_file(ws.path("level001.sav")), swap1) << "the swap files stay as they were";
    const e2e::Run again = ws.run(start_keys('1') + "close\nkey 13\n", {"test.rtl"}, trace);
    EXPECT_EQ(again.err.find("Recover"), std::string::npos) << again.err;
}

TEST_F(Recovery, CancelLeavesTheJournalForAnotherTime) {
    cut_off_after_two_edits(ws);
    const std::string journal = read_file(ws.path("plandex.jnl"));
    const e2e::Run r = ws.run(start_keys('1') + "key 27\nclose\nkey 13\n", {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find(TEXT_SAVE_CHANGES), std::string::npos) << r.err;
    EXPECT_EQ(read_file(ws.path("test.rtl")), original);
    EXPECT_EQ(read_file(ws.path("plandex.jnl")), journal) << "the quit leaves a journal it did not write";
    const e2e::Run again =
        ws.run(start_keys('1') + "key 13\nkey 19\nkey 13\nclose\nkey 13\n", {"test.rtl"}, trace);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find(TEXT_RECOVER), std::string::npos) << again.err;
    auto after = read_levels(ws, "test.rtl");
    EXPECT_EQ(differences(*before, *after, 0), 1);
    EXPECT_EQ(differences(*before, *after, 1), 1);
}

TEST_F(Recovery, AnUnreadableJournalOrSwapFileIsReportedAndTheEditorStarts) {
    ws.write("plandex.jnl", std::string("\x01\x02 not a journal\n", 17));
    e2e::Run r = ws.run(start_keys('1') + "key 13\nclose\nkey 13\n", {"test.rtl"}, trace);
    EXPECT_EQ(r.status, 0) << r.err;
    // With its reason: the box's second line and the console.
    EXPECT_NE(
        r.err.find("dialog " TITLE_ERROR " | " TEXT_ERROR_READING " plandex.jnl | plandex.jnl: reading the "
                   "journal: line 1: it is no journal of this editor\n"
                   "dialog " TITLE_QUESTION " | " TEXT_REALLY_QUIT),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(TEXT_ERROR_READING " plandex.jnl: plandex.jnl: reading the journal: line 1: "),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ws.exists("plandex.jnl")) << "a journal this run did not write is not its to remove";
    ws.remove("plandex.jnl");

    // A damaged swap file: its level stays as the file has it, the other comes back.
    cut_off_after_two_edits(ws);
    ws.write("level000.sav", "short");
    r = ws.run(start_keys('1') + "key 13\nkey 13\nkey 19\nkey 13\nclose\nkey 13\n", {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(TEXT_RECOVER "\ndialog " TITLE_ERROR " | Error Recovering level000.sav\n"),
              std::string::npos)
        << r.err;
    auto after = read_levels(ws, "test.rtl");
    EXPECT_EQ(differences(*before, *after, 0), 0);
    EXPECT_EQ(differences(*before, *after, 1), 1);
}

TEST_F(Recovery, NothingIsKeptInTheMiddleOfAStrokeOrBeforeTheEditorIsIdle) {
    // The button stays down for three idle seconds: the stroke is not over.
    e2e::Run r = ws.run(start_keys('1') + "key 101\npress left 80 62\nidle 3000\n", {"test.rtl"}, trace);
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(ws.exists("level000.sav"));
    EXPECT_FALSE(ws.exists("plandex.jnl"));
    // Released, but cut off a second later.
    r = ws.run(start_keys('1') + "key 101\nclick left 80 62\nidle 1000\n", {"test.rtl"}, trace);
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(ws.exists("plandex.jnl"));
    // Two seconds after the release the level is kept.
    r = ws.run(start_keys('1') + "key 101\npress left 80 62\nidle 3000\nrelease left 80 62\nidle 2100\n",
               {"test.rtl"}, trace);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(ws.exists("level000.sav"));
    RecoveryJournal journal;
    std::string why;
    ASSERT_TRUE(parse_journal(read_file(ws.path("plandex.jnl")), journal, &why)) << why;
    EXPECT_EQ(journal.level_file, "test.rtl");
    EXPECT_EQ(journal.levels, std::vector<int>{0});
}

TEST_F(Recovery, AJournalOfAnotherFileIsNotOffered) {
    cut_off_after_two_edits(ws);
    ws.write("other.rtl", original);
    const e2e::Run r = ws.run(start_keys('1') + "close\nkey 13\n", {"other.rtl"}, trace);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Recover"), std::string::npos) << r.err;
    EXPECT_TRUE(ws.exists("plandex.jnl")) << "it is left for its own file";
}

// Every name in the folder that a run of the editor makes for itself: swap files,
// journals, temporary files and lock files.
std::vector<std::string> editor_files(const e2e::Workspace& ws) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(ws.dir())) {
        const std::string name = e.path().filename();
        const bool swap =
            name.rfind("level", 0) == 0 && name.size() >= 12 && name.compare(name.size() - 4, 4, ".sav") == 0;
        const bool journal =
            name.rfind("plandex", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".jnl") == 0;
        if (swap || journal || name.rfind(".plandex-", 0) == 0 ||
            name.find(".plandex-lock") != std::string::npos)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A run of another file in the same folder, cut off with unsaved work of its own, leaves
// the waiting recovery of test.rtl as it was, and each file gets its own work back.
TEST_F(Recovery, ARunOnAnotherFileLeavesAWaitingRecoveryWhole) {
    cut_off_after_two_edits(ws);
    const std::string journal = read_file(ws.path("plandex.jnl"));
    const std::string swap0 = read_file(ws.path("level000.sav")), swap1 = read_file(ws.path("level001.sav"));
    ws.write("other.rtl", original);
    // Level 0 of other.rtl, cell (20, 20), then idle: its keep must go elsewhere.
    const e2e::Run other =
        ws.run(start_keys('1') + "key 101\nclick left 110 92\nidle 2500\n", {"other.rtl"}, trace);
    ASSERT_EQ(other.status, 3) << other.err;
    EXPECT_EQ(other.err.find("Recover"), std::string::npos) << other.err;
    EXPECT_EQ(read_file(ws.path("plandex.jnl")), journal);
    EXPECT_EQ(read_file(ws.path("level000.sav")), swap0);
    EXPECT_EQ(read_file(ws.path("level001.sav")), swap1);
    ASSERT_TRUE(ws.exists("plandex-1.jnl")) << "the other run's journal has a slot of its own";
    EXPECT_TRUE(ws.exists("level000-1.sav"));
    RecoveryJournal got;
    ASSERT_TRUE(parse_journal(read_file(ws.path("plandex-1.jnl")), got));
    EXPECT_EQ(got.full_path, std::filesystem::canonical(ws.path("other.rtl")).string());
    EXPECT_EQ(got.levels, std::vector<int>{0});

    // Each file is offered its own work, and a save keeps it.
    const std::string yes_save_quit = "key 13\nkey 19\nkey 13\nclose\nkey 13\n";
    e2e::Run r = ws.run(start_keys('1') + yes_save_quit, {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(TEXT_RECOVER), std::string::npos) << r.err;
    auto after = read_levels(ws, "test.rtl");
    EXPECT_EQ(differences(*before, *after, 0), 1);
    EXPECT_EQ(differences(*before, *after, 1), 1);
    r = ws.run(start_keys('1') + yes_save_quit, {"other.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(TEXT_RECOVER), std::string::npos) << r.err;
    auto other_after = read_levels(ws, "other.rtl");
    EXPECT_EQ(differences(*before, *other_after, 0), 1);
    EXPECT_NE(before->planes[0][0].cells[20 * 128 + 20], other_after->planes[0][0].cells[20 * 128 + 20]);
    EXPECT_EQ(differences(*before, *other_after, 1), 0);
    EXPECT_EQ(editor_files(ws), std::vector<std::string>{}) << "two saves and clean quits leave nothing";
}

// A journal kept for ./test.rtl is not for sub/test.rtl, even when the game directory
// makes "test.rtl" mean that one.
TEST_F(Recovery, AFileOfTheSameNameInAnotherFolderIsNotOffered) {
    cut_off_after_two_edits(ws);
    const std::string journal = read_file(ws.path("plandex.jnl"));
    std::filesystem::create_directory(ws.path("sub"));
    ws.write("sub/test.rtl", original);
    const std::string ini = read_file(ws.path("plandex.ini"));
    ws.write("plandex.ini", "game_path=sub/\n");
    const e2e::Run r = ws.run(start_keys('1') + "key 19\nkey 13\nclose\nkey 13\n", {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Recover"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(ws.path("sub/test.rtl")), original) << "no edit of the other file came in";
    EXPECT_EQ(read_file(ws.path("plandex.jnl")), journal) << "left for its own file";
    ws.write("plandex.ini", ini);
    const e2e::Run own = ws.run(start_keys('1') + "key 27\nclose\nkey 13\n", {"test.rtl"}, trace);
    EXPECT_NE(own.err.find(TEXT_RECOVER), std::string::npos) << own.err;
}

using e2e::BackgroundRun;

// A second editor on the file the first one has open says so and opens nothing: no
// recovery question, and the first one's journal and swap files stay as they are, so that
// its work is offered once it is cut off.
TEST_F(Recovery, ASecondEditorOnTheOpenFileSaysSoAndTouchesNothing) {
    BackgroundRun first(ws, start_keys('1') + edit_two_levels + "idle 2000000000\n", {"test.rtl"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Its idle keep of level 1 is done once the journal names that level.
    const auto kept = [&] {
        return read_file(ws.path("plandex.jnl")).find("level 1\n") != std::string::npos;
    };
    while (!kept() && first.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(kept()) << first.log();
    ASSERT_TRUE(first.running());
    const std::string journal = read_file(ws.path("plandex.jnl"));
    const std::string swap0 = read_file(ws.path("level000.sav")), swap1 = read_file(ws.path("level001.sav"));

    {
        // The Enter that would have answered Yes to a recovery question closes the box.
        const e2e::Run second = ws.run(start_keys('1') + "key 13\nclose\nkey 13\n", {"test.rtl"}, trace);
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.err.find("Recover"), std::string::npos) << second.err;
        EXPECT_NE(
            second.err.find(TEXT_ERROR_OPENING " test.rtl: test.rtl: opening: another editor has it open\n"),
            std::string::npos)
            << second.err;
        EXPECT_NE(second.err.find("dialog " TITLE_ERROR " | " TEXT_ERROR_OPENING " test.rtl"),
                  std::string::npos)
            << second.err;
        EXPECT_EQ(read_file(ws.path("plandex.jnl")), journal);
        EXPECT_EQ(read_file(ws.path("level000.sav")), swap0);
        EXPECT_EQ(read_file(ws.path("level001.sav")), swap1);
    }
    // Another file in the same folder is opened as ever meanwhile.
    ws.write("other.rtl", original);
    const e2e::Run other = ws.run(start_keys('1') + "close\nkey 13\n", {"other.rtl"}, trace);
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.err.find(TEXT_ERROR_OPENING), std::string::npos) << other.err;

    first.cut_off();
    const e2e::Run r =
        ws.run(start_keys('1') + "key 13\nkey 19\nkey 13\nclose\nkey 13\n", {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(TEXT_RECOVER), std::string::npos) << r.err;
    auto after = read_levels(ws, "test.rtl");
    EXPECT_EQ(differences(*before, *after, 0), 1);
    EXPECT_EQ(differences(*before, *after, 1), 1);
}

// A clean quit after the save question's No: the work was dropped on purpose, so neither
// its journal nor its swap files nor the file's lock stay in the folder.
TEST_F(Recovery, AQuitWithoutSavingLeavesNothingBehind) {
    const e2e::Run r =
        ws.run(start_keys('1') + edit_two_levels + "close\nkey 0x131\nkey 13\n", {"test.rtl"}, trace);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(TEXT_SAVE_CHANGES), std::string::npos) << r.err;
    EXPECT_EQ(editor_files(ws), std::vector<std::string>{});
    EXPECT_EQ(read_file(ws.path("test.rtl")), original);
}

}  // namespace
