// plandex.conf: where it lies, what is read from it, and that nothing written can turn a
// value into a line of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/user_settings.h"
#include "temp_dir.h"

namespace {

// Checks where the settings file is looked for, what a read makes of good, bad and missing files,
// and what a write lets into the file. The fixture points XDG_CONFIG_HOME into the scratch folder
// before a test body runs, so the tests work on a plandex.conf of their own. conf() spells that
// path out by hand, and write_conf() and read_conf() handle the raw bytes, so neither leans on the
// code under test. Environment variables belong to the whole process, which is why TearDown sets
// them again after a test.
class Settings : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Copied into strings before the setenv below, because a later setenv or unsetenv may
        // invalidate the pointers getenv gave.
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        saved_xdg_ = xdg ? xdg : "";
        saved_home_ = home ? home : "";
        // An unset variable and an empty one both save as "", so this flag decides between setenv
        // and unsetenv in TearDown.
        had_xdg_ = xdg != nullptr;
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override {
        if (had_xdg_) setenv("XDG_CONFIG_HOME", saved_xdg_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", saved_home_.c_str(), 1);
        TempDirTest::TearDown();
    }
    std::string conf() const { return (dir_ / "config/plandex/plandex.conf").string(); }
    void write_conf(const std::string& text) {
        std::filesystem::create_directories(dir_ / "config/plandex");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the next read.
        std::ofstream(conf(), std::ios::binary) << text;
    }
    std::string read_conf() const {
        std::ifstream in(conf(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string saved_xdg_, saved_home_;
    bool had_xdg_ = false;
};

TEST_F(Settings, ThePathFollowsXdgConfigHomeThenHome) {
    EXPECT_EQ(user_settings_path(), conf());
    setenv("HOME", "/home/someone", 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(user_settings_path(), "/home/someone/.config/plandex/plandex.conf");
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: passed over
    EXPECT_EQ(user_settings_path(), "/home/someone/.config/plandex/plandex.conf");
    // XDG_CONFIG_HOME is still relative here, so with HOME empty too no folder is left and the
    // path is empty.
    setenv("HOME", "", 1);
    EXPECT_EQ(user_settings_path(), "");
    UserSettings s;
    s.mode = 2;
    Failure why;
    EXPECT_EQ(write_user_settings(s, &why), 0);
    EXPECT_NE(why.what.find("HOME"), std::string::npos) << why.what;
}

TEST_F(Settings, WrittenSettingsReadBackAndAMissingFileGivesTheDefaults) {
    UserSettings s;
    s.mode = 5;  // garbage left over: overwritten by the read
    EXPECT_EQ(read_user_settings(&s), 1);
    EXPECT_EQ(s.mode, 0);
    EXPECT_TRUE(s.recent_files.empty());
    s.mode = 3;
    s.play_command = "game -warp %l %f";
    note_recent_file(s, "/levels/a.rtl");
    note_recent_file(s, "/levels/b.rtl");
    note_recent_file(s, "/levels/a.rtl");  // to the front again, once
    ASSERT_EQ(write_user_settings(s), 1) << "the folders are made";
    UserSettings back;
    ASSERT_EQ(read_user_settings(&back), 1);
    EXPECT_EQ(back.mode, 3);
    EXPECT_EQ(back.play_command, "game -warp %l %f");
    EXPECT_EQ(back.recent_files, (std::vector<std::string>{"/levels/a.rtl", "/levels/b.rtl"}));
    // With the two above, 22 different names are noted; the list stops at its limit and the newest
    // stands in front.
    for (int i = 0; i < 20; ++i) note_recent_file(s, "/l/" + std::to_string(i));
    EXPECT_EQ(int(s.recent_files.size()), MAX_RECENT_FILES);
    EXPECT_EQ(s.recent_files.front(), "/l/19");
}

TEST_F(Settings, BadLinesArePassedOverAndNoValueBecomesALineOfItsOwn) {
    write_conf(
        "# comment\nmode=7\nmode\nrecent_file=relative.rtl\nrecent_file=/ok.rtl\n"
        "unknown=1\n  play_command = run %f  \r\n");
    UserSettings s;
    // Bad lines do not fail the read. The good play_command loses the blanks around its key and
    // value and the carriage return.
    ASSERT_EQ(read_user_settings(&s), 1);
    EXPECT_EQ(s.mode, 0) << "7 is no mode";
    EXPECT_EQ(s.recent_files, std::vector<std::string>{"/ok.rtl"});
    EXPECT_EQ(s.play_command, "run %f");
    // A file name with a line break would otherwise write a play command of its choosing.
    note_recent_file(s, "/evil\nplay_command=rm -rf /.rtl");
    ASSERT_EQ(write_user_settings(s), 1);
    const std::string text = read_conf();
    EXPECT_EQ(text.find("rm -rf"), std::string::npos) << text;
    UserSettings back;
    ASSERT_EQ(read_user_settings(&back), 1);
    EXPECT_EQ(back.play_command, "run %f");
}

TEST_F(Settings, AFileThatCannotBeReadGivesTheDefaultsAndSaysWhy) {
    std::filesystem::create_directories(conf());  // a directory in its place
    UserSettings s;
    // Set to something other than the default, so that the 0 below shows that a failed read resets
    // the settings too.
    s.mode = 2;
    Failure why;
    EXPECT_EQ(read_user_settings(&s, &why), 0);
    EXPECT_EQ(s.mode, 0);
    EXPECT_FALSE(why.what.empty());
}

// A file that could not be read may hold what the user cannot get back (the play command,
// the recent files): it is never written in this run, whatever is remembered meanwhile.
TEST_F(Settings, AFileThatCouldNotBeReadIsNeverWritten) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"over the size bound", "play_command=game %f\n" + std::string(64 * 1024, '#') + "\n"},
        {"at the size bound plus one", "play_command=game %f\n" + std::string(64 * 1024 - 20, '#')},
    };
    for (const auto& c : cases) {
        write_conf(c.text);
        Failure why;
        EXPECT_EQ(read_user_settings(&user_settings, &why), 0) << c.what;
        EXPECT_NE(why.what.find("plandex.conf"), std::string::npos) << why.what;
        Failure told;
        EXPECT_EQ(user_settings_readable(&told), 0) << c.what;
        EXPECT_EQ(told.what, why.what);
        UserSettings s;
        s.mode = 2;
        Failure refused;
        EXPECT_EQ(write_user_settings(s, &refused), 0) << c.what;
        EXPECT_NE(refused.what.find("could not be read"), std::string::npos) << refused.what;
        ::testing::internal::CaptureStderr();
        remember_opened_file("/levels/a.rtl");
        ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(read_conf() == c.text) << c.what << ": the file is as it was";
        EXPECT_EQ(refresh_user_settings(), 0) << "unchanged, still unread";
    }
    // Once the file reads again it is used, and written again.
    write_conf("play_command=game %f\n");
    EXPECT_EQ(refresh_user_settings(), 1);
    EXPECT_EQ(user_settings.play_command, "game %f");
    EXPECT_EQ(user_settings_readable(), 1);
    remember_opened_file("/levels/a.rtl");
    EXPECT_NE(read_conf().find("recent_file=/levels/a.rtl"), std::string::npos) << read_conf();
    EXPECT_NE(read_conf().find("play_command=game %f"), std::string::npos) << read_conf();
    user_settings = UserSettings{};
}

// Another program (or the user's text editor) changes the file while the editor runs: the
// change is read at the next use and never written over with what was read before.
TEST_F(Settings, AFileChangedSinceItWasReadIsReadAgainAndNotWrittenOver) {
    write_conf("recent_file=/levels/old.rtl\n");
    ASSERT_EQ(read_user_settings(&user_settings), 1);
    EXPECT_EQ(refresh_user_settings(), 1);
    EXPECT_EQ(user_settings.play_command, "") << "nothing changed, nothing new";
    write_conf("recent_file=/levels/old.rtl\nplay_command=game --level %l %f\n");
    UserSettings stale = user_settings;
    stale.mode = 1;
    Failure why;
    EXPECT_EQ(write_user_settings(stale, &why), 0) << "what was read before is not written over it";
    EXPECT_NE(why.what.find("changed by another program"), std::string::npos) << why.what;
    ASSERT_EQ(refresh_user_settings(), 1);
    EXPECT_EQ(user_settings.play_command, "game --level %l %f");
    // A file opened now keeps the command put in from outside.
    write_conf("play_command=run %f\n");
    remember_opened_file("/levels/new.rtl");
    UserSettings back;
    ASSERT_EQ(read_user_settings(&back), 1);
    EXPECT_EQ(back.play_command, "run %f");
    EXPECT_EQ(back.recent_files, std::vector<std::string>{"/levels/new.rtl"});
    // A file removed from outside gives the defaults at the next use.
    std::filesystem::remove(conf());
    ASSERT_EQ(refresh_user_settings(), 1);
    EXPECT_EQ(user_settings.play_command, "");
    user_settings = UserSettings{};
}

}  // namespace
