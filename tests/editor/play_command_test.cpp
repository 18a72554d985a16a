// The play command's words: split on blanks, with the level file and the level number put in.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "editor/play_command.h"
#include "level/level_file.h"
#include "shell/user_settings.h"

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

TEST(PlayCommand, AnEndWithAFailureStatusIsReportedAndASuccessIsNot) {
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
        user_settings.play_command = c.command;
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
    user_settings = UserSettings{};
    level_file.reset();
}

}  // namespace
