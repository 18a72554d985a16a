// The editor as a program on a Linux desktop: exit statuses, the command line, no display,
// level files named by a path, and window close requests during modal pieces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "designed_texts.h"
#include "app/command_line.h"
#include "harness.h"
#include "editor/main_screen.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using e2e::start_keys;
using e2e::Workspace;

using e2e::read_file;

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// Nothing of the editor's own screens: the answer came before any display was opened.
constexpr const char* NOTICE = "Press any key";

TEST(ExitStatus, QuitFatalAndBadCommandLineEachHaveTheirOwn) {
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"a quit", start_keys('1') + "close\nkey 13\n", {}, 0},
        {"a wrong mode key", "key 32\nkey 52\nkey 32\n", {}, 1},
        {"an unknown option", "", {"-x"}, 2},
        {"two level files", "", {"a.rtl", "b.rtl"}, 2},
    };
    for (const auto& c : cases) {
        Workspace ws;
        const e2e::Run r = ws.run(c.script, c.args);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        EXPECT_FALSE(r.timed_out) << c.what;
    }
}

TEST(ExitStatus, MissingDefinitionFileEndsWithOneAtOnceWithoutAWindow) {
    Workspace ws;
    ws.remove("objdata.kvr");
    // Headless the report does not wait for a key: nothing follows the mode key.
    const e2e::Run r = ws.run(start_keys('1'));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(contains(r.out, "Error Message: failed open of objdata file")) << r.out;
    EXPECT_FALSE(contains(r.err, "event script ended")) << r.err;
}

TEST(CommandLine, HelpAndVersionAnswerBeforeAnyWindow) {
    // No display at all: had a window been tried, the answer would be the display's failure.
    for (const auto& [arg, text] : {std::pair<std::string, std::string>{"--help", help_text()},
                                    {"-h", help_text()},
                                    {"--version", version_text()}}) {
        Workspace ws;
        const e2e::Run r = ws.run("", {arg}, {"PLANDEX_DISPLAY=sdl", "DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(r.status, 0) << arg << "\n" << r.err;
        EXPECT_EQ(r.out, text) << arg;
        EXPECT_EQ(r.err, "") << arg;
    }
    EXPECT_TRUE(contains(help_text(), "Usage: plandex [--mode N] [LEVEL_FILE]"));
}

TEST(CommandLine, AnUnknownOptionIsRefusedWithTheUsage) {
    Workspace ws;
    const e2e::Run r = ws.run("", {"--verbose"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "no screen was shown";
    EXPECT_EQ(r.err,
              "plandex: unknown option \"--verbose\"\n"
              "Usage: plandex [--mode N] [LEVEL_FILE]  (plandex --help tells more)\n");
    // After "--" a name starting with "-" is a file name: the open fails on it as a file.
    const e2e::Run named = ws.run(start_keys('1') + "idle 2\nkey 13\nclose\nkey 13\n", {"--", "-odd.rtl"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_TRUE(contains(named.err, TEXT_ERROR_OPENING " -odd.rtl: ")) << named.err;
}

TEST(NoDisplay, SaysHowToRunHeadlessAndEndsWithOneAtOnce) {
    const std::vector<std::vector<std::string>> settings = {
        {"DISPLAY", "WAYLAND_DISPLAY"},
        {"DISPLAY=:1234", "WAYLAND_DISPLAY"},
        {"SDL_VIDEODRIVER=offscreen"},
        {"SDL_VIDEODRIVER=dummy"},
    };
    for (std::vector<std::string> env : settings) {
        const std::string what = env[0];
        env.push_back("PLANDEX_DISPLAY=sdl");
        Workspace ws;
        const e2e::Run r = ws.run("", {}, env);
        EXPECT_EQ(r.status, 1) << what << "\n" << r.err;
        EXPECT_FALSE(r.timed_out) << what;
        EXPECT_TRUE(contains(r.err, "PLANDEX_DISPLAY=headless")) << what << "\n" << r.err;
        EXPECT_FALSE(contains(r.out, NOTICE)) << what << ": the notice was shown\n" << r.out;
    }
}

// A level file in a folder of its own, a copy of the demo level file.
struct LevelFolder {
    fs::path dir;
    std::string original;
    LevelFolder(const fs::path& where, const Workspace& ws) : dir(where) {
        fs::create_directories(dir);
        fs::copy_file(ws.path("velkrin.rtl"), dir / "mine.rtl", fs::copy_options::overwrite_existing);
        original = read_file(dir / "mine.rtl");
    }
};

// Opens `name`, saves it with Ctrl+S (its "File ... Saved" box answered) and quits.
e2e::Run open_and_save(const Workspace& ws, const std::string& name) {
    return ws.run(start_keys('1') + "idle 2\nshot opened.pgm\nkey 19\nidle 1\nkey 13\nclose\nkey 13\n",
                  {name}, {"PLANDEX_TRACE_DIALOGS=1"});
}

TEST(LevelFilePath, ARelativeNameWithADirectoryIsOpenedAndSavedBesideItself) {
    Workspace ws;
    const LevelFolder folder(fs::path(ws.dir()) / "levels", ws);
    for (const std::string name : {"levels/mine.rtl", "./levels/mine.rtl", "levels/../levels/mine.rtl"}) {
        fs::remove(folder.dir / "mine.bak");
        const e2e::Run r = open_and_save(ws, name);
        ASSERT_EQ(r.status, 0) << name << "\n" << r.err;
        EXPECT_TRUE(contains(r.err, "dialog " TITLE_MESSAGE " | File " + name + " Saved\n")) << r.err;
        EXPECT_FALSE(contains(r.err, TEXT_ERROR_OPENING)) << r.err;
        EXPECT_EQ(read_file(folder.dir / "mine.bak"), folder.original) << name;
        EXPECT_TRUE(fs::exists(folder.dir / "mine.rtl"));
        EXPECT_FALSE(ws.exists("mine.rtl")) << "nothing is written beside the data set";
        EXPECT_FALSE(ws.exists("mine.bak"));
    }
    // The level shown is the file's level 0, as with the data set's own file.
    Workspace plain;
    ASSERT_EQ(plain.run(start_keys('1') + "idle 2\nshot opened.pgm\nclose\nkey 13\n").status, 0);
    EXPECT_EQ(ws.shot("opened.pgm").pixels, plain.shot("opened.pgm").pixels);
}

TEST(LevelFilePath, AnAbsoluteNameIsOpenedAndSavedBesideItself) {
    Workspace ws;
    const TempDir scratch("abs");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path elsewhere = scratch.path();
    // The second is longer than the dialogs' text buffer (128): it must be saved whole,
    // not under a name cut short in some other folder.
    for (const std::string& sub : {std::string("my levels"), std::string(150, 'd')}) {
        SCOPED_TRACE(sub.size());
        fs::remove_all(elsewhere);
        const LevelFolder folder(elsewhere / sub, ws);
        const std::string name = (folder.dir / "mine.rtl").string();
        const e2e::Run r = open_and_save(ws, name);
        EXPECT_EQ(r.status, 0) << r.err;
        // A name too long for the box keeps its end there, where the file's own name is.
        const std::string shown = name.size() <= 100 ? name : "..." + name.substr(name.size() - 97);
        EXPECT_TRUE(contains(r.err, "dialog " TITLE_MESSAGE " | File " + shown + " Saved\n")) << r.err;
        EXPECT_FALSE(contains(r.err, "ERROR")) << r.err;
        EXPECT_EQ(read_file(folder.dir / "mine.bak"), folder.original);
        EXPECT_FALSE(ws.exists("mine.bak"));
        if (name.size() < 100) {
            EXPECT_TRUE(contains(r.err, "File " + name + " Saved\n")) << r.err;
        }
    }
}

TEST(LevelFilePath, TheGamesOwnFileInAFolderIsSavedAsItsNumberedCopyThere) {
    Workspace ws;
    fs::create_directories(ws.path("game"));
    fs::copy_file(ws.path("velkrin.rtl"), ws.path("game/velkrin.rtl"));
    const e2e::Run r = open_and_save(ws, "game/velkrin.rtl");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "File game/velkrin1.rtl Saved\n")) << r.err;
    EXPECT_TRUE(ws.exists("game/velkrin1.rtl"));
    EXPECT_EQ(read_file(ws.path("game/velkrin.rtl")), read_file(ws.path("velkrin.rtl")));
}

TEST(LevelFilePath, AFailedOpenSaysWhyOnStandardError) {
    Workspace ws;
    fs::create_directories(ws.path("folder.rtl"));
    ws.write("short.rtl", "RLEW");
    std::string text;
    while (text.size() < 9000) text += "A text file is no level file.\n";
    ws.write("text.rtl", text);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"nosuch.rtl", TEXT_ERROR_OPENING " nosuch.rtl: nosuch.rtl: opening: No such file or directory\n"},
        {"levels/nosuch.rtl",
         TEXT_ERROR_OPENING " levels/nosuch.rtl: levels/nosuch.rtl: opening: No such file or directory\n"},
        {"folder.rtl",
         TEXT_ERROR_OPENING " folder.rtl: folder.rtl: opening: it is a directory, not a file\n"},
        {"short.rtl", TEXT_ERROR_OPENING
         " short.rtl: short.rtl: reading the header and directory: the file holds only 4 of "
         "their 6408 bytes\n"},
        {"text.rtl", TEXT_ERROR_OPENING " text.rtl: text.rtl: not a level file: level 0 plane 0: "},
    };
    for (const auto& c : cases) {
        const e2e::Run r = ws.run(start_keys('1') + "idle 2\nkey 13\nclose\nkey 13\n", {c.name},
                                  {"PLANDEX_TRACE_DIALOGS=1"});
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        // The box names the file, with the reason as its second line.
        EXPECT_TRUE(
            contains(r.err, std::string("dialog " TITLE_ERROR " | " TEXT_ERROR_OPENING " ") + c.name + " | "))
            << r.err;
        EXPECT_TRUE(contains(r.err, c.reason)) << r.err;
    }
}

TEST(CloseRequest, DuringTheTitlePictureItEndsThePictureAndAsksToQuit) {
    Workspace ws;
    // Had the close waited for the picture's key, Enter would have taken the picture away
    // and the question would come only after the script ran out.
    const e2e::Run r =
        ws.run("key 32\nkey 49\nshot title.pgm\nclose\nidle 3\nkey 13\n", {}, {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, TEXT_REALLY_QUIT)) << r.err;
}

TEST(CloseRequest, DuringAMessageBoxItClosesTheBoxAndAsksToQuit) {
    Workspace ws;
    const e2e::Run r = ws.run(start_keys('1') + "idle 2\nclose\nidle 3\nkey 13\n", {"nosuch.rtl"},
                              {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    const size_t box = r.err.find("dialog " TITLE_ERROR " | " TEXT_ERROR_OPENING " nosuch.rtl");
    const size_t asked = r.err.find(TEXT_REALLY_QUIT);
    ASSERT_NE(box, std::string::npos) << r.err;
    ASSERT_NE(asked, std::string::npos) << r.err;
    EXPECT_LT(box, asked);
}

TEST(CloseRequest, DuringTheSaveQuestionItCancelsAndAsksAgain) {
    Workspace ws;
    // A level renamed (Ctrl+K), then the window closed: "Save Changes?" comes first. A
    // second close during that question answers Cancel, nothing is saved, and the close
    // goes on as " eXit ", which asks again; N^o (Alt+N) then leads to the quit.
    const e2e::Run r = ws.run(start_keys('1') +
                                  "idle 2\nkey 11\ntype x\nkey 13\nidle 1\nclose\nidle 2\n"
                                  "close\nidle 2\nkey 0x131\nidle 1\nkey 13\n",
                              {}, {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_EQ(r.status, 0) << r.err;
    const size_t first = r.err.find(TEXT_SAVE_CHANGES);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(TEXT_SAVE_CHANGES, first + 1), std::string::npos) << r.err;
    EXPECT_TRUE(contains(r.err, TEXT_REALLY_QUIT)) << r.err;
    EXPECT_FALSE(contains(r.err, "Saved")) << r.err;
    EXPECT_FALSE(ws.exists("velkrin1.rtl"));
}

TEST(Wheel, OverTheMapAndThePickListItIsTheirOneStepKeys) {
    const MainScreenLayout layout = main_screen_layout(640, 480, 6, 8);
    const ScreenRect areas[] = {layout.map_area, layout.pick_area};
    for (const ScreenRect& a : areas) {
        const std::string at =
            "move " + std::to_string((a.x1 + a.x2) / 2) + " " + std::to_string((a.y1 + a.y2) / 2) + "\n";
        const std::string start = start_keys('1') + "idle 2\n" + at + "shot before.pgm\n";
        const std::string end = "idle 2\nshot after.pgm\nclose\nkey 13\n";
        Workspace by_wheel, by_keys;
        ASSERT_EQ(by_wheel.run(start + "wheel -3\nwheel 1\n" + end).status, 0);
        ASSERT_EQ(by_keys.run(start + "key 592\nkey 592\nkey 592\nkey 584\n" + end).status, 0);
        EXPECT_EQ(by_wheel.shot("after.pgm").pixels, by_keys.shot("after.pgm").pixels) << a.x1;
        EXPECT_NE(by_wheel.shot("after.pgm").pixels, by_wheel.shot("before.pgm").pixels)
            << "it moved " << a.x1;
    }
}

}  // namespace
