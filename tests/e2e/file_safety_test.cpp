// Nothing lost when another program touches the files: a real headless plandex holds its
// level file in one process while plandex-levels, a second editor or the test itself work
// on it in another; every replaced level file keeps its backup; no writer puts a file in
// the place of a device or a named pipe.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"

namespace {

using e2e::BackgroundRun;
using e2e::read_file;
using e2e::start_keys;

const std::string tool = std::string(PLANDEX_TOOLS_DIR) + "/plandex-levels";

e2e::Run run_tool(const e2e::Workspace& ws, const std::vector<std::string>& args) {
    return e2e::run_in(tool, ws.dir(), "", args);
}

// Every used level of `name` in the workspace, read as the editor opens the file (each
// level checked); empty, with the test failed, when it cannot be opened.
std::vector<e2e::Planes> all_levels(const e2e::Workspace& ws, const std::string& name) {
    std::vector<e2e::Planes> out(LEVEL_COUNT);
    game_path = ws.dir() + "/";
    Failure why;
    std::unique_ptr<LevelFile> lf = open_level_file(name, &why);
    game_path = "./";
    EXPECT_TRUE(lf && lf->is_open) << name << ": " << why.what;
    if (!lf || !lf->is_open) return {};
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        MapPlane planes[PLANE_COUNT];
        if (!lf->directory[n].used) continue;
        EXPECT_EQ(load_level_planes(*lf, n, planes), 1) << name << " level " << n;
        for (int p = 0; p < PLANE_COUNT; ++p)
            out[n][p].assign(planes[p].cells, planes[p].cells + PLANE_CELLS);
    }
    return out;
}

class HeldFile : public ::testing::Test {
protected:
    void SetUp() override {
        ws.write("test.rtl", read_file(ws.path("velkrin.rtl")));
        original = read_file(ws.path("test.rtl"));
        // A map of level 0, for imports into level 1.
        const e2e::Run r = run_tool(ws, {"export-tmx", "velkrin.rtl", "0", "map.tmx"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    e2e::Workspace ws;
    std::string original;
};

// The editor holds the file: plandex-levels writes nothing to it, by its name or another
// (a hard link), and says why with a failing status; nor does a second editor open it.
// Once the editor is gone the same import goes through.
TEST_F(HeldFile, AFileARunningEditorHoldsIsNotWrittenByAnotherProgram) {
    std::filesystem::create_hard_link(ws.path("test.rtl"), ws.path("second.rtl"));
    BackgroundRun editor(ws, start_keys('1') + "idle 2000000000\n", {"test.rtl"});
    ASSERT_TRUE(editor.wait_until_open(ws.path("test.rtl"), 2)) << editor.log();
    for (const char* name : {"test.rtl", "./test.rtl", "second.rtl"}) {
        SCOPED_TRACE(name);
        const e2e::Run r = run_tool(ws, {"import-tmx", name, "1", "map.tmx"});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(r.err,
                  "plandex-levels: " + std::string(name) + ": another editor has it open, nothing written\n");
        EXPECT_EQ(read_file(ws.path("test.rtl")), original);
        EXPECT_FALSE(ws.exists("test.bak"));
        EXPECT_FALSE(ws.exists("second.bak"));
    }
    const e2e::Run second =
        ws.run(start_keys('1') + "key 13\nclose\nkey 13\n", {"second.rtl"}, {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("Error Opening second.rtl: second.rtl: opening: another editor has it open\n"),
              std::string::npos)
        << second.err;
    ASSERT_TRUE(editor.running()) << editor.log();
    editor.cut_off();

    const e2e::Run r = run_tool(ws, {"import-tmx", "test.rtl", "1", "map.tmx"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(ws.path("test.bak")), original);
    const std::vector<e2e::Planes> levels = all_levels(ws, "test.rtl");
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(e2e::plane_differences(levels[0], levels[1]), "") << "level 1 holds the map of level 0";
}

// Another program replaces the file the editor has open (here plandex-levels on a copy,
// renamed over it, as an import that took no lock did) and the editor then saves: it asks
// first. Each answer keeps both versions whole: save over it (the other program's
// version is the .bak, and the levels not loaded are those of the file as opened), save
// under another name (the other version stays), or cancel (nothing is written).
TEST_F(HeldFile, ASaveAfterAnotherProgramReplacedTheFileAsksFirstAndLosesNothing) {
    const std::vector<e2e::Planes> before = all_levels(ws, "test.rtl");
    ASSERT_FALSE(before.empty());
    const std::string question =
        "dialog *** Question *** | File test.rtl Was Changed by Another Program Since It Was Opened | Yes: "
        "save "
        "over it   No: save under another name   Cancel: do not save\n";
    const struct {
        const char* what;
        const char* answer;  // the keys after Ctrl+S
        const char* saved;   // the file the edit is saved in; null: none
    } cases[] = {
        {"save over it", "key 13\nkey 13\nclose\nkey 13\n", "test.rtl"},
        {"save under another name",
         "key 305\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\ntype mine.rtl\nkey 13\nkey 13\n"
         "close\nkey 13\n",
         "mine.rtl"},
        {"cancel", "key 27\nclose\nkey 305\nkey 13\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ws.write("test.rtl", original);
        ws.remove("test.bak");
        ws.remove("mine.rtl");
        // The other program's version: level 1 replaced by a map of level 0, so that every
        // level after it lies elsewhere in the file.
        ws.write("outside.rtl", original);
        ASSERT_EQ(run_tool(ws, {"import-tmx", "outside.rtl", "1", "map.tmx"}).status, 0);
        const std::string outside = read_file(ws.path("outside.rtl"));
        ASSERT_NE(outside.size(), original.size());

        // Edit level 0 at cell (10, 10), once the test has replaced the file.
        BackgroundRun editor(ws,
                             start_keys('1') + "idle 300000\nkey 101\nclick left 80 62\nkey 19\n" + c.answer,
                             {"test.rtl"});
        ASSERT_TRUE(editor.wait_until_open(ws.path("test.rtl"), 2)) << editor.log();
        editor.pause();
        ASSERT_EQ(editor.log().find("Saved"), std::string::npos) << "too late: " << editor.log();
        std::filesystem::rename(ws.path("outside.rtl"), ws.path("test.rtl"));
        editor.resume();
        ASSERT_EQ(editor.finish(), 0) << editor.log();
        const std::string log = editor.log();
        EXPECT_NE(log.find(question), std::string::npos) << log;

        if (!c.saved) {
            EXPECT_EQ(log.find("Saved"), std::string::npos) << log;
            EXPECT_EQ(read_file(ws.path("test.rtl")), outside);
            EXPECT_FALSE(ws.exists("test.bak"));
            EXPECT_FALSE(ws.exists("mine.rtl"));
            continue;
        }
        EXPECT_NE(log.find("dialog **** Message **** | File " + std::string(c.saved) + " Saved\n"),
                  std::string::npos)
            << log;
        if (std::string(c.saved) == "test.rtl") EXPECT_EQ(read_file(ws.path("test.bak")), outside);
        else EXPECT_EQ(read_file(ws.path("test.rtl")), outside);
        // The edit and the levels as they were opened, every one of them readable.
        const std::vector<e2e::Planes> after = all_levels(ws, c.saved);
        ASSERT_FALSE(after.empty());
        for (int n = 1; n < LEVEL_COUNT; ++n) {
            EXPECT_EQ(after[n][0].empty(), before[n][0].empty()) << n;
            if (!before[n][0].empty()) {
                EXPECT_EQ(e2e::plane_differences(before[n], after[n]), "") << n;
            }
        }
        EXPECT_EQ(e2e::plane_differences(before[0], after[0]).rfind("1 cells differ: 0:10,10 ", 0), 0u)
            << e2e::plane_differences(before[0], after[0]);
    }
}

// The reproduction of a lost session: two sessions, one after the other, each start on
// the game's own file, edit and save. Each save writes velkrin1.rtl; the second keeps the
// first one's as velkrin1.bak, though it opened another file.
TEST(Backups, ASecondSessionOnTheGamesFileKeepsTheFirstOnesSaveAsItsBackup) {
    e2e::Workspace ws;
    const auto session = [&](const char* click) {
        const e2e::Run r = ws.run(start_keys('1') + "key 101\n" + click + "key 19\nkey 13\nclose\nkey 13\n",
                                  {}, {"PLANDEX_TRACE_DIALOGS=1"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("dialog **** Message **** | File velkrin1.rtl Saved\n"), std::string::npos)
            << r.err;
    };
    const e2e::Planes game = e2e::level_planes(ws, "velkrin.rtl");
    session("click left 80 62\n");  // cell (10, 10)
    const std::string first = read_file(ws.path("velkrin1.rtl"));
    EXPECT_FALSE(ws.exists("velkrin1.bak"));
    session("click left 86 68\n");  // cell (12, 12)
    EXPECT_EQ(read_file(ws.path("velkrin1.bak")), first);
    EXPECT_EQ(e2e::plane_differences(game, e2e::level_planes(ws, "velkrin1.bak"))
                  .rfind("1 cells differ: 0:10,10 ", 0),
              0u);
    EXPECT_EQ(e2e::plane_differences(game, e2e::level_planes(ws, "velkrin1.rtl"))
                  .rfind("1 cells differ: 0:12,12 ", 0),
              0u);
}

// What lstat says a name is: 'c' a device, 'p' a named pipe, 'l' a link, 'f' a file.
char kind_of(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return '-';
    return S_ISCHR(st.st_mode)    ? 'c'
           : S_ISFIFO(st.st_mode) ? 'p'
           : S_ISLNK(st.st_mode)  ? 'l'
           : S_ISREG(st.st_mode)  ? 'f'
                                  : '?';
}

// Every writer asked to write over `node` (a device or a named pipe the test made in the
// workspace), by its name or through a link: plandex-levels export-tmx (the map, its
// tileset, its picture), the editor's Save As and its plandex.conf. Each refuses, says
// why, and the node stays what it was.
void expect_writers_to_refuse(const e2e::Workspace& ws, char node) {
    const std::string reason =
        node == 'c' ? "it is a device, not a regular file" : "it is a named pipe, not a regular file";
    const auto make_node = [&](const std::string& name) {
        ws.remove(name);
        const int made = node == 'c' ? mknod(ws.path(name).c_str(), S_IFCHR | 0600, makedev(1, 3))
                                     : mkfifo(ws.path(name).c_str(), 0600);
        ASSERT_EQ(made, 0) << std::strerror(errno);
    };
    make_node("node");
    std::filesystem::create_symlink("node", ws.path("link.tmx"));
    std::filesystem::create_symlink("node", ws.path("link.rtl"));
    const struct {
        const char* map;
        const char* refused;  // the name the reason gives
        const char* stays;    // the node in its place
    } maps[] = {{"node", "node", "node"},
                {"link.tmx", "link.tmx", "node"},
                {"side.tmx", "side.tsx", "side.tsx"},
                {"pic.tmx", "pic.png", "pic.png"}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.map);
        if (std::string(m.stays) != "node") make_node(m.stays);
        const e2e::Run r = run_tool(ws, {"export-tmx", "velkrin.rtl", "0", m.map});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(std::string(m.refused) + ": putting the new file in place: " + reason),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(kind_of(ws.path(m.stays)), node);
    }
    EXPECT_EQ(kind_of(ws.path("node")), node);

    // Save As under the link (the save question's Yes at the quit), then a quit without
    // saving; plandex.conf is a link to the node all along (the box that says it is not
    // used this run comes first).
    std::filesystem::create_directories(ws.path(".config/plandex"));
    std::filesystem::create_symlink(ws.path("node"), ws.path(".config/plandex/plandex.conf"));
    const e2e::Run r = ws.run(start_keys('1') +
                                  "key 13\nkey 101\nclick left 80 62\nclose\nkey 13\ntype link.rtl\nkey 13\n"
                                  "key 13\nclose\nkey 305\nkey 13\n",
                              {"velkrin.rtl"}, {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.err.find("ERROR Saving File link.rtl: link.rtl: putting the new file in place: " + reason + "\n"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("plandex.conf"), std::string::npos) << "the settings file's failure is said\n"
                                                             << r.err;
    EXPECT_EQ(kind_of(ws.path("node")), node);
    EXPECT_EQ(kind_of(ws.path("link.rtl")), 'l');
}

TEST(NoRegularFile, ANamedPipeIsNeverReplacedByAnyWriter) {
    e2e::Workspace ws;
    expect_writers_to_refuse(ws, 'p');
}

TEST(NoRegularFile, ADeviceNodeIsNeverReplacedByAnyWriter) {
    e2e::Workspace ws;
    // The numbers of the null device, in a node of the test's own: were it ever opened,
    // it would take nothing.
    if (mknod(ws.path("probe").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    expect_writers_to_refuse(ws, 'c');
}

}  // namespace
