// Help files, the Help menu and the help viewer.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/cursors.h"
#include "ui/button.h"
#include "ui/help.h"
#include "ui/help_viewer.h"
#include "resources/colour_table.h"
#include "ui/menu_bar.h"
#include "ui/menu_items.h"
#include "ui/push_button.h"
#include "ui/window.h"
#include "not_a_file.h"
#include "ui_fixture.h"
#include "temp_dir.h"

namespace {

using ui_test::kc;

constexpr int ENTER = 13, ESCAPE = 27, ALT_Q = 272, F1 = 315;
constexpr int UP = 328, DOWN = 336, PAGE_UP = 329, PAGE_DOWN = 337, LEFT = 331, RIGHT = 333;
constexpr int CTRL_LEFT = 371, CTRL_RIGHT = 372, CTRL_UP = 397, CTRL_DOWN = 401, BLOCK = 256;

// Both functions move the caller's pointer just past the separator and return 1, or return 0 and
// leave it where it is if the text ends first. take_field still stores the rest in that case, cut
// to the buffer with room for the terminator.
TEST(HelpText, SkipPastAndTakeField) {
    const char* text = "ab\ncd\n\nlast";
    const char* p = text;
    EXPECT_EQ(skip_past(&p, '\n'), 1);
    EXPECT_EQ(p, text + 3);
    EXPECT_EQ(skip_past(&p, 'x'), 0);
    EXPECT_EQ(p, text + 3) << "unchanged when the text ends first";
    char out[8];
    EXPECT_EQ(take_field(&p, '\n', out, sizeof out), 1);
    EXPECT_STREQ(out, "cd");
    EXPECT_EQ(take_field(&p, '\n', out, sizeof out), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(take_field(&p, '\n', out, sizeof out), 0);
    EXPECT_STREQ(out, "last") << "the rest, without a line feed";
    // The line feeds are at 2, 5 and 6, so "last" starts at 7 and the pointer is still there.
    EXPECT_EQ(p, text + 7);
    const char* longer = "0123456789abc\nz";
    p = longer;
    EXPECT_EQ(take_field(&p, '\n', out, sizeof out), 1);
    EXPECT_STREQ(out, "0123456") << "cut to the buffer";
    // 13 characters and the line feed. If the pointer stopped at the cut, the next field would
    // begin in the middle of this line.
    EXPECT_EQ(p, longer + 14) << "but moved past the whole line";
}

// Gives each test a screen, an empty current folder for its help files, and menu items in their
// starting state. The item and name tables are global, so what one test listed would otherwise be
// seen by the next.
class HelpTest : public ui_test::Screen {
protected:
    void SetUp() override {
        Screen::SetUp();
        scratch_.emplace("help");
        // A fatal failure here keeps the test body from running, so no help files are written to
        // whatever folder happens to be current.
        ASSERT_FALSE(scratch_->str().empty());
        build_menu_items();
        // The elements are character arrays, so the reference is needed to empty the tables
        // themselves and not a copied pointer.
        for (auto& name : help_names) name[0] = 0;
        build_cursors(ColourTable);
    }
    // Takes things down in the reverse order of their making: the menu bar and the folder go while
    // the screen is still there.
    void TearDown() override {
        destroy_menu_bar();
        scratch_.reset();
        Screen::TearDown();
    }
    static void write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps "\r\n" byte for byte, and the temporary stream closes the file before
        // the function returns.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string lines(int n) {
        std::string s;
        char line[32];
        for (int i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line, "Line %02d\n", i);
            s += line;
        }
        return s;
    }
    void sentinel() { key('~'); }
    void expect_sentinel_next() {
        in().poll();
        int k = 0;
        in().key(&k);
        EXPECT_EQ(k, '~');
    }
    // Rows drawn whole inside the text window's border; the last of its visible_lines is cut.
    static int whole_rows(const HelpViewer& v) {
        // Row r covers the pixels r x 8 + 6 to r x 8 + 13, and it counts while its last pixel is
        // inside the border. At 640 x 480 that makes 48 whole rows of 49 visible lines.
        int r = 0;
        while ((r + 1) * 8 + 10 - 4 - 1 <= v.text_window->height - v.text_window->border_y) ++r;
        return r;
    }
    // Row r of the viewer's text window shows s (left-aligned, centred on r x 8 + 10).
    bool row_shows(const HelpViewer& v, int r, const std::string& s) const {
        // Blanks up to 20 characters make leftovers behind a short line count as a mismatch. s
        // must not be longer than 20, or the unsigned subtraction would wrap round to a huge
        // length.
        const std::string padded = s + std::string(20 - s.size(), ' ');
        return text_at(v.text_window->screen_x1 + 5, v.text_window->screen_y1 + r * 8 + 10 - 4, padded, kc(0),
                       kc(17));
    }

    // Optional, so that SetUp and TearDown decide when the folder is made and left.
    std::optional<CurrentTempDir> scratch_;
};

TEST_F(HelpTest, ListsHelpFilesInNameOrderWithTheirFirstLines) {
    write("b.hhh", "Second topic\nbody\n");
    write("a.hhh", "Map editing\nhow to edit\n");
    write("e.hhh", "Dos file\r\nline\r\n");
    write("notes.txt", "Not help\n");
    write("empty.hhh", "");
    std::filesystem::create_directory("dir.hhh");
    std::filesystem::create_symlink("missing", "dangling.hhh");
    // Four of the seven entries count: the other ending, the directory and the link to nothing are
    // left out, while an empty file is listed with an empty text.
    ASSERT_EQ(list_help_files(), 4);
    const struct {
        const char* name;
        const char* text;
    } expected[] = {
        {"a.hhh", "Map editing"}, {"b.hhh", "Second topic"}, {"e.hhh", "Dos file"}, {"empty.hhh", ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(help_names[i], expected[i].name);
        EXPECT_STREQ(help_items[i].text, expected[i].text);
        EXPECT_EQ(help_items[i].enabled, 1);
        // Commands follow the sorted order from 161 on, so a command minus 161 is the index into
        // help_names.
        EXPECT_EQ(help_items[i].command, 161 + i);
    }
    EXPECT_EQ(help_items[4].enabled, 0) << "items past the files keep what they held";
}

TEST_F(HelpTest, FortyCharacterFirstLineSplitsAt29) {
    const std::string first = "0123456789abcdefghijklmnopqrstuvwxyzABCD";  // 40 characters
    ASSERT_EQ(first.size(), 40u);
    write("long.hhh", first + "\nbody line\n");
    ASSERT_EQ(list_help_files(), 1);
    // The title takes the characters 0 to 27, and the text goes on from 29 in the same line,
    // before the line feed.
    EXPECT_STREQ(help_items[0].text, first.substr(0, 28).c_str());
    char title[HELP_TITLE_CHARS + 1];
    std::vector<char> text(HELP_TEXT_SIZE);
    ASSERT_EQ(read_help_file("long.hhh", title, text.data(), HELP_TEXT_SIZE), 1);
    EXPECT_STREQ(text.data(), (first.substr(29) + "\nbody line\n").c_str());
}

TEST_F(HelpTest, AtMost24FilesAreListed) {
    for (int i = 0; i < 30; ++i) {
        char name[16];
        // Written from h29 down to h00, so taking the first 24 in order of creation would give
        // other names than the first 24 by name.
        std::snprintf(name, sizeof name, "h%02d.hhh", 29 - i);
        write(name, std::string("Topic ") + name + "\n");
    }
    ASSERT_EQ(list_help_files(), 24);
    EXPECT_STREQ(help_names[0], "h00.hhh");
    EXPECT_STREQ(help_names[23], "h23.hhh");
    EXPECT_STREQ(help_items[23].text, "Topic h23.hhh");
}

TEST_F(HelpTest, NoFilesLeaveTheItemsAsTheyWere) {
    EXPECT_EQ(list_help_files(), 0);
    // This is the text build_menu_items put there; a listing that finds nothing must not clear it.
    EXPECT_STREQ(help_items[0].text, " No HELP found! ");
    EXPECT_EQ(help_items[0].enabled, 0);
}

TEST_F(HelpTest, TextStopsAtTheBufferAndAtAZeroByte) {
    write("z.hhh", std::string("T\nab") + '\0' + "cd\n");
    char title[HELP_TITLE_CHARS + 1];
    char text[16];
    ASSERT_EQ(read_help_file("z.hhh", title, text, sizeof text), 1);
    EXPECT_STREQ(text, "ab");
    write("big.hhh", "T\n" + std::string(100, 'x'));
    char small[10];
    ASSERT_EQ(read_help_file("big.hhh", title, small, sizeof small), 1);
    // The full buffer has no terminator, so it is compared by length and not as a C string.
    EXPECT_EQ(std::string(small, 10), std::string(10, 'x')) << "filled, not overrun";
    EXPECT_EQ(read_help_file("none.hhh", title, small, sizeof small), 0);
}

TEST_F(HelpTest, DosLineEndsAreDroppedToTheEndOfTheBuffer) {
    // Every character of the text a carriage return and line feed: the most bytes a full
    // buffer can take, with the buffer's last line feed the file's last byte.
    std::string dos = "Title\r\n";
    // Twenty bytes of the file become ten characters, so the reading has to go on until the buffer
    // is full and not stop after ten bytes.
    for (int i = 0; i < 10; ++i) dos += "\r\n";
    write("dos.hhh", dos);
    char title[HELP_TITLE_CHARS + 1];
    char text[10];
    ASSERT_EQ(read_help_file("dos.hhh", title, text, sizeof text), 1);
    EXPECT_STREQ(title, "Title");
    EXPECT_EQ(std::string(text, 10), std::string(10, '\n'));
    // A carriage return alone stays.
    write("cr.hhh", "T\na\rb\r");
    char more[8];
    ASSERT_EQ(read_help_file("cr.hhh", title, more, sizeof more), 1);
    EXPECT_STREQ(more, "a\rb\r");
}

TEST_F(HelpTest, PipesAndDirectoriesAreNoHelpFiles) {
    // Opening a pipe that nobody writes to can block, so the guard is in place before the first
    // one is made.
    HangGuard guard;
    write("real.hhh", "Real\ntext\n");
    ASSERT_TRUE(make_not_a_file("pipe.hhh", NotAFile::Pipe));
    ASSERT_TRUE(make_not_a_file("dir.hhh", NotAFile::Directory));
    ASSERT_EQ(list_help_files(), 1);
    EXPECT_STREQ(help_names[0], "real.hhh");
    char title[HELP_TITLE_CHARS + 1];
    char text[16];
    EXPECT_EQ(read_help_file("pipe.hhh", title, text, sizeof text), 0);
    EXPECT_EQ(read_help_file("dir.hhh", title, text, sizeof text), 0);
}

TEST_F(HelpTest, ViewerLayoutAt640x480) {
    HelpViewer v(50, 83, "Help", "", nullptr);
    EXPECT_EQ(v.main_window->x1, 67);
    EXPECT_EQ(v.main_window->y1, 28);
    EXPECT_EQ(v.main_window->x2, 573);
    EXPECT_EQ(v.main_window->y2, 452);
    EXPECT_EQ(v.width, 83 * 6 + 8);
    EXPECT_EQ(v.centre_x, v.width / 2);
    // The size of the main window, 573 - 67 and 452 - 28; the positions below are relative to it.
    const int w = 506, h = 424;
    EXPECT_EQ(v.title_button->x1, 1);
    EXPECT_EQ(v.title_button->x2, w - 1);
    EXPECT_EQ(v.title_button->y2, 3 * 8);
    EXPECT_EQ(v.title_width, w - 2);
    EXPECT_EQ(v.title_height, 3 * 8 - 1);
    EXPECT_EQ(v.scroll_window->x1, (w - 1) - 2 * 6 - 3);
    EXPECT_EQ(v.scroll_window->x2, w - 1);
    EXPECT_EQ(v.scroll_window->y1, 3 * 8 + 1);
    EXPECT_EQ(v.scroll_window->y2, h - 1);
    EXPECT_EQ(v.text_window->x1, 3);
    EXPECT_EQ(v.text_window->x2, v.scroll_window->x1 - 1);
    EXPECT_EQ(v.text_window->y2, h - 3);
    // (424 - 3 - 25) / 8 is 49.5, rounded down to 49.
    EXPECT_EQ(v.visible_lines, (h - 3 - (3 * 8 + 1)) / 8);
}

TEST_F(HelpTest, ViewerFillsTheScreenHeightAt800x600) {
    // 50 rows of 14 pixels would need 700, more than the 600 there are, so the window takes the
    // full height. The width still follows the 6 pixel characters: 506, half of it 253.
    start(800, 600, 6, 14);
    HelpViewer v(50, 83, "Help", "", nullptr);
    EXPECT_EQ(v.main_window->y1, 0);
    EXPECT_EQ(v.main_window->y2, 600);
    EXPECT_EQ(v.main_window->x1, 400 - 253);
}

TEST_F(HelpTest, ViewerPutsTheScreenBackWhenDeleted) {
    paint_pattern();
    const auto before = snapshot();
    const std::string text = lines(10);
    {
        HelpViewer v(50, 83, "Help", text.c_str(), nullptr);
        key(ESCAPE);
        v.run(in());
        EXPECT_NE(snapshot(), before) << "the viewer stays until deleted";
        EXPECT_TRUE(row_shows(v, 0, "Line 00"));
        EXPECT_TRUE(text_centred(v.title_button->screen_x1 + v.title_button->centre_x,
                                 v.title_button->screen_y1 + v.title_button->centre_y, "Help", kc(0),
                                 kc(24)));
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(HelpTest, ScrollingTable) {
    const std::string text = lines(100);  // 49 visible rows at 640 x 480
    const struct {
        const char* what;
        std::vector<int> keys;
        // A page moves 48 lines, one less than the 49 visible, and half a page 23. The position is
        // not held at the end of the text: three pages down are 144, past all 100 lines, and one
        // page up from there gives 96.
        int first_line;  // -1: empty rows
        int left;
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"line down by the arrow key", {DOWN}, 1, 0},
        {"line down by the cursor block's arrow", {DOWN + BLOCK, DOWN + BLOCK}, 2, 0},
        {"line up at the top stays", {UP}, 0, 0},
        {"page down", {PAGE_DOWN}, 48, 0},
        {"page down of the cursor block", {PAGE_DOWN + BLOCK}, 48, 0},
        {"page down past the end", {PAGE_DOWN, PAGE_DOWN, PAGE_DOWN}, -1, 0},
        {"page up counts back from the lines moved", {PAGE_DOWN, PAGE_DOWN, PAGE_DOWN, PAGE_UP}, 96, 0},
        {"page up on the first page", {PAGE_UP}, 0, 0},
        {"half page down and up", {CTRL_DOWN, CTRL_DOWN, CTRL_UP + BLOCK}, 23, 0},
        {"half page down of the cursor block", {CTRL_DOWN + BLOCK}, 23, 0},
        {"line down then up", {PAGE_DOWN, UP}, 47, 0},
        {"line up by the cursor block's arrow", {PAGE_DOWN, UP + BLOCK}, 47, 0},
        {"page up of the cursor block", {PAGE_DOWN, PAGE_DOWN, PAGE_UP + BLOCK}, 48, 0},
        {"one column right", {RIGHT}, 0, 1},
        {"ten columns right, one left", {CTRL_RIGHT, LEFT + BLOCK}, 0, 9},
        {"left on the first column", {LEFT}, 0, 0},
        {"ten left from three", {RIGHT, RIGHT, RIGHT, CTRL_LEFT + BLOCK}, 0, 0},
        {"right of the cursor block, page down keeps the column", {RIGHT + BLOCK, PAGE_DOWN}, 48, 1},
        {"a key of nothing", {'q'}, 0, 0},
    };
    for (const auto& c : cases) {
        HelpViewer v(50, 83, "Help", text.c_str(), nullptr);
        // The expected steps hold for 49 visible lines, so another layout has to stop the test
        // here.
        ASSERT_EQ(v.visible_lines, 49);
        for (int k : c.keys) key(k);
        key(ESCAPE);
        sentinel();
        v.run(in());
        expect_sentinel_next();
        ASSERT_EQ(whole_rows(v), 48);
        for (int r = 0; r < whole_rows(v); ++r) {
            const int line = c.first_line < 0 ? 100 : c.first_line + r;
            char want[32] = "";
            if (line < 100) std::snprintf(want, sizeof want, "Line %02d", line);
            // The column is limited to the length of the line, since substr throws when it starts
            // past the end, as it would with an empty row at column 1.
            const std::string shown = std::string(want).substr(std::min<size_t>(c.left, std::strlen(want)));
            ASSERT_TRUE(row_shows(v, r, shown)) << c.what << " row " << r;
        }
    }
}

TEST_F(HelpTest, EveryWayOfClosing) {
    const std::string text = lines(3);
    const struct {
        const char* what;
        int key;  // 0: click the close square
    } ways[] = {{"Escape", ESCAPE}, {"Enter", ENTER}, {"Alt-Q", ALT_Q}, {"the close square", 0}};
    for (const auto& w : ways) {
        HelpViewer v(50, 83, "Help", text.c_str(), nullptr);
        if (w.key) {
            key(w.key);
        } else {
            // The square is centred at (char_width * 1.5, title_height / 2) of the title bar.
            click(v.title_button->screen_x1 + 6 + 3, v.title_button->screen_y1 + (3 * 8 - 1) / 2);
        }
        sentinel();
        v.run(in());
        expect_sentinel_next();
    }
}

TEST_F(HelpTest, ArrowButtonsScrollByALine) {
    const std::string text = lines(100);
    HelpViewer v(50, 83, "Help", text.c_str(), nullptr);
    const Window& s = *v.scroll_window;
    const int x = s.screen_x1 + s.width / 2;
    const int up_y = s.screen_y1 + 8 + 4, down_y = s.screen_y1 + s.height - 8 - 4;
    click(x, down_y);
    click(x, down_y);
    click(x, down_y);
    click(x, up_y);
    key(ESCAPE);
    v.run(in());
    EXPECT_TRUE(row_shows(v, 0, "Line 02"));
}

TEST_F(HelpTest, LongLinesAndAMissingLastLineFeed) {
    // TAIL starts at column 130, past the 127 that are kept. From column 120 on, seven a's remain;
    // an uncut line would show ten and then TAIL.
    const std::string long_line = std::string(130, 'a') + "TAIL";
    const std::string text = "short\n" + long_line + "\nno line feed";
    HelpViewer v(50, 83, "Help", text.c_str(), nullptr);
    for (int i = 0; i < 12; ++i) key(CTRL_RIGHT);  // 120 columns to the right
    key(ESCAPE);
    v.run(in());
    EXPECT_TRUE(row_shows(v, 0, ""));
    EXPECT_TRUE(row_shows(v, 1, "aaaaaaa")) << "the long line is cut to 127 characters";
    EXPECT_TRUE(row_shows(v, 2, "")) << "a last line without a line feed is not shown";
}

TEST_F(HelpTest, ShowHelpOfAFileGoneSinceListing) {
    HangGuard guard;
    // Removed, or a pipe or a directory put in its way: an error box, never a wait.
    for (int way : {-1, 0, 1}) {
        SCOPED_TRACE(way < 0 ? "removed" : describe(not_files[way]));
        write("gone.hhh", "Gone\ntext\n");
        // The file is listed while it is still readable, and only then removed or replaced, so
        // show_help works from an entry that is out of date.
        ASSERT_EQ(list_help_files(), 1);
        std::filesystem::remove("gone.hhh");
        if (way >= 0) {
            ASSERT_TRUE(make_not_a_file("gone.hhh", not_files[way]));
        }
        paint_pattern();
        const auto before = snapshot();
        key(ENTER);  // closes the error box
        sentinel();
        show_help(161, menu_parent);
        expect_sentinel_next();
        EXPECT_EQ(snapshot(), before);
        std::filesystem::remove_all("gone.hhh");
    }
    sentinel();
    // Neither 161 + 5 nor 150 belongs to a listed file. No key is there to close a box, and the
    // sentinel must be left over, so both calls have to return without one.
    show_help(161 + 5, menu_parent);  // no file listed there
    show_help(150, menu_parent);
    expect_sentinel_next();
}

class HelpMenuTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        create_menu_bar(0, 639, 0, 26, screen_context);
    }
};

TEST_F(HelpMenuTest, NoHelpFoundIsTheOnlyItemAndIsDisabled) {
    paint_pattern();
    // The pattern has painted over the bar made in SetUp, so it is made again on top before the
    // snapshot.
    create_menu_bar(0, 639, 0, 26, screen_context);
    const auto before = snapshot();
    key(F1);
    key(DOWN);
    key(ENTER);  // disabled: refused
    key(ESCAPE);
    // The poll takes F1 from the queue, and menu_bar_hit looks at what was polled. The other three
    // keys are left for handle_menu.
    in().poll();
    ASSERT_TRUE(menu_bar_hit(in()));
    const std::string tones = stderr_of([&] { handle_menu(in()); });
    // One tone, for the Enter on the disabled item; the menu stays open until Escape.
    EXPECT_EQ(tones, "tone 2000\ntone off\n");
    EXPECT_EQ(in().command(), 255);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(HelpMenuTest, ChosenHelpItemOpensTheViewer) {
    write("map.hhh", "Map editing\n" + lines(5));
    paint_pattern();
    create_menu_bar(0, 639, 0, 26, screen_context);
    const auto before = snapshot();
    key(291);  // Alt-H
    key(DOWN);
    key(ENTER);
    key(ESCAPE);  // closes the viewer
    sentinel();
    in().poll();
    ASSERT_TRUE(menu_bar_hit(in()));
    handle_menu(in());
    // The viewer has already run inside handle_menu, so a command left here could make the caller
    // act on it a second time.
    EXPECT_EQ(in().command(), 0) << "a help item's command is used up";
    expect_sentinel_next();
    EXPECT_EQ(snapshot(), before);
    // The test did not call list_help_files itself, so the menu code must have filled in the item.
    EXPECT_STREQ(help_items[0].text, "Map editing");
}

}  // namespace
