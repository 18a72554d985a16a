// The menu bar and its menus, and the help viewer, on the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "designed_texts.h"
#include "harness.h"
#include "ui_support.h"

namespace {

using e2e::Image;
using e2e::start_keys;
using e2e::Workspace;

constexpr int SW = 640, SH = 480, CW = 6, CH = 8;
// The bar spans (0, 0)-(639, ch + 18); the titles span y 4 to ch + 14, gap 4, and their
// menus open at the titles' bottom edge.
constexpr int TITLE_BOTTOM = CH + 18 - 4;
constexpr int ITEM_HEIGHT = CH + 10;
constexpr int FILE_X1 = 4;  // the File title's left edge: the File menu's left edge
constexpr int EDIT_X1 = 4 + (4 + 2) * CW + 4;
constexpr int HELP_X2 = 639 - 4;

class MenuRun : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = e2e::workspace_font(ws_, "pc6x8.fnt");
        ASSERT_TRUE(font_);
        ct_ = e2e::colour_table(ws_);
    }
    e2e::Run run(const std::string& body, const std::vector<std::string>& env = {}) {
        return ws_.run(start_keys('1') + "idle 2\nshot before.pgm\n" + body, {}, env);
    }
    Image shot(const std::string& name) {
        Image img = ws_.shot(name);
        EXPECT_EQ(img.width, SW) << name;
        return img;
    }
    bool same_as_before(const std::string& name) {
        return e2e::same_area(shot(name), shot("before.pgm"), 0, 0, SW - 1, SH - 1);
    }
    // Item i of a menu whose left edge is x1 shows text (left and top aligned at x1 + 8,
    // i x item height + 5 below the menu's top).
    bool item_shows(const Image& img, int x1, int i, const std::string& text, int fg, int bg) {
        return e2e::text_at(img, *font_, x1 + 8, TITLE_BOTTOM + i * ITEM_HEIGHT + 5, text, fg, bg);
    }
    // " file Open " is enabled or disabled by whether the start-up opened the level file.
    bool file_open_item_shows(const Image& img, int bg) {
        return item_shows(img, FILE_X1, 0, " file Open ", bg == ct_[0] ? ct_[17] : ct_[0], bg) ||
               item_shows(img, FILE_X1, 0, " file Open ", ct_[24], bg);
    }
    void remove_help_files() {
        for (const auto& e : std::filesystem::directory_iterator(ws_.dir()))
            if (e.path().extension() == ".hhh") std::filesystem::remove(e.path());
    }

    Workspace ws_;
    std::unique_ptr<gfx::Font> font_;
    e2e::Colours ct_;
};

TEST_F(MenuRun, ExitInTheFileMenuEndsTheProgram) {
    // Without " eXit " taking effect (after "Do you really want to Quit?", answered with
    // Enter) the script would run out (status 3).
    const e2e::Run r = run("key 289\nshot open.pgm\ntype x\nidle 3\nkey 13\nidle 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Image img = shot("open.pgm");
    EXPECT_TRUE(file_open_item_shows(img, ct_[17]));
    EXPECT_TRUE(item_shows(img, FILE_X1, 8, TEXT_EXIT_ENTRY, ct_[0], ct_[17]));
    EXPECT_TRUE(item_shows(img, FILE_X1, 5, " Export level ", ct_[0], ct_[17])) << "no check column";
}

TEST_F(MenuRun, RefusedKeyInTheEditMenuSounds) {
    const e2e::Run r = run(
        "key 274\nshot open.pgm\ntype x\nshot refused.pgm\nkey 27\nidle 2\nshot after.pgm\nclose\nkey 13\n",
        {"PLANDEX_TRACE_TONE=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("tone 2000\ntone off\n"), std::string::npos) << r.err;
    const Image img = shot("open.pgm");
    EXPECT_TRUE(item_shows(img, EDIT_X1, 6, " eXchange level ", ct_[24], ct_[17])) << "disabled";
    EXPECT_TRUE(item_shows(img, EDIT_X1, 3, " Name level ", ct_[0], ct_[17]));
    EXPECT_TRUE(e2e::same_area(img, shot("refused.pgm"), 0, 0, SW - 1, SH - 1)) << "still open";
    EXPECT_TRUE(same_as_before("after.pgm"));
}

TEST_F(MenuRun, AnItemsHotKeyIsNoKeyOfTheMainLoop) {
    // With no file open " Temp file path ... " is enabled, and "t" in the Pref menu chooses
    // it: its prompt opens, and Escape cancels it. The main loop must not take the key that
    // closed the menu for its own "t", the dialog test (which would still be open when the
    // script closes the window, and the run would be cut off).
    const e2e::Run r = ws_.run(start_keys('1') +
                                   "idle 2\nkey 13\nidle 2\nshot before.pgm\n"
                                   "key 281\nshot open.pgm\ntype t\nidle 2\nkey 27\nidle 2\n"
                                   "shot after.pgm\nclose\nkey 13\n",
                               {"nosuch.rtl"}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dialog " TITLE_TEXT_INPUT " | Enter temp file path\n"), std::string::npos) << r.err;
    const int pref_x1 = EDIT_X1 + 2 * ((4 + 2) * CW + 4 + 4);  // after Edit and Tool
    EXPECT_TRUE(item_shows(shot("open.pgm"), pref_x1, 7, "   Temp file path ... ", ct_[0], ct_[17]))
        << "enabled";
    EXPECT_TRUE(same_as_before("after.pgm"));
}

TEST_F(MenuRun, ClickOutsideAnOpenMenuClosesIt) {
    const e2e::Run r =
        run("click left 20 12\nshot open.pgm\nclick left 400 300\nshot after.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(item_shows(shot("open.pgm"), FILE_X1, 8, TEXT_EXIT_ENTRY, ct_[0], ct_[17]));
    EXPECT_TRUE(same_as_before("after.pgm"));
}

TEST_F(MenuRun, DownAndUpWithNothingHighlighted) {
    const e2e::Run r =
        run("key 289\nkey 336\nshot down.pgm\nkey 27\nkey 289\nkey 328\nshot up.pgm\nkey 27\n"
            "idle 2\nshot after.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The highlighted item: colours swapped over a bar of colour 0.
    EXPECT_TRUE(file_open_item_shows(shot("down.pgm"), ct_[0]));
    EXPECT_TRUE(item_shows(shot("down.pgm"), FILE_X1, 8, TEXT_EXIT_ENTRY, ct_[0], ct_[17]));
    EXPECT_TRUE(item_shows(shot("up.pgm"), FILE_X1, 8, TEXT_EXIT_ENTRY, ct_[17], ct_[0]));
    EXPECT_TRUE(file_open_item_shows(shot("up.pgm"), ct_[17]));
    EXPECT_TRUE(same_as_before("after.pgm"));
}

TEST_F(MenuRun, HelpMenuOpensRightAlignedWithTheHelpFiles) {
    const e2e::Run r = run("key 315\nshot help.pgm\nkey 27\nidle 2\nshot after.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Image img = shot("help.pgm");
    // The demo files' longest first line, "Using the editor", sets the width: 16 x 6 + 14 + 10.
    const int w = 16 * CW + 14 + 10, x1 = HELP_X2 - w;
    EXPECT_EQ(img.at(x1, TITLE_BOTTOM + 3), ct_[0]) << "left outline";
    EXPECT_EQ(img.at(HELP_X2, TITLE_BOTTOM + 3), ct_[0]) << "right outline, under the title's right edge";
    // Name order: editor, files, keys, menus, planes, tools; after the check column's blanks.
    const char* titles[] = {"Using the editor", "Files", "Keys", "Menus", "Planes", "Tools"};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(item_shows(img, x1, i, std::string("  ") + titles[i], ct_[0], ct_[17])) << titles[i];
    EXPECT_TRUE(same_as_before("after.pgm"));
}

TEST_F(MenuRun, NoHelpFound) {
    remove_help_files();
    const e2e::Run r = run("key 291\nshot help.pgm\nkey 27\nidle 2\nshot after.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const int w = 16 * CW + 14 + 10, x1 = HELP_X2 - w;
    const Image img = shot("help.pgm");
    EXPECT_TRUE(item_shows(img, x1, 0, "   No HELP found! ", ct_[24], ct_[17]));
    EXPECT_EQ(img.at(x1 + 20, TITLE_BOTTOM + ITEM_HEIGHT + 2),
              shot("before.pgm").at(x1 + 20, TITLE_BOTTOM + ITEM_HEIGHT + 2))
        << "one item only";
    EXPECT_TRUE(same_as_before("after.pgm"));
}

// The viewer at 640 x 480 with a 6 x 8 font spans (67, 28)-(573, 452); its text window
// starts 3 right and 3 x ch + 1 below that, and row r is centred on r x ch + 10 in it.
constexpr int VIEW_X1 = 67, VIEW_Y1 = 28;
constexpr int TEXT_X = VIEW_X1 + 3 + 5, TEXT_Y = VIEW_Y1 + 3 * CH + 1;

class HelpRun : public MenuRun {
protected:
    bool row_shows(const Image& img, int r, const std::string& text) {
        const std::string padded = text + std::string(30 - text.size(), ' ');
        return e2e::text_at(img, *font_, TEXT_X, TEXT_Y + r * CH + 10 - CH / 2, padded, ct_[0], ct_[17]);
    }
};

TEST_F(HelpRun, FortyCharacterFirstLineAndPagingPastTheEnd) {
    remove_help_files();
    const std::string first = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    ws_.write("long.hhh", first + "\nsecond line\nthird line\n");
    const e2e::Run r =
        run("key 315\nshot menu.pgm\nkey 336\nkey 13\nshot view.pgm\n"
            "key 337\nshot past.pgm\nkey 337\nkey 329\nshot back1.pgm\nkey 329\nshot back2.pgm\n"
            "key 27\nidle 2\nshot after.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const int w = 28 * CW + 14 + 10, x1 = HELP_X2 - w;
    EXPECT_TRUE(item_shows(shot("menu.pgm"), x1, 0, "  " + first.substr(0, 28), ct_[0], ct_[17]));
    const Image view = shot("view.pgm");
    EXPECT_TRUE(row_shows(view, 0, first.substr(29)));
    EXPECT_TRUE(row_shows(view, 1, "second line"));
    EXPECT_TRUE(row_shows(view, 2, "third line"));
    EXPECT_TRUE(row_shows(view, 3, ""));
    for (const char* name : {"past.pgm", "back1.pgm"})
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(row_shows(shot(name), row, "")) << name << " " << row;
    EXPECT_TRUE(row_shows(shot("back2.pgm"), 0, first.substr(29)));
    EXPECT_TRUE(same_as_before("after.pgm"));
}

TEST_F(HelpRun, EscapeEnterAltQAndTheCloseSquareCloseTheViewer) {
    // The close square is centred at (1.5 x cw, (3 x ch - 1) / 2) of the title bar, which
    // starts at (1, 1) of the viewer.
    const int sx = VIEW_X1 + 1 + CW + CW / 2, sy = VIEW_Y1 + 1 + (3 * CH - 1) / 2;
    const std::string open = "key 315\nkey 336\nkey 13\n";
    const e2e::Run r =
        run(open + "shot view.pgm\nkey 27\nidle 1\nshot a1.pgm\n" + open + "key 13\nidle 1\nshot a2.pgm\n" +
            open + "key 272\nidle 1\nshot a3.pgm\n" + open + "click left " + std::to_string(sx) + " " +
            std::to_string(sy) + "\nidle 1\nshot a4.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Image view = shot("view.pgm");
    EXPECT_TRUE(row_shows(view, 0, "Plandex edits the levels of a"));
    EXPECT_TRUE(e2e::text_centred(view, *font_, sx, sy, "\xfe", ct_[0], ct_[17])) << "the square";
    for (const char* name : {"a1.pgm", "a2.pgm", "a3.pgm", "a4.pgm"})
        EXPECT_TRUE(same_as_before(name)) << name;
}

TEST_F(HelpRun, TheWheelScrollsByTheArrowButtonsOneLineANotch) {
    remove_help_files();
    ws_.write("wheel.hhh", "Wheel\nline one\nline two\nline three\nline four\n");
    const std::string open = "key 315\nkey 336\nkey 13\n";
    // Away from the user is up, towards the user down, one line a notch, as the arrows.
    const e2e::Run r = run(open +
                           "shot top.pgm\nwheel -1\nshot down1.pgm\nwheel -2\nshot down3.pgm\n"
                           "wheel 1\nshot up1.pgm\nwheel 5\nshot up_all.pgm\nkey 27\nidle 1\n"
                           "close\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(row_shows(shot("top.pgm"), 0, "line one"));
    EXPECT_TRUE(row_shows(shot("down1.pgm"), 0, "line two"));
    EXPECT_TRUE(row_shows(shot("down3.pgm"), 0, "line four"));
    EXPECT_TRUE(row_shows(shot("up1.pgm"), 0, "line three"));
    EXPECT_TRUE(row_shows(shot("up_all.pgm"), 0, "line one"));
    EXPECT_TRUE(row_shows(shot("up_all.pgm"), 1, "line two"));
}

TEST_F(HelpRun, ClosingTheWindowClosesTheViewerAndAsksToQuit) {
    // The close shuts the viewer as Escape would, then comes " eXit " with its question:
    // answered with Enter (Y^es) the editor ends; without the question the script would
    // run out, and with the viewer still up Enter would only have closed it.
    const e2e::Run r = run("key 315\nkey 336\nkey 13\nshot view.pgm\nclose\nidle 2\nshot asked.pgm\nkey 13\n",
                           {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(row_shows(shot("view.pgm"), 0, "Plandex edits the levels of a"));
    EXPECT_FALSE(row_shows(shot("asked.pgm"), 0, "Plandex edits the levels of a"));
    EXPECT_NE(r.err.find(TEXT_REALLY_QUIT), std::string::npos) << r.err;
}

}  // namespace
