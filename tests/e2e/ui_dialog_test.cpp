// The dialogs on the real program, through the dialog test of the main loop ("t").
#include <gtest/gtest.h>

#include <string>

#include "designed_texts.h"
#include "harness.h"
#include "ui_support.h"

namespace {

using e2e::Box;
using e2e::dialog_box;
using e2e::Image;
using e2e::start_keys;
using e2e::Workspace;

// 640 x 480 with "pc6x8.fnt".
constexpr int SW = 640, SH = 480, CW = 6, CH = 8;

class DialogRun : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = e2e::workspace_font(ws_, "pc6x8.fnt");
        ASSERT_TRUE(font_);
        ASSERT_EQ(font_->width, CW);
        ASSERT_EQ(font_->height, CH);
        ct_ = e2e::colour_table(ws_);
        // The checks below tell these colours apart.
        ASSERT_NE(ct_[0], ct_[1]);
        ASSERT_NE(ct_[0], ct_[17]);
        ASSERT_NE(ct_[1], ct_[17]);
        ASSERT_NE(ct_[24], ct_[17]);
    }
    // The dialogs are the developer's test, which T starts only with PLANDEX_DEBUG=1.
    e2e::Run run(const std::string& body) {
        return ws_.run(start_keys('1') + "idle 2\nshot before.pgm\n" + body, {}, {"PLANDEX_DEBUG=1"});
    }
    Image shot(const std::string& name) {
        Image img = ws_.shot(name);
        EXPECT_EQ(img.width, SW) << name;
        return img;
    }
    static Box box(const std::string& title, const std::string& message, bool field) {
        return dialog_box(title, message, field, SW, SH, CW, CH);
    }
    // The box shows its title and message, and nothing outside it changed.
    void expect_box(const std::string& shot_name, const Box& b, const std::string& title,
                    const std::string& message) {
        const Image img = shot(shot_name), before = shot("before.pgm");
        EXPECT_TRUE(e2e::text_centred(img, *font_, b.x1 + b.centre_x, b.y1 + CH + 3, title, ct_[0], ct_[17]))
            << shot_name << ": title " << title;
        EXPECT_TRUE(
            e2e::text_centred(img, *font_, b.x1 + b.centre_x, b.y1 + 3 * CH + 3, message, ct_[0], ct_[17]))
            << shot_name << ": message " << message;
        EXPECT_EQ(img.at(b.x1, b.y1 + 10), ct_[0]) << shot_name << ": outline on the left";
        EXPECT_EQ(img.at(b.x2, b.y1 + 10), ct_[0]) << shot_name << ": outline on the right";
        EXPECT_TRUE(e2e::same_outside(img, before, b.x1, b.y1, b.x2, b.y2)) << shot_name;
    }
    // Top-left of character i of the field of a box (field of max_len characters): the
    // field is (max_len + 2) characters wide, centred, from 5 to 8 rows down; character i
    // is centred on ((i + 1) x cw + 2, ch + 3) in it.
    static void field_cell(const Box& b, int max_len, int i, int* x, int* y) {
        const int fw = std::min((max_len + 2) * CW, b.width - 4 * CW);
        *x = b.x1 + b.centre_x - fw / 2 + (i + 1) * CW + 2 - CW / 2;
        *y = b.y1 + 5 * CH + CH + 3 - CH / 2;
    }
    // The field shows text: untouched in colour 0 on 1, edited in 1 on 0.
    // A text longer than the field leaves its end cursor behind the field's border.
    void expect_field(const std::string& shot_name, const Box& b, int max_len, const std::string& text,
                      bool edited, bool cursor_shown = true) {
        const Image img = shot(shot_name);
        int x, y;
        field_cell(b, max_len, 0, &x, &y);
        const int fg = edited ? ct_[1] : ct_[0], bg = edited ? ct_[0] : ct_[1];
        EXPECT_TRUE(e2e::text_at(img, *font_, x, y, text, fg, bg)) << shot_name << ": field " << text;
        if (!cursor_shown) return;
        // The cursor at the end: an underlined blank, its bottom row in the text colour.
        const int cx = x + static_cast<int>(text.size()) * CW;
        EXPECT_EQ(img.at(cx + 1, y + CH - 1), fg) << shot_name << ": underline cursor";
        EXPECT_EQ(img.at(cx + 1, y), bg) << shot_name << ": blank above the underline";
    }

    Workspace ws_;
    std::unique_ptr<gfx::Font> font_;
    e2e::Colours ct_;
};

const char* const INPUT_TITLE = "****  Input  ****";
const char* const HEX_TITLE = "****  HEX Number Input  ****";
const char* const DECIMAL_TITLE = "****  Decimal Number Input  ****";
const char* const RANGE_TITLE = "****  Decimal Range Input  ****";
const char* const MESSAGE_TITLE = TITLE_MESSAGE;
const char* const ERROR_TITLE = TITLE_ERROR;
const char* const RANGE_PROMPT = "Please Enter GAD Height between -1 and 2001 feet.";

TEST_F(DialogRun, TheFiveDialogsInOrderAndGoingOnPastACancelledOne) {
    const e2e::Run r =
        run("key 116\n"
            "shot d1.pgm\nkey 13\n"  // accepts "This is a test!"
            "shot m1.pgm\nkey 27\n"  // Escape closes a message box
            "shot d2.pgm\ntype 5\nshot d2b.pgm\nkey 13\n"
            "shot m2.pgm\nkey 13\n"
            "shot d3.pgm\ntype ABCD\nkey 13\n"
            "shot m3.pgm\nkey 13\n"
            "shot d4.pgm\ntype x\nshot d4b.pgm\nkey 27\n"  // cancelled: no message, and on
            "shot d5.pgm\ntype 2002\nkey 13\n"
            "shot e5.pgm\nkey 13\n"
            "shot d5b.pgm\nkey 13\n"
            "shot m5.pgm\nkey 13\n"
            "idle 2\nshot after.pgm\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;

    expect_box("d1.pgm", box(INPUT_TITLE, "Enter Anything you want!", true), INPUT_TITLE,
               "Enter Anything you want!");
    expect_field("d1.pgm", box(INPUT_TITLE, "Enter Anything you want!", true), 20, "This is a test!", false);
    expect_box("m1.pgm", box(MESSAGE_TITLE, "This is a test!", false), MESSAGE_TITLE, "This is a test!");

    const Box hex = box(HEX_TITLE, "Please enter HEX value for location.", true);
    expect_box("d2.pgm", hex, HEX_TITLE, "Please enter HEX value for location.");
    expect_field("d2.pgm", hex, 4, "ABCD", false);
    expect_field("d2b.pgm", hex, 4, "5", true);
    expect_box("m2.pgm", box(MESSAGE_TITLE, "5", false), MESSAGE_TITLE, "5");

    const Box hex_value = box(HEX_TITLE, "Please enter LHV HEX value.", true);
    expect_box("d3.pgm", hex_value, HEX_TITLE, "Please enter LHV HEX value.");
    expect_field("d3.pgm", hex_value, 4, "135", false);  // 309 in hexadecimal
    const std::string value = "HEX Value = abcd, Int Val =  43981";
    expect_box("m3.pgm", box(MESSAGE_TITLE, value, false), MESSAGE_TITLE, value);

    const Box decimal = box(DECIMAL_TITLE, "Please enter LHV Int value.", true);
    expect_box("d4.pgm", decimal, DECIMAL_TITLE, "Please enter LHV Int value.");
    // 43981 was typed as hexadecimal; its five decimal digits overfill the 4-character field.
    expect_field("d4.pgm", decimal, 4, "43981", false, false);
    expect_field("d4b.pgm", decimal, 4, "-", true);

    const Box range = box(RANGE_TITLE, RANGE_PROMPT, true);
    expect_box("d5.pgm", range, RANGE_TITLE, RANGE_PROMPT);
    expect_field("d5.pgm", range, 4, "0", false);
    const std::string error = "The entered value 2002 is not in the range of -1 to 2001";
    expect_box("e5.pgm", box(ERROR_TITLE, error, false), ERROR_TITLE, error);
    expect_field("d5b.pgm", range, 4, "-1", false);
    expect_box("m5.pgm", box(MESSAGE_TITLE, "GAD height set to -1 feet.", false), MESSAGE_TITLE,
               "GAD height set to -1 feet.");

    EXPECT_TRUE(e2e::same_area(shot("after.pgm"), shot("before.pgm"), 0, 0, SW - 1, SH - 1))
        << "the screen is as it was before the first dialog";
}

TEST_F(DialogRun, MessageBoxIs236WideWithA24PixelOk) {
    const e2e::Run r =
        run("key 116\nkey 13\nshot m1.pgm\nkey 13\nkey 27\nkey 13\nkey 27\nkey 27\nkey 27\n"
            "idle 2\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Box b = box(MESSAGE_TITLE, "This is a test!", false);
    ASSERT_EQ(b.width, (30 + 8) * CW + 8);
    ASSERT_EQ(b.width, 236);
    const Image img = shot("m1.pgm"), before = shot("before.pgm");
    EXPECT_EQ(img.at(b.x1, 240), ct_[0]);
    EXPECT_EQ(img.at(b.x1 + 236, 240), ct_[0]);
    EXPECT_EQ(img.at(b.x1 - 1, 240), before.at(b.x1 - 1, 240));
    EXPECT_EQ(img.at(b.x1 + 237, 240), before.at(b.x1 + 237, 240));
    // "O^k" centred on the box's centre, (rows - 1) x ch down: (3 x 6 + 6) / 2 = 12 each side,
    // (8 + 12) / 2 = 10 up and down, outlined in colour 1.
    const int cx = b.x1 + b.centre_x, cy = b.y1 + (b.rows - 1) * CH;
    for (int y = cy - 10; y <= cy + 10; ++y) {
        EXPECT_EQ(img.at(cx - 12, y), ct_[1]) << y;
        EXPECT_EQ(img.at(cx + 12, y), ct_[1]) << y;
        EXPECT_EQ(img.at(cx - 13, y), ct_[17]) << y;
        EXPECT_EQ(img.at(cx + 13, y), ct_[17]) << y;
    }
    EXPECT_TRUE(e2e::text_centred(img, *font_, cx, cy, "Ok", ct_[0], ct_[17])) << "shown without the caret";
}

TEST_F(DialogRun, BackspaceFirstEmptiesTheText) {
    const e2e::Run r =
        run("key 116\nkey 8\nshot d1.pgm\nkey 13\nshot m1.pgm\n"
            "key 13\nkey 27\nkey 13\nkey 27\nkey 27\nkey 27\nidle 2\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Box input = box(INPUT_TITLE, "Enter Anything you want!", true);
    expect_field("d1.pgm", input, 20, "", true);
    const Box m = box(MESSAGE_TITLE, "", false);
    expect_box("m1.pgm", m, MESSAGE_TITLE, "");
    const Image img = shot("m1.pgm");
    for (int x = m.x1 + 8; x < m.x2 - 8; ++x)
        ASSERT_EQ(img.at(x, m.y1 + 3 * CH + 3), ct_[17]) << "an empty message line at x " << x;
}

TEST_F(DialogRun, HexFieldAtItsLengthTakesNothingAfterLeft) {
    // The test's hexadecimal text has 4 characters at most: Left then 5 inserts nothing.
    // The capital T starts the dialog test as well.
    const e2e::Run r =
        run("key 84\nkey 13\nkey 13\nkey 331\ntype 5\nshot d2.pgm\nkey 13\nshot m2.pgm\n"
            "key 13\nkey 27\nkey 27\nkey 27\nidle 2\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Box hex = box(HEX_TITLE, "Please enter HEX value for location.", true);
    const Image img = shot("d2.pgm");
    int x, y;
    field_cell(hex, 4, 0, &x, &y);
    EXPECT_TRUE(e2e::text_at(img, *font_, x, y, "ABC", ct_[1], ct_[0]));
    expect_box("m2.pgm", box(MESSAGE_TITLE, "ABCD", false), MESSAGE_TITLE, "ABCD");
}

TEST_F(DialogRun, OkPressedAndReleasedOutsideDoesNotClose) {
    const Box m = box(MESSAGE_TITLE, "This is a test!", false);
    const int cx = m.x1 + m.centre_x, cy = m.y1 + (m.rows - 1) * CH;
    const std::string press = "press left " + std::to_string(cx) + " " + std::to_string(cy) + "\n";
    const std::string away = "release left " + std::to_string(cx + 60) + " " + std::to_string(cy) + "\n";
    const e2e::Run r =
        run("key 116\nkey 13\n" + press + "shot held.pgm\n" + away + "idle 1\nshot released.pgm\n" + press +
            "release left " + std::to_string(cx + 12) + " " + std::to_string(cy) +
            "\n"
            "shot d2.pgm\nkey 27\nkey 13\nkey 27\nkey 27\nkey 27\nidle 2\nclose\nkey 13\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Held: the caption frame sinks (its left side, border 1 + 3 in, turns the bevel colour).
    EXPECT_EQ(shot("held.pgm").at(cx - 12 + 3, cy), ct_[24]);
    expect_box("released.pgm", m, MESSAGE_TITLE, "This is a test!");
    EXPECT_EQ(shot("released.pgm").at(cx - 12 + 3, cy), ct_[1]) << "raised again";
    expect_box("d2.pgm", box(HEX_TITLE, "Please enter HEX value for location.", true), HEX_TITLE,
               "Please enter HEX value for location.");
}

}  // namespace
