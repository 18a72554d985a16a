// The play command's words: split on blanks, with the level file and the level number put in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/play_command.h"
#include "level/level_file.h"
#include "shell/user_settings.h"
#include "temp_dir.h"

namespace {

TEST(PlayCommand, WordsAreSplitOnBlanksAndTheFileAndLevelPutIn) {
    using V = std::vector<std::string>;
    const struct {
        const char* command;
        V args;
    } cases[] = {
        {"game %f", {"game", "/l/my file.rtl"}},
        {"  game\t-warp=%l   --file %f ", {"game", "-warp=7", "--file", "/l/my file.rtl"}},
        {"run %l%l %x 100%", {"run", "77", "%x", "100%"}},
        {"'quoted words' stay", {"'quoted", "words'", "stay"}},  // no shell: quotes are plain
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(play_arguments(c.command, "/l/my file.rtl", 7), c.args) << c.command;
}

// Waits, as the main loop's passes would, until the command started last has ended.
bool ended() {
    for (int i = 0; i < 500; ++i) {
        if (play_command_pass()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// plandex.conf in a scratch folder while it lives; the one before is named again after.
class ScratchSettings {
public:
    ScratchSettings() {
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        had_ = xdg != nullptr;
        if (xdg) old_ = xdg;
        setenv("XDG_CONFIG_HOME", dir_.str().c_str(), 1);
        std::filesystem::create_directories(dir_.path() / "plandex");
    }
    ~ScratchSettings() {
        if (had_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        user_settings = UserSettings{};
    }
    void write(const std::string& text) const {
        std::ofstream(user_settings_path(), std::ios::binary) << text;
    }

private:
    TempDir dir_{"settings"};
    std::string old_;
    bool had_ = false;
};

TEST(PlayCommand, AnEndWithAFailureStatusIsReportedAndASuccessIsNot) {
    const ScratchSettings settings;
    level_file = new_level_file("x.rtl");
    const struct {
        const char* command;
        const char* report;  // on standard error; "" none
    } cases[] = {
        {"/bin/false", "The Play Command Failed: /bin/false ended with status 1"},
        {"/bin/true", ""},
        {"sh -c kill${IFS}-9${IFS}$$", "sh was ended by signal 9"},
    };
    for (const auto& c : cases) {
        settings.write(std::string("play_command=") + c.command + "\n");
        ::testing::internal::CaptureStderr();
        const int started = play_command();
        const bool end = started && ended();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 1) << c.command << err;
        EXPECT_TRUE(end) << c.command;
        if (*c.report) EXPECT_NE(err.find(c.report), std::string::npos) << err;
        else EXPECT_EQ(err, "") << c.command;
    }
    EXPECT_EQ(play_command_pass(), 0) << "nothing left to watch";
    level_file.reset();
}

// The command is read from plandex.conf at each F9: one put in while the editor runs, after
// start-up read the file without it, is the one started.
TEST(PlayCommand, ACommandPutInWhileTheEditorRunsIsUsedByTheNextPlay) {
    const ScratchSettings settings;
    settings.write("recent_file=/levels/a.rtl\n");
    ASSERT_EQ(read_user_settings(&user_settings), 1);  // as at start-up
    level_file = new_level_file("x.rtl");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(play_command(), 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No Play Command Set"), std::string::npos) << err;
    settings.write("recent_file=/levels/a.rtl\nplay_command=/bin/false --from-outside\n");
    ::testing::internal::CaptureStderr();
    const int started = play_command();
    const bool end = started && ended();
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(started, 1) << err;
    EXPECT_TRUE(end);
    EXPECT_NE(err.find("/bin/false ended with status 1"), std::string::npos) << err;
    level_file.reset();
}

}  // namespace
