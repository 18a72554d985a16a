// Pick files: the text written for the pick lists, what reading accepts and refuses, and
// the two commands with their prompts, in a scratch directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gfx/key_codes.h"
#include "io/io_hook.h"
#include "not_a_file.h"
#include "pick_fixture.h"
#include "temp_dir.h"

namespace pick_test {
namespace {

namespace fs = std::filesystem;

class PickFileTest : public PickTest {
protected:
    void SetUp() override {
        scratch_.emplace("pick");
        ASSERT_FALSE(scratch_->str().empty());
        PickTest::SetUp();
    }
    void TearDown() override {
        PickTest::TearDown();
        scratch_.reset();
    }
    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string read(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The keys that answer the name prompt: Enter keeps the name; Backspace first empties it.
    void answer_name(const std::string& name = "") {
        if (!name.empty()) {
            key(gfx::KEY_BACKSPACE);
            keys(name);
        }
        key(gfx::KEY_ENTER);
    }
    void dismiss_box() { key(gfx::KEY_ENTER); }
    // The six-line example: wall positions 3 and 17, no object code, info position 0.
    void pick_example() {
        pick_positions({3, 17});
        editor_mode = 0x43;
        outside();
        pick_positions({0});
        editor_mode = 0x41;
        outside();
    }
    static int parse(const std::string& text, PickFileBlocks& b, std::string& error) {
        return parse_pick_file(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                               pick_window.lists, b, error);
    }
    static bool same_lists(const PickLists& a, const PickLists& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    static int files_in_dir() {
        int n = 0;
        for (const auto& e : fs::directory_iterator(".")) n += e.is_regular_file();
        return n;
    }

    std::optional<CurrentTempDir> scratch_;
};

TEST_F(PickFileTest, ThreeEmptyListsAreThreeZeroLines) {
    EXPECT_EQ(format_pick_file(pick_window.lists), "0\r\n0\r\n0\r\n");
    answer_name();
    dismiss_box();
    save_pick_file();
    EXPECT_EQ(read("pick.pic"), "0\r\n0\r\n0\r\n");
    EXPECT_EQ(pick_window.showing_pick_list, 1) << "saving shows the pick list";
}

TEST_F(PickFileTest, TheSixLineExample) {
    pick_example();
    EXPECT_EQ(format_pick_file(pick_window.lists), "2\r\n3\r\n17\r\n0\r\n1\r\n0\r\n");
}

TEST_F(PickFileTest, LoadThenSaveUnderAnotherNameGivesTheSameFile) {
    pick_example();
    answer_name();
    dismiss_box();
    save_pick_file();
    const std::string saved = read("pick.pic");
    // Lose the lists: load them back from the file, then save under a new name.
    destroy_pick_window();
    ASSERT_EQ(create_pick_window(AREA_X1, AREA_Y1, AREA_X2, AREA_Y2, nullptr), 1);
    build_pick_lists();
    answer_name();
    load_pick_file();
    EXPECT_EQ(pick_window.showing_pick_list, 1) << "loading shows the pick list";
    EXPECT_EQ(pick_view(1).count, 2);
    EXPECT_EQ(pick_code(0, 1), 4);
    EXPECT_EQ(pick_code(1, 1), 18);
    EXPECT_EQ(pick_window.lists.full[0][17].picked, 1);
    EXPECT_TRUE(line_text(1, "Wall 18"));
    answer_name("other.pic");
    dismiss_box();
    save_pick_file();
    EXPECT_STREQ(pick_window.pick_file_name, "other.pic") << "kept for the next prompt";
    EXPECT_EQ(read("other.pic"), saved);
}

TEST_F(PickFileTest, ReadingAcceptsBlanksBareLineFeedsAndTextAfterTheNumber) {
    struct Case {
        const char* text;
        int wall_count, first;
    } cases[] = {
        {"1\r\n4\r\n0\r\n0\r\n", 1, 4},
        {"1\n4\n0\n0", 1, 4},                            // no carriage returns, no last line end
        {"  1\r\n\t 4\r\n 0\r\n0\r\n", 1, 4},            // leading blanks
        {"1 code\r\n4abc\r\n0\r\n0\r\nmore\r\n", 1, 4},  // what follows a number or the blocks
        {"0\r\n0\r\n0\r\n", 0, -1},
        {"                 1\r\n4\r\n0\r\n0\r\n", 1, 4},  // 18 characters: one read
    };
    for (const Case& c : cases) {
        PickFileBlocks b;
        std::string error;
        ASSERT_EQ(parse(c.text, b, error), 1) << c.text << ": " << error;
        EXPECT_EQ(b.count[0], c.wall_count) << c.text;
        if (c.first >= 0) {
            EXPECT_EQ(b.position[0][0], c.first) << c.text;
        }
    }
}

TEST_F(PickFileTest, EachDamagedFileIsRefusedAndTheListsStayAsTheyWere) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"21\r\n", "line 1 gives more than 20 wall codes"},
        {"0\r\n-1\r\n", "line 2 gives a count below 0"},
        {"1\r\n30\r\n0\r\n0\r\n", "line 2: no wall code at position 30"},  // positions 0..29
        {"0\r\n1\r\n5\r\n0\r\n", "line 3: no object code at position 5"},
        {"0\r\n0\r\n1\r\n-2\r\n", "line 4: no info code at position -2"},
        {"2\r\n3\r\nthree\r\n", "line 3 holds no number"},
        {"1\r\n\r\n0\r\n0\r\n", "line 2 holds no number"},
        {"2\r\n3\r\n4\r\n0\r\n", "it ends after line 4, codes are missing"},
        {"", "it ends after line 0, codes are missing"},
        {"3\r\n1\r\n2\r\n", "it ends after line 3, codes are missing"},
        {"                   1\r\n0\r\n0\r\n", "line 1 is too long"},
        {"99999999999999\r\n", "line 1 gives more than 20 wall codes"},
    };
    pick_example();
    ASSERT_EQ(pick_window.showing_pick_list, 0);
    const PickLists before = pick_window.lists;
    for (const Case& c : cases) {
        PickFileBlocks b;
        std::string error;
        EXPECT_EQ(parse(c.text, b, error), 0) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        write("bad.pic", c.text);
        answer_name("bad.pic");
        dismiss_box();
        load_pick_file();
        EXPECT_TRUE(same_lists(pick_window.lists, before)) << c.text;
        EXPECT_EQ(pick_window.showing_pick_list, 0) << c.text;
    }
    // A name that is no file, a directory or a named pipe: "Error opening file!" at once
    // (the alarm ends the test program if the pipe is waited on), nothing changes.
    fs::create_directory("dir.pic");
    ASSERT_TRUE(make_not_a_file("pipe.pic", NotAFile::Pipe));
    HangGuard guard;
    for (const char* name : {"nosuch.pic", "dir.pic", "pipe.pic"}) {
        answer_name(name);
        dismiss_box();
        load_pick_file();
        EXPECT_TRUE(same_lists(pick_window.lists, before)) << name;
    }
    // Nothing is left waiting in the queue: every box took its key.
    in().poll();
    EXPECT_EQ(in().kind(), 0);
}

TEST_F(PickFileTest, APositionTwiceInOneBlockIsKeptOnce) {
    write("pick.pic", "3\r\n4\r\n4\r\n5\r\n0\r\n2\r\n1\r\n1\r\n");
    answer_name();
    load_pick_file();
    EXPECT_EQ(pick_view(1).count, 2);
    EXPECT_EQ(pick_view(1).page, 2);
    EXPECT_EQ(pick_view(1).bottom, 1);
    EXPECT_EQ(pick_code(0, 1), 5);
    EXPECT_EQ(pick_code(1, 1), 6);
    EXPECT_EQ(pick_view(3).count, 1);
    EXPECT_EQ(pick_code(0, 3), 17);
    EXPECT_EQ(format_pick_file(pick_window.lists), "2\r\n4\r\n5\r\n0\r\n1\r\n1\r\n");
}

TEST_F(PickFileTest, LoadingReplacesTheMarksAndKeepsPositionsOfSelections) {
    pick_positions({0, 1, 2});
    press_key(gfx::KEY_F5);
    right_click(2);
    write("pick.pic", "2\r\n7\r\n8\r\n0\r\n0\r\n");
    answer_name();
    load_pick_file();
    const PickLists& l = pick_window.lists;
    EXPECT_EQ(l.full[0][0].picked + l.full[0][1].picked + l.full[0][2].picked, 0);
    EXPECT_EQ(l.full[0][7].picked + l.full[0][8].picked, 2);
    // The right selection stays at position 2, which the shorter list no longer has.
    EXPECT_EQ(pick_view().right_pos, 2);
    int code = 0;
    EXPECT_EQ(pick_button_code(gfx::EV_RIGHT_DOWN, &code), 0);
    EXPECT_TRUE(line_text(0, "Wall 8"));
    EXPECT_TRUE(line_text(2, std::string(21, ' ')));
    // A code dropped by the load can be added again.
    press_key(gfx::KEY_F5);
    key_over(0, gfx::KEY_F6);
    EXPECT_EQ(pick_view().count, 3);
}

TEST_F(PickFileTest, AFailedSaveKeepsTheOldFileAndSwitchesNothing) {
    write("keep.pic", "1\r\n2\r\n0\r\n0\r\n");
    pick_example();
    // A directory cannot be replaced by a file; the temporary file does not stay behind.
    fs::create_directory("dir.pic");
    const int files = files_in_dir();
    answer_name("dir.pic");
    dismiss_box();
    save_pick_file();
    EXPECT_TRUE(fs::is_directory("dir.pic"));
    EXPECT_EQ(files_in_dir(), files);
    EXPECT_EQ(pick_window.showing_pick_list, 0);
    answer_name("no/dir.pic");
    dismiss_box();
    save_pick_file();
    EXPECT_EQ(files_in_dir(), files);
    // Saving over an existing file replaces it whole.
    answer_name("keep.pic");
    dismiss_box();
    save_pick_file();
    EXPECT_EQ(read("keep.pic"), "2\r\n3\r\n17\r\n0\r\n1\r\n0\r\n");
    EXPECT_EQ(files_in_dir(), files);
}

int creates = 0;
int count_creates(IoStep step, const char*) {
    if (step == IoStep::Create) ++creates;
    return 0;
}

// An empty name or a folder's made a temporary file and failed at the rename, the empty
// name's message naming no file: both are refused before anything is written.
TEST_F(PickFileTest, AnEmptyOrAFoldersNameIsRefusedBeforeAnythingIsWritten) {
    pick_example();
    fs::create_directory("dir.pic");
    set_io_hook(count_creates);
    struct Unhook {
        ~Unhook() { set_io_hook(nullptr); }
    } unhook;
    creates = 0;
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"", "Error opening file!: pick file: saving: no file name was given\n"},
        {"dir.pic", "Error opening file!: dir.pic: saving the pick file: it is a folder\n"},
        {"sub/", "Error opening file!: sub/: saving the pick file: it names a folder\n"},
    };
    for (const auto& c : cases) {
        key(gfx::KEY_BACKSPACE);
        keys(c.name);
        key(gfx::KEY_ENTER);
        dismiss_box();
        ::testing::internal::CaptureStderr();
        save_pick_file();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(creates, 0) << c.name << ": no temporary file was made";
    }
    EXPECT_TRUE(fs::is_directory("dir.pic"));
    in().poll();
    EXPECT_EQ(in().kind(), 0) << "each box took its key";
}

TEST_F(PickFileTest, ACancelledPromptDoesNothing) {
    pick_example();
    key(gfx::KEY_ESCAPE);
    save_pick_file();
    EXPECT_FALSE(fs::exists("pick.pic"));
    write("pick.pic", "0\r\n0\r\n0\r\n");
    const PickLists before = pick_window.lists;
    key(gfx::KEY_ESCAPE);
    load_pick_file();
    EXPECT_TRUE(same_lists(pick_window.lists, before));
    EXPECT_EQ(pick_window.showing_pick_list, 0);
    in().poll();
    EXPECT_EQ(in().kind(), 0);
}

TEST_F(PickFileTest, TheMenuCommandsAreCarriedOutByThePollAndCleared) {
    write("pick.pic", "1\r\n5\r\n0\r\n0\r\n");
    // With the pointer away from the list, and with it resting on the list.
    for (int y : {200, line_y(3)}) {
        move(y == 200 ? 200 : X_INSIDE, y);
        in().poll();
        in().set_command(COMMAND_READ_PICK_FILE);
        answer_name();
        pick_poll(in());
        EXPECT_EQ(in().command(), 0) << y;
        EXPECT_EQ(pick_view(1).count, 1) << y;
        EXPECT_EQ(pick_code(0, 1), 6) << y;
        in().set_command(COMMAND_SAVE_PICK_FILE);
        answer_name("out.pic");
        dismiss_box();
        pick_poll(in());
        EXPECT_EQ(in().command(), 0) << y;
        EXPECT_EQ(read("out.pic"), "1\r\n5\r\n0\r\n0\r\n") << y;
        fs::remove("out.pic");
        std::strcpy(pick_window.pick_file_name, "pick.pic");
    }
}

}  // namespace
}  // namespace pick_test
