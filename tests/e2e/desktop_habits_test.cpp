// Habits of a desktop program on the real editor: starting straight into a mode, the
// mode remembered in plandex.conf, F9's play command, and the developer's tests kept out
// of a user's way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "designed_texts.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::start_keys;
using e2e::Workspace;

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The editor's own settings of a run in `ws` (the harness points XDG_CONFIG_HOME there).
std::string conf_path(const Workspace& ws) { return ws.path(".config/plandex/plandex.conf"); }
void write_conf(const Workspace& ws, const std::string& text) {
    fs::create_directories(ws.path(".config/plandex"));
    ws.write(".config/plandex/plandex.conf", text);
}

// A file the play command writes after the editor may have ended: waited for a while.
std::string wait_for_file(const std::string& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // written whole
    return e2e::read_file(path);
}

TEST(StartMode, TheModeOptionGoesStraightToTheMainScreen) {
    for (const char* mode : {"1", "2", "3"}) {
        Workspace ws;
        // No key for the notice, the mode screen or the title picture.
        const e2e::Run r = ws.run("idle 2\nshot s.pgm\nclose\nkey 13\n", {"--mode", mode});
        ASSERT_EQ(r.status, 0) << r.err;
        const e2e::Image img = ws.shot("s.pgm");
        const e2e::ScreenMode& m = e2e::screen_modes[mode[0] - '1'];
        EXPECT_EQ(img.width, m.width) << mode;
        EXPECT_EQ(img.height, m.height) << mode;
        EXPECT_FALSE(contains(r.out, "Press any key")) << "no notice";
        EXPECT_TRUE(contains(e2e::read_file(conf_path(ws)), std::string("mode=") + mode));
    }
    Workspace ws;
    const e2e::Run r = ws.run("close\n", {"--mode", "4"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "--mode takes 1")) << r.err;
}

TEST(StartMode, TheModeLastChosenIsRememberedAndPlandexIniStaysAsItWas) {
    Workspace ws;
    const std::string ini = e2e::read_file(ws.path("plandex.ini"));
    ASSERT_EQ(ws.run(start_keys('3') + "idle 2\nclose\nkey 13\n").status, 0);
    EXPECT_TRUE(contains(e2e::read_file(conf_path(ws)), "mode=3\n"));
    // Enter on the mode screen takes it; the screen says so.
    const e2e::Run r = ws.run("key 32\nkey 13\nkey 32\nidle 2\nshot s.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ws.shot("s.pgm").width, 1024);
    EXPECT_TRUE(contains(r.out, "Enter - the mode used last (3)")) << r.out;
    // A key that chooses no mode is still the designed fatal error.
    const e2e::Run bad = ws.run("key 32\nkey 120\nidle 2\nkey 13\n");
    EXPECT_TRUE(contains(bad.out, "Screen Mode incorrect or not selected.")) << bad.out;
    EXPECT_EQ(e2e::read_file(ws.path("plandex.ini")), ini) << "the designed preferences file is not touched";
    // Without a remembered mode Enter chooses nothing either.
    Workspace fresh;
    const e2e::Run none = fresh.run("key 32\nkey 13\nidle 2\nkey 13\n");
    EXPECT_TRUE(contains(none.out, "Screen Mode incorrect or not selected.")) << none.out;
    EXPECT_FALSE(contains(none.out, "Enter - the mode used last"));
}

TEST(RecentFiles, EachFileOpenedIsRememberedTheLatestFirst) {
    Workspace ws;
    ws.write("other.rtl", e2e::read_file(ws.path("velkrin.rtl")));
    ASSERT_EQ(ws.run("idle 2\nclose\nkey 13\n", {"--mode", "1"}).status, 0);
    ASSERT_EQ(ws.run("idle 2\nclose\nkey 13\n", {"--mode", "1", "./other.rtl"}).status, 0);
    const std::string dir = fs::canonical(ws.dir()).string();
    const std::string conf = e2e::read_file(conf_path(ws));
    const size_t other = conf.find("recent_file=" + dir + "/other.rtl\n");
    const size_t velkrin = conf.find("recent_file=" + dir + "/velkrin.rtl\n");
    ASSERT_NE(other, std::string::npos) << conf;
    ASSERT_NE(velkrin, std::string::npos) << conf;
    EXPECT_LT(other, velkrin) << conf;
}

// A plandex.conf over its size bound held the user's play command and recent files: the
// editor said so on the console alone and wrote the defaults over it at the first open.
TEST(UnreadSettings, AreNeverWrittenAndOneBoxSaysWhy) {
    Workspace ws;
    const std::string text = "play_command=game %f\nrecent_file=/levels/mine.rtl\n" + std::string(70000, '#');
    write_conf(ws, text);
    // Ok (Enter) closes the box; a second file opened says nothing more.
    ws.write("other.rtl", e2e::read_file(ws.path("velkrin.rtl")));
    const e2e::Run r = ws.run(start_keys('1') + "idle 2\nkey 13\nidle 2\nclose\nidle 2\nkey 13\n",
                              {"./other.rtl"}, {"PLANDEX_TRACE_DIALOGS=1"});
    EXPECT_TRUE(e2e::read_file(conf_path(ws)) == text) << "plandex.conf is as it was";
    std::size_t boxes = 0;
    const std::string box = "dialog " TITLE_ERROR " | plandex.conf Not Used This Run";
    for (std::size_t at = r.err.find(box); at != std::string::npos; at = r.err.find(box, at + 1)) ++boxes;
    EXPECT_EQ(boxes, 1u) << r.err;
    EXPECT_TRUE(contains(r.err, "more than the")) << r.err;
}

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        // Records its arguments, one a line, beside itself.
        ws_.write("record.sh",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/played.tmp\"\n"
                  "mv \"$(dirname \"$0\")/played.tmp\" \"$(dirname \"$0\")/played.txt\"\n");
        fs::permissions(ws_.path("record.sh"), fs::perms::owner_all);
        write_conf(ws_, "play_command=" + ws_.path("record.sh") + " --level %l --file=%f\n");
    }
    std::string level_file() const { return fs::canonical(ws_.path("velkrin.rtl")).string(); }
    Workspace ws_;
};

TEST_F(Play, F9StartsTheCommandWithTheFileAndTheLevel) {
    // Level 1 first (PgUp walks to the next used level).
    const e2e::Run r =
        ws_.run(start_keys('1') + "move 200 200\nidle 2\nkey 0x249\nidle 2\nkey 323\nidle 5\nclose\nkey 13\n",
                {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string played = wait_for_file(ws_.path("played.txt"));
    ASSERT_FALSE(played.empty()) << r.err;
    EXPECT_EQ(played, "--level\n1\n--file=" + level_file() + "\n");
    EXPECT_FALSE(contains(r.err, "Play Command")) << r.err;
}

TEST_F(Play, UnsavedChangesGetTheSaveQuestionFirst) {
    // A level renamed (Ctrl+K); F9 asks; N^o (Alt+N) plays the file as it is on disk.
    const std::string before = e2e::read_file(ws_.path("velkrin.rtl"));
    const e2e::Run r =
        ws_.run(start_keys('1') +
                    "idle 2\nkey 11\ntype x\nkey 13\nidle 1\nkey 323\nidle 2\nkey 0x131\nidle 5\n"
                    "close\nidle 2\nkey 0x131\nidle 1\nkey 13\n",
                {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, TEXT_SAVE_CHANGES)) << r.err;
    EXPECT_EQ(wait_for_file(ws_.path("played.txt")), "--level\n0\n--file=" + level_file() + "\n");
    EXPECT_EQ(e2e::read_file(ws_.path("velkrin.rtl")), before);
    EXPECT_FALSE(ws_.exists("velkrin1.rtl"));
    // Cancel plays nothing.
    fs::remove(ws_.path("played.txt"));
    const e2e::Run c = ws_.run(start_keys('1') +
                                   "idle 2\nkey 11\ntype y\nkey 13\nidle 1\nkey 323\nidle 2\nkey 27\nidle 5\n"
                                   "close\nidle 2\nkey 0x131\nidle 1\nkey 13\n",
                               {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(c.status, 0) << c.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(ws_.exists("played.txt"));
}

TEST_F(Play, ACommandThatCannotStartOrIsNotSetIsReported) {
    write_conf(ws_, "play_command=/nonexistent/game %f\n");
    const e2e::Run r = ws_.run(start_keys('1') + "idle 2\nkey 323\nidle 1\nkey 13\nidle 1\nclose\nkey 13\n",
                               {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "Cannot Start the Play Command")) << r.err;
    EXPECT_TRUE(contains(r.err, "/nonexistent/game: No such file or directory")) << r.err;
    write_conf(ws_, "");
    const e2e::Run none =
        ws_.run(start_keys('1') + "idle 2\nkey 323\nidle 1\nkey 13\nidle 1\nclose\nkey 13\n", {},
                {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_TRUE(contains(none.err, "No Play Command Set")) << none.err;
    EXPECT_TRUE(contains(none.err, "plandex.conf")) << none.err;
}

TEST(FileDrop, ADroppedFileIsOpenedAfterTheSaveQuestion) {
    Workspace ws;
    ws.write("other.rtl", e2e::read_file(ws.path("velkrin.rtl")));
    const std::string other = ws.path("other.rtl");
    // Nothing unsaved: the drop opens the file at once, and Ctrl+S saves under its name.
    const e2e::Run r = ws.run(
        start_keys('1') + "idle 2\ndrop " + other + "\nidle 2\nkey 19\nkey 13\nidle 1\nclose\nkey 13\n", {},
        {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(contains(r.err, TEXT_SAVE_CHANGES)) << r.err;
    EXPECT_TRUE(contains(r.err, "File " + other + " Saved")) << r.err;
    EXPECT_TRUE(ws.exists("other.bak"));
    EXPECT_FALSE(ws.exists("velkrin1.rtl"));
    // A renamed level: the drop asks first; Cancel keeps velkrin.rtl open (Ctrl+S writes
    // velkrin1.rtl); the next drop, with nothing unsaved, opens other.rtl.
    fs::remove(ws.path("other.bak"));
    const e2e::Run q = ws.run(start_keys('1') + "idle 2\nkey 11\ntype x\nkey 13\nidle 1\ndrop " + other +
                                  "\nidle 2\nkey 27\nidle 2\nkey 19\nkey 13\nidle 1\ndrop " + other +
                                  "\nidle 2\nkey 19\nkey 13\nidle 1\nclose\nkey 13\n",
                              {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(q.status, 0) << q.err;
    const size_t asked = q.err.find(TEXT_SAVE_CHANGES);
    ASSERT_NE(asked, std::string::npos) << q.err;
    EXPECT_EQ(q.err.find(TEXT_SAVE_CHANGES, asked + 1), std::string::npos) << "asked once" << q.err;
    EXPECT_TRUE(contains(q.err, "File velkrin1.rtl Saved")) << q.err;
    EXPECT_TRUE(contains(q.err, "File " + other + " Saved")) << q.err;
    EXPECT_LT(q.err.find("File velkrin1.rtl Saved"), q.err.find("File " + other + " Saved"));
}

TEST(FileDrop, ANameWithAControlCharacterIsRefused) {
    Workspace ws;
    const e2e::Run r = ws.run(
        start_keys('1') + "idle 2\ndrop " + ws.path("a\tb.rtl") + "\nidle 2\nkey 13\nidle 1\nclose\nkey 13\n",
        {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "its name holds a control character")) << r.err;
    EXPECT_FALSE(contains(r.err, "Saved"));
}

// The open prompt, after " file Close ": Alt+F, C, then Alt+F, O.
const std::string open_prompt = "move 600 20\nkey 289\ntype c\nidle 2\nkey 289\ntype o\nidle 2\n";
// Ctrl+S and its box: the trace then names the file that is open.
const std::string save = "key 19\nkey 13\nidle 1\n";

TEST(NamePrompts, TabCompletesTheNameFromTheFilesThere) {
    Workspace ws;
    ws.write("other.rtl", e2e::read_file(ws.path("velkrin.rtl")));
    ws.write("other.txt", "not a level file");
    // "oth" and Tab: the one level file it can be; Enter opens it.
    const e2e::Run r = ws.run(start_keys('1') + "idle 2\n" + open_prompt +
                                  "key 8\ntype oth\nkey 9\nkey 13\nidle 2\n" + save + "close\nkey 13\n",
                              {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "File other.rtl Saved")) << r.err;
    // "al" and Tab go as far as alpha.rtl and alps.rtl agree: "alp", then "ha.rtl" typed.
    ws.write("alpha.rtl", e2e::read_file(ws.path("velkrin.rtl")));
    ws.write("alps.rtl", e2e::read_file(ws.path("velkrin.rtl")));
    const e2e::Run a =
        ws.run(start_keys('1') + "idle 2\n" + open_prompt +
                   "key 8\ntype al\nkey 9\ntype ha.rtl\nkey 13\nidle 2\n" + save + "close\nkey 13\n",
               {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_TRUE(contains(a.err, "File alpha.rtl Saved")) << a.err;
}

TEST(NamePrompts, TheListUnderThePromptIsChosenWithUpDownAndEnter) {
    Workspace ws;
    ws.write("other.rtl", e2e::read_file(ws.path("velkrin.rtl")));
    // Empty text: the file opened last (velkrin.rtl, by its full path) heads the list,
    // then the folder's level files in name order: other.rtl, velkrin.rtl.
    const e2e::Run r = ws.run(
        start_keys('1') + "idle 2\n" + open_prompt + "shot prompt.pgm\nkey 8\nidle 1\nshot list.pgm\n" +
            "key 592\nkey 592\nkey 584\nkey 592\nkey 13\nidle 2\nshot after.pgm\n" + save + "close\nkey 13\n",
        {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "File other.rtl Saved"))
        << "the second line, other.rtl, was opened: " << r.err;
    const std::string conf = e2e::read_file(conf_path(ws));
    EXPECT_TRUE(contains(conf, "/other.rtl\n")) << conf;
    // The list shows under the prompt and goes with it, putting the screen back.
    EXPECT_NE(ws.shot("prompt.pgm").pixels, ws.shot("list.pgm").pixels);
    const e2e::Run c = ws.run(
        start_keys('1') + "idle 2\nmove 600 20\nkey 289\ntype c\nidle 2\nshot closed.pgm\n" +
        "key 289\ntype o\nidle 2\nkey 8\nkey 592\nkey 27\nidle 2\nshot cancelled.pgm\nclose\nkey 13\n");
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(ws.shot("closed.pgm").pixels, ws.shot("cancelled.pgm").pixels);
}

TEST(DeveloperTests, TAndTheCursorKeysAnswerOnlyWithPlandexDebug) {
    Workspace ws;
    const std::string script = start_keys('1') + "idle 2\nkey 116\nidle 2\nkey 27\nidle 1\nclose\nkey 13\n";
    const e2e::Run plain = ws.run(script, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(contains(plain.err, "Enter Anything you want!")) << plain.err;
    // Escape cancels the first dialog; the four after it are left by the script's end.
    const e2e::Run debug = ws.run(start_keys('1') + "idle 2\nkey 116\nidle 2\nkey 27\n", {},
                                  {"PLANDEX_TRACE_DIALOGS=1", "PLANDEX_DEBUG=1"});
    EXPECT_TRUE(contains(debug.err, "Enter Anything you want!")) << debug.err;
}

}  // namespace
