// The dialog engine, the boxes and questions, and the input dialogs.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "designed_texts.h"
#include "ui/beep.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/dialog_boxes.h"
#include "ui/push_button.h"
#include "ui/text_edit.h"
#include "ui/window.h"
#include "ui_fixture.h"

namespace {

using ui_test::kc;

// Plain codes below 256 reach the text of a field as characters; Enter, Escape and Backspace have
// codes in that range too but act as commands.
constexpr int ENTER = 13, ESCAPE = 27, BACKSPACE = 8;
// BLOCK added to one of these codes gives the same key of the separate cursor block, so LEFT +
// BLOCK = 331 + 256 = 587 has to act like LEFT.
constexpr int LEFT = 331, RIGHT = 333, DELETE = 339, BLOCK = 256;
constexpr int ALT_O = 280, ALT_C = 302, ALT_Y = 277, ALT_N = 305;

// The box functions return once they are answered, so a test queues its keys and clicks first and
// calls the box afterwards. The click positions therefore have to be worked out from the layout
// rules here, since no dialog object exists yet to ask for them.
class DialogTest : public ui_test::Screen {
protected:
    // The box a message of up to 30 characters gets at 640 x 480 with a 6 x 8 font:
    // (30 + 8) x 6 + 8 = 236 wide, centred; 7 rows (11 with a field) of 8 pixels + 8 high.
    static constexpr int BOX_WIDTH = (30 + 8) * 6 + 8;
    // Half the width left of the screen's centre: 320 - 236 / 2 = 202.
    static int box_x1() { return 320 - BOX_WIDTH / 2; }
    // Half the height above the screen's centre. Without a field it is 240 - (7 x 8 + 8) / 2 =
    // 208, with one 240 - (11 x 8 + 8) / 2 = 192, so the wrong flag puts every click 16 pixels off
    // before the row is even counted.
    static int box_y1(bool field) { return 240 - ((field ? 11 : 7) * 8 + 8) / 2; }
    // Screen centre of the buttons' row: (rows - 1) x char_height below the box's top.
    static int button_y(bool field) { return box_y1(field) + ((field ? 11 : 7) - 1) * 8; }

    // A key the dialogs never take, pushed after a dialog's keys: the next poll after
    // the dialog returned must find it, so nothing after the closing key was eaten and
    // nothing before it closed the dialog early.
    void sentinel() { key('~'); }
    // Polls exactly once, so a key left over in front of the sentinel fails the check just as a
    // swallowed sentinel does. k starts at 0 to give the comparison a defined value if the poll
    // brings no key.
    void expect_sentinel_next() {
        in().poll();
        int k = 0;
        in().key(&k);
        EXPECT_EQ(k, '~') << "the dialog closed on another event than the last";
    }

    // One character cell of the input field of d: glyph ch (0 = blank) in fg on bg, with
    // the bottom row in fg when underlined. The field's border clips the cells, so only
    // the pixels inside it count.
    bool cell(const Dialog& d, int x, int y, int ch, int fg, int bg, bool underlined) const {
        // The field must exist by now. It comes with edit_input, not with the constructor, so call
        // this after an edit.
        const Window& f = *d.field;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 6; ++c) {
                // A pixel beyond the inner edge of the border counts as a match, so a cell cut by
                // the right edge is judged by the part that shows.
                if (x + c > f.screen_x2 - f.border_x || y + r > f.screen_y2 - f.border_y) continue;
                // A glyph takes 8 bytes, one for each pixel row, with the leftmost pixel in the
                // top bit. Row 2 of 'A' (65) is byte 65 x 8 + 2 = 522.
                bool set = font_.bitmaps[static_cast<size_t>(ch) * 8 + r] & (0x80 >> c);
                if (underlined && r == 7) set = true;
                if (at(x + c, y + r) != (set ? fg : bg)) return false;
            }
        return true;
    }
    // Top-left of cell i of the field of d: centred on ((i + 1) x 6 + 2, 8 + 3) of the field.
    static void cell_pos(const Dialog& d, int i, int* x, int* y) {
        *x = d.field->screen_x1 + (i + 1) * 6 + 2 - 3;
        *y = d.field->screen_y1 + 8 + 3 - 4;
    }
    // The field of d shows text with the cursor at cursor, in fg on bg.
    bool field_shows(const Dialog& d, const std::string& text, int cursor, int fg, int bg) const {
        // Goes one cell past the text, because a cursor at the end sits on a blank cell there.
        for (int i = 0; i <= static_cast<int>(text.size()); ++i) {
            const bool last = i == static_cast<int>(text.size());
            // With the cursor inside the text there is no cell to check behind the last character.
            // "ABC5D" with cursor 4 checks cells 0 to 4; "5" with cursor 1 checks the 5 and then
            // an underlined blank.
            if (last && cursor != i) break;
            int x, y;
            cell_pos(d, i, &x, &y);
            // The cast keeps characters above 127 positive: 0xe9 must index glyph 233, not a
            // negative one where char is signed.
            const int ch = last ? 0 : static_cast<unsigned char>(text[i]);
            if (!cell(d, x, y, ch, fg, bg, i == cursor)) return false;
        }
        return true;
    }

    // Runs edit_input of a fresh kind-2 dialog with a field over text after the keys.
    struct Edit {
        // Kept alive after the edit so that the test can still look at the field and its pixels.
        std::unique_ptr<Dialog> dialog;
        int result;
    };
    // text is edited in place and needs room for max_len characters and the terminating zero. The
    // result is 1 for an accepted text and 0 for a cancelled one.
    Edit edit(int type, char* text, int max_len, std::initializer_list<int> keys_, int closing = ENTER) {
        Edit e;
        e.dialog = std::make_unique<Dialog>(0, 17, 1, "****  Test  ****", "Type", 2, 1, screen_context);
        e.dialog->show();
        for (int k : keys_) key(k);
        // The closing key goes in last; without it edit_input would have nothing to end on.
        key(closing);
        e.result = e.dialog->edit_input(in(), type, text, max_len);
        return e;
    }
};

// Two characters are laid out as if they were 30: (30 + 8) x 6 + 8 = 236. The window then runs
// from 320 - 118 to 320 + 118, and 7 rows give 64 pixels of height, 32 on either side of 240.
TEST_F(DialogTest, MessageBoxIs236PixelsWideEvenForAShortMessage) {
    Dialog d(0, 17, 1, TITLE_MESSAGE, "Hi", 1, 0, screen_context);
    EXPECT_EQ(d.width, 236);
    EXPECT_EQ(d.centre_x, 118);
    EXPECT_EQ(d.window->x1, 202);
    EXPECT_EQ(d.window->x2, 438);
    EXPECT_EQ(d.window->y1, 240 - 32);
    EXPECT_EQ(d.window->y2, 240 + 32);
}

TEST_F(DialogTest, WidthFollowsTheLongerTextAndStopsAtTheScreen) {
    // These strings must outlive the table below, which holds their c_str pointers. The longest
    // would need (127 + 8) x 6 + 8 = 818 pixels and is held to the screen's 640.
    const std::string title(40, 't'), message(50, 'm'), huge(127, 'h');
    const struct {
        const char* title;
        const char* message;
        int has_input;
        int width, height;
    } cases[] = {
        {"T", "short", 0, 236, 7 * 8 + 8},
        {title.c_str(), "short", 1, (40 + 8) * 6 + 8, 11 * 8 + 8},
        {"T", message.c_str(), 0, (50 + 8) * 6 + 8, 7 * 8 + 8},
        {"T", huge.c_str(), 0, 640, 7 * 8 + 8},
    };
    for (const auto& c : cases) {
        Dialog d(0, 17, 1, c.title, c.message, 1, c.has_input, screen_context);
        EXPECT_EQ(d.width, c.width);
        // The two halves are cut to whole pixels separately, so an odd width would come out one
        // pixel narrower. The widths in the table are all even and stay as they are.
        EXPECT_EQ(d.window->width, c.width / 2 * 2) << "x from 320 - w/2 to 320 + w/2";
        EXPECT_EQ(d.window->height, c.height / 2 * 2);
    }
}

// The offsets use whole-number division, so its order matters. At 236 pixels w / 24 is 9 and w /
// 48 is 4: kind 2 has its centres at 118 - 27 = 91 and 118 + 27 = 145, kind 3 at 118 - 28 = 90,
// 118 and 118 + 36 = 154.
TEST_F(DialogTest, ButtonsOfEachKindSitWhereTheirRowSays) {
    // Positions inside the box, not on the screen: the row centre is 6 rows of 8 pixels, 48, below
    // its top.
    const int w = 236, c = 118, y = 6 * 8;
    const struct {
        int kind;
        int ok, no, cancel;  // centre x, -1 = absent
    } kinds[] = {
        {1, c, -1, -1},
        {2, c - 3 * (w / 24), -1, c + 3 * (w / 24)},
        {3, c - 7 * (w / 48), c, c + 4 * (w / 24)},
    };
    for (const auto& k : kinds) {
        Dialog d(0, 17, 1, "T", "M", k.kind, 0, screen_context);
        d.show();
        // A kind without this button leaves the pointer null, which becomes the table's -1.
        const auto centre = [](const PushButton* p) { return p ? (p->x1 + p->x2) / 2 : -1; };
        EXPECT_EQ(centre(d.ok_button.get()), k.ok) << k.kind;
        EXPECT_EQ(centre(d.no_button.get()), k.no) << k.kind;
        EXPECT_EQ(centre(d.cancel_button.get()), k.cancel) << k.kind;
        EXPECT_EQ((d.ok_button->y1 + d.ok_button->y2) / 2, y);
        // Kind 3 has no button of its own for Yes: the Ok button takes that label, which is why
        // both give answer 1.
        EXPECT_STREQ(d.ok_button->button->label, k.kind == 3 ? "Yes" : "Ok");
    }
}

TEST_F(DialogTest, ShowDrawsTitleAndMessageCentred) {
    Dialog d(0, 17, 1, TITLE_MESSAGE, "Hello there", 1, 0, screen_context);
    d.show();
    // The title is centred in the second text row and the message in the fourth: 208 + 8 + 3 = 219
    // and 208 + 24 + 3 = 235.
    EXPECT_TRUE(text_centred(320, box_y1(false) + 8 + 3, TITLE_MESSAGE, kc(0), kc(17)));
    EXPECT_TRUE(text_centred(320, box_y1(false) + 3 * 8 + 3, "Hello there", kc(0), kc(17)));
    EXPECT_EQ(at(box_x1(), box_y1(false)), kc(0)) << "outline";
    EXPECT_EQ(at(box_x1() + 1, box_y1(false) + 1), kc(1)) << "back colour 1 round the frame";
}

// A name longer than its field is held whole: the field scrolls so that the cursor shows,
// typing goes on past the field's width, and Enter gives every character back.
TEST_F(DialogTest, ANameLongerThanItsFieldScrollsAndIsKeptWhole) {
    // 1 + 150 + 9 = 160 characters, far more than a box of at most 640 pixels can show at 6 pixels
    // each.
    const std::string start = "/" + std::string(150, 'f') + "/test.rtl";
    std::string name = start;
    Dialog d(0, 17, 1, TITLE_TEXT_INPUT, TEXT_SAVE_AS_NAME, 2, 1, screen_context);
    d.show();
    // Four Lefts go from the end, 160, to 156, just before ".rtl"; the x goes in there and four
    // Rights bring the cursor to the new end, 161. The int around 'x' is needed because the list
    // must deduce a single element type.
    for (int k : {LEFT, LEFT, LEFT, LEFT, int('x'), RIGHT, RIGHT, RIGHT, RIGHT}) key(k);
    key(ENTER);
    EXPECT_EQ(d.edit_input(in(), INPUT_FILE_NAME, name, 4095, 12), 1);
    EXPECT_EQ(name, start.substr(0, start.size() - 4) + "x" + start.substr(start.size() - 4))
        << "nothing cut";
    // Stops here if the field has no cells, since the scroll position and the cells checked below
    // would mean nothing.
    ASSERT_GT(d.field_chars, 0);
    const int len = static_cast<int>(name.size());
    // The text and the cursor's cell need len + 1 cells, and the last field_chars of them show.
    // With 161 characters and, say, 30 visible cells the scroll would be 161 + 1 - 30 = 132.
    EXPECT_EQ(d.field_scroll, len + 1 - d.field_chars) << "the end of the name and the cursor show";
    // The field shows the end of the text from its first cell, the cursor after it.
    EXPECT_TRUE(
        field_shows(d, name.substr(static_cast<size_t>(d.field_scroll)), len - d.field_scroll, kc(1), kc(0)));
    // Typed far past the field's width.
    std::string typed;
    // The letters run in a cycle, so a loss at the front shows in the first three and a loss
    // anywhere in the count of 300.
    for (int i = 0; i < 300; ++i) key('a' + i % 26);
    key(ENTER);
    // A second edit on the same dialog starts from its own empty text, not from the name left by
    // the first.
    EXPECT_EQ(d.edit_input(in(), INPUT_FILE_NAME, typed, 4095, 12), 1);
    EXPECT_EQ(typed.size(), 300u);
    EXPECT_EQ(typed.substr(0, 3), "abc");
}

// A dialog made without a field answers 0 to each field operation and leaves both its own text and
// the caller's alone.
TEST_F(DialogTest, WithoutFieldTheFieldOperationsRefuse) {
    Dialog d(0, 17, 1, "T", "M", 2, 0, screen_context);
    d.show();
    char text[8] = "abc";
    EXPECT_EQ(d.set_input_text("x"), 0);
    EXPECT_EQ(d.field_text, "");
    EXPECT_EQ(d.draw_input(0), 0);
    // No key is queued here, so the refusal has to come before any waiting for input.
    EXPECT_EQ(d.edit_input(in(), 0, text, 7), 0);
    EXPECT_STREQ(text, "abc");
    Dialog f(0, 17, 1, "T", "M", 2, 1, screen_context);
    // The text can be set as soon as the dialog is made to have a field, but drawing needs the
    // field itself, which edit_input brings.
    EXPECT_EQ(f.set_input_text("x"), 1);
    EXPECT_EQ(f.draw_input(0), 0) << "no field before editing starts";
}

// Each way of closing is followed by a comparison with the same first snapshot, so a box that
// leaves pixels behind fails at its own line and not at the end.
TEST_F(DialogTest, BoxesPutTheScreenBack) {
    // A pattern under the box makes a wrongly restored area show; on an even background it could
    // go unnoticed.
    paint_pattern();
    const auto before = snapshot();
    key(ENTER);
    message_box("Saved.");
    EXPECT_EQ(snapshot(), before);
    key(ALT_O);
    error_box("No such level.");
    EXPECT_EQ(snapshot(), before);
    key(ESCAPE);
    EXPECT_EQ(ask_ok_cancel("Go on?"), 3);
    EXPECT_EQ(snapshot(), before);
    key(ALT_N);
    EXPECT_EQ(ask_yes_no_cancel("Save first?"), 2);
    EXPECT_EQ(snapshot(), before);
    char text[8] = "abc";
    keys("xy");
    key(ENTER);
    EXPECT_EQ(input_text(text, 7, "Name?"), 1);
    EXPECT_EQ(snapshot(), before);
}

// The designed first line, the reason under it and the same on standard error whole: the
// box traces its lines (PLANDEX_TRACE_DIALOGS), so both show in what the run printed.
TEST_F(DialogTest, AnErrorReportPutsTheReasonInTheBoxAndOnTheConsole) {
    // The console line comes before the trace, as the reason is printed before the box opens. An
    // empty reason still prints the line, but without the colon; a null reason prints nothing of
    // its own.
    const struct {
        const char* what;
        const char* reason;
        ReasonShown shown;
        std::string printed;
    } cases[] = {
        {"with a reason", "it is short", ReasonShown::BOX_AND_CONSOLE,
         TEXT_ERROR_READING " a.rtl: it is short\ndialog " TITLE_ERROR " | " TEXT_ERROR_READING
                            " a.rtl | it is short\n"},
        {"the reason on the console alone", "it is short", ReasonShown::CONSOLE,
         TEXT_ERROR_READING " a.rtl: it is short\ndialog " TITLE_ERROR " | " TEXT_ERROR_READING " a.rtl\n"},
        {"an empty reason", "", ReasonShown::BOX_AND_CONSOLE,
         TEXT_ERROR_READING " a.rtl\ndialog " TITLE_ERROR " | " TEXT_ERROR_READING " a.rtl\n"},
        {"no reason", nullptr, ReasonShown::BOX_AND_CONSOLE,
         "dialog " TITLE_ERROR " | " TEXT_ERROR_READING " a.rtl\n"},
    };
    // The last argument replaces a value already set in the environment, so the run does not
    // depend on the caller's.
    setenv("PLANDEX_TRACE_DIALOGS", "1", 1);
    for (const auto& c : cases) {
        key(ENTER);
        sentinel();
        ::testing::internal::CaptureStderr();
        // The Enter queued above closes the box; the sentinel behind it shows that the report
        // opened one box and not two.
        report_error(TEXT_ERROR_READING " %s", "a.rtl", c.reason, c.shown);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << c.what;
        expect_sentinel_next();
    }
    // Has to happen before the long report below, whose expected output has no trace line, and
    // before other tests in the same process.
    unsetenv("PLANDEX_TRACE_DIALOGS");
    // The first line is cut to its buffer; the console has the reason whole.
    const std::string name(300, 'n'), reason(300, 'r');
    key(ENTER);
    ::testing::internal::CaptureStderr();
    report_error(TEXT_ERROR_READING " %s", name.c_str(), reason.c_str());
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The first line holds 159 characters, 14 of them the designed text and its space, so 159 - 14
    // = 145 of the 300 n's are left. The reason is appended after that cut and keeps its 300.
    EXPECT_EQ(err, TEXT_ERROR_READING " " + name.substr(0, 159 - 14) + ": " + reason + "\n");
}

// The answers are 1 for Yes or Ok, 2 for No and 3 for Cancel. Escape and Alt-C both cancel; Alt-N
// and Alt-Y mean nothing where there is only Ok and Cancel, and Alt-O means nothing where there is
// Yes.
TEST_F(DialogTest, QuestionAnswersByKey) {
    // 0: the key does nothing in that question, and Enter answers after it.
    const struct {
        int key;
        int yes_no_cancel, ok_cancel;
    } cases[] = {
        {ENTER, 1, 1}, {ESCAPE, 3, 3}, {ALT_N, 2, 0}, {ALT_Y, 1, 0}, {ALT_C, 3, 3}, {ALT_O, 0, 1},
    };
    for (const auto& c : cases) {
        key(c.key);
        // An ignored key needs a second one to end the question. Had Alt-O closed the first
        // question by itself, this Enter would still be queued and would turn up in place of the
        // sentinel.
        if (c.yes_no_cancel == 0) key(ENTER);
        sentinel();
        // Enter gives 1, hence the 1 expected wherever the table has 0.
        EXPECT_EQ(ask_yes_no_cancel("Save the level?"), c.yes_no_cancel ? c.yes_no_cancel : 1) << c.key;
        expect_sentinel_next();

        key(c.key);
        if (c.ok_cancel == 0) key(ENTER);
        sentinel();
        EXPECT_EQ(ask_ok_cancel("Go on?"), c.ok_cancel ? c.ok_cancel : 1) << c.key;
        expect_sentinel_next();
    }
}

TEST_F(DialogTest, QuestionAnswersByClick) {
    // Kind 3 at 236 pixels: Yes, No and Cancel centred at 90, 118 and 154 of the box.
    const struct { int x, answer; } cases[] = {{box_x1() + 90, 1}, {box_x1() + 118, 2}, {box_x1() + 154, 3}};
    for (const auto& c : cases) {
        // On the screen the three buttons are at x = 292, 320 and 356, in the row at 208 + 48 =
        // 256.
        click(c.x, button_y(false));
        sentinel();
        EXPECT_EQ(ask_yes_no_cancel("Save the level?"), c.answer) << c.x;
        expect_sentinel_next();
    }
}

// A box with only Ok ends on Escape as on Enter; the Enter queued behind would end it too,
// so the sentinel coming next shows that Escape did.
TEST_F(DialogTest, BoxWithOnlyOkEndsOnEscape) {
    const struct {
        const char* what;
        void (*show)();
    } boxes[] = {
        {"message", [] { message_box("Escape closes me."); }},
        {"error", [] { error_box("No such level."); }},
        {"error with a reason", [] { report_error(TEXT_ERROR_SAVING " %s", "a.rtl", "Disk full"); }}};
    for (const auto& b : boxes) {
        // The order matters: Escape, sentinel, Enter. If the box ignored Escape it would run on to
        // the Enter, and neither check after it would find its key.
        key(ESCAPE);
        sentinel();
        key(ENTER);
        b.show();
        expect_sentinel_next();
        in().poll();
        int k = 0;
        in().key(&k);
        // Only one key was taken by the box, so the Enter comes right behind the sentinel.
        EXPECT_EQ(k, ENTER) << b.what << ": the Enter behind is left";
    }
}

// A click counts on release, and only if the pointer is still on the button; it may move within
// the button while held.
TEST_F(DialogTest, OkPressedAndReleasedOutsideDoesNotClose) {
    const int ok_x = 320, ok_y = button_y(false);
    press(ok_x, ok_y);
    // 50 pixels to the right is well past the button's edge at 320 + 12, so the press is dropped
    // and the box waits for the Enter.
    release(ok_x + 50, ok_y);
    filler();  // the poll that follows a press that did not count takes this
    key(ENTER);
    sentinel();
    message_box("Hold on.");
    expect_sentinel_next();

    // Pressing on one edge and releasing on the other, 308 and 332, shows that both edge columns
    // belong to the button.
    press(ok_x - 12, ok_y);  // the button's left edge: "O^k" spans centre - 12 .. + 12
    release(ok_x + 12, ok_y);
    sentinel();
    message_box("Clicked.");
    expect_sentinel_next();
}

// A fresh field holds its text as if selected: the first character typed clears "ABCD" before
// going in. The colours tell the two states apart, 0 on 1 while untouched and 1 on 0 once edited.
TEST_F(DialogTest, HexFieldTypedFirstReplacesTheText) {
    char text[5] = "ABCD";
    Edit e = edit(INPUT_HEX_TEXT, text, 4, {'5'});
    EXPECT_EQ(e.result, 1);
    EXPECT_STREQ(text, "5");
    EXPECT_TRUE(field_shows(*e.dialog, "5", 1, kc(1), kc(0))) << "edited: colour 1 on colour 0";
}

TEST_F(DialogTest, UntouchedTextShowsInColourZeroOnOne) {
    char text[5] = "ABCD";
    Edit e = edit(INPUT_HEX_TEXT, text, 4, {});
    EXPECT_EQ(e.result, 1);
    EXPECT_STREQ(text, "ABCD");
    EXPECT_TRUE(field_shows(*e.dialog, "ABCD", 4, kc(0), kc(1)));
    // The same text with another cursor must not match, which also shows that the helper does tell
    // cursor positions apart.
    EXPECT_FALSE(field_shows(*e.dialog, "ABCD", 3, kc(0), kc(1))) << "the underline is at the end";
}

// The first key decides what becomes of the old text. A character or Backspace clears it, while a
// cursor key or Delete keeps it and starts editing in place; from then on each key acts at the
// cursor.
TEST_F(DialogTest, EditingKeysTable) {
    const struct {
        const char* what;
        int type;
        const char* start;
        // Counts characters without the terminating zero, so "ABCD" at 4 is full and an insertion
        // is refused.
        int max_len;
        std::initializer_list<int> keys;
        const char* result;
        // Counted in characters from 0; the value equal to the text's length is the place behind
        // the last one.
        int cursor;
    } cases[] = {
        {"Left then a digit inserts before the last", INPUT_HEX_TEXT, "ABCD", 5, {LEFT, '5'}, "ABC5D", 4},
        {"Left of the cursor block too", INPUT_HEX_TEXT, "ABCD", 5, {LEFT + BLOCK, '5'}, "ABC5D", 4},
        {"Left at the full length inserts nothing", INPUT_HEX_TEXT, "ABCD", 4, {LEFT, '5'}, "ABCD", 3},
        {"Backspace first empties the text", INPUT_ANY, "This is a test!", 20, {BACKSPACE}, "", 0},
        {"Backspace then typing",
         INPUT_ANY,
         "This is a test!",
         20,
         {BACKSPACE, BACKSPACE, 'o', 'k'},
         "ok",
         2},
        {"Backspace after Left deletes before the cursor", INPUT_ANY, "abc", 20, {LEFT, BACKSPACE}, "ac", 1},
        {"Right at the end stays", INPUT_ANY, "abc", 20, {RIGHT, 'd'}, "abcd", 4},
        {"Right of the cursor block too", INPUT_ANY, "abc", 20, {LEFT, LEFT, RIGHT + BLOCK, 'x'}, "abxc", 3},
        {"Left stops at the start", INPUT_ANY, "ab", 20, {LEFT, LEFT, LEFT, 'x'}, "xab", 1},
        {"Delete at the end deletes nothing", INPUT_ANY, "abc", 20, {DELETE}, "abc", 3},
        {"Delete under the cursor", INPUT_ANY, "abc", 20, {LEFT, LEFT, DELETE}, "ac", 1},
        {"Delete of the cursor block deletes the same",
         INPUT_ANY,
         "abc",
         20,
         {LEFT, LEFT, DELETE + BLOCK},
         "ac",
         1},
        {"Delete keeps the text otherwise", INPUT_ANY, "abc", 20, {DELETE + BLOCK, 'd'}, "abcd", 4},
        {"Decimal: x first gives a minus", INPUT_DECIMAL, "309", 4, {'x'}, "-", 1},
        {"Decimal: x and minus later are ignored",
         INPUT_DECIMAL,
         "309",
         4,
         {'x', '1', 'x', '-', '2'},
         "-12",
         3},
        {"Decimal: a minus first is a minus", INPUT_DECIMAL_TEXT, "0", 4, {'-', '7'}, "-7", 2},
        {"Decimal: digits replace", INPUT_DECIMAL_TEXT, "0", 4, {'4', '2'}, "42", 2},
        {"Hex: a non-digit first empties only", INPUT_HEX, "135", 4, {'g', 'A'}, "A", 1},
        {"Length limit", INPUT_HEX, "135", 4, {'1', '2', '3', '4', '5'}, "1234", 4},
        {"Alpha takes letters only", INPUT_ALPHA, "x", 8, {'a', '1', 'B', ' '}, "aB", 2},
        {"Alphanumeric takes both", INPUT_ALPHANUMERIC, "x", 8, {'a', '1', '-', 'B'}, "a1B", 3},
        {"A function key types nothing", INPUT_ANY, "name", 8, {315, 'n'}, "n", 1},
        {"Characters above 127 in any text", INPUT_ANY, "", 8, {0xe9}, "\xe9", 1},
        {"Nothing fits in a field of length 0", INPUT_ANY, "", 0, {'a'}, "", 0},
    };
    // Traced for "x and minus later": x clears "309" and gives "-", 1 makes "-1", the second x and
    // the minus are dropped because the text is no longer empty, and 2 makes "-12".
    for (const auto& c : cases) {
        // Room for the largest max_len in the table, 20, and the zero.
        char text[32] = {};
        std::strcpy(text, c.start);
        Edit e = edit(c.type, text, c.max_len, c.keys);
        EXPECT_EQ(e.result, 1) << c.what;
        EXPECT_STREQ(text, c.result) << c.what;
        // The edited colours are expected in every case, even where the text stays as it was:
        // moving the cursor or a Delete that finds nothing also ends the untouched state.
        EXPECT_TRUE(field_shows(*e.dialog, c.result, c.cursor, kc(1), kc(0))) << c.what;
    }
}

TEST_F(DialogTest, CancelRestoresTheTextExactly) {
    const struct {
        // 0 in the row that clicks, where no key is sent.
        int closing;
        bool click;
    } ways[] = {{ESCAPE, false}, {ALT_C, false}, {0, true}};
    for (const auto& w : ways) {
        char text[21] = "This is a test!";
        std::unique_ptr<Dialog> d = std::make_unique<Dialog>(0, 17, 1, "T", "Type", 2, 1, screen_context);
        d->show();
        // Replaces the text inside the dialog first; otherwise an unchanged result would prove
        // nothing about cancelling.
        keys("new");
        if (w.click) {
            // Kind 2 at 236 pixels: "C^ancel" centred 3 x (236 / 24) right of the centre.
            click(box_x1() + 118 + 27, button_y(true));
        } else {
            key(w.closing);
        }
        EXPECT_EQ(d->edit_input(in(), INPUT_ANY, text, 20), 0);
        EXPECT_STREQ(text, "This is a test!");
    }
}

TEST_F(DialogTest, OkClickAccepts) {
    char text[21] = "old";
    auto d = std::make_unique<Dialog>(0, 17, 1, "T", "Type", 2, 1, screen_context);
    d->show();
    keys("new");
    // Ok is as far left of the centre as Cancel is right of it: 202 + 118 - 27 = 293. With a field
    // the row is at 192 + 10 x 8 = 272.
    click(box_x1() + 118 - 27, button_y(true));
    EXPECT_EQ(d->edit_input(in(), INPUT_ANY, text, 20), 1);
    EXPECT_STREQ(text, "new");
}

TEST_F(DialogTest, FieldIsAsWideAsItsLengthWithinTheBox) {
    // Two cells more than the length, until the box sets the limit: 4 gives 36 pixels and 20 gives
    // 132, but 127 would need 774 and gets 236 - 24 = 212.
    const struct { int max_len, width; } cases[] = {{4, (4 + 2) * 6}, {20, (20 + 2) * 6}, {127, 236 - 4 * 6}};
    for (const auto& c : cases) {
        char text[128] = "";
        Edit e = edit(INPUT_ANY, text, c.max_len, {});
        EXPECT_EQ(e.dialog->field->width, c.width / 2 * 2) << c.max_len;
        // The field takes three text rows, from 40 to 64 below the box's top.
        EXPECT_EQ(e.dialog->field->y1, 5 * 8);
        EXPECT_EQ(e.dialog->field->y2, 8 * 8);
    }
}

// The same three keys go to each function, so the results differ by character class alone. In the
// decimal field the a comes first and gives a minus, 1 follows, and the later minus is dropped:
// "-1".
TEST_F(DialogTest, TextInputsKeepTheirClasses) {
    const struct {
        int (*ask)(char*, int, const char*);
        const char* result;
    } cases[] = {
        {input_text, "a1-"},        {input_alpha, "a"},     {input_alphanumeric, "a1"},
        {input_decimal_text, "-1"}, {input_hex_text, "a1"},
    };
    for (const auto& c : cases) {
        char text[8] = "old";
        keys("a1-");
        key(ENTER);
        EXPECT_EQ(c.ask(text, 7, "Type"), 1);
        EXPECT_STREQ(text, c.result);
    }
}

TEST_F(DialogTest, InputHexAndDecimalConvert) {
    int value = 309;
    keys("ABCD");
    key(ENTER);
    EXPECT_EQ(input_hex(&value, 4, "Please enter LHV HEX value."), 1);
    // Read as base 16: 10 x 4096 + 11 x 256 + 12 x 16 + 13 = 43981.
    EXPECT_EQ(value, 43981);

    key(ESCAPE);
    EXPECT_EQ(input_hex(&value, 4, "Cancelled"), 0);
    // A cancelled input must not write through the pointer.
    EXPECT_EQ(value, 43981);

    value = 309;
    // Right at the end moves nothing but ends the untouched state. 309 is 1 x 256 + 3 x 16 + 5,
    // hence "135".
    key(RIGHT);  // keeps "135"
    key(ENTER);
    EXPECT_EQ(input_hex(&value, 4, "Unchanged"), 1);
    EXPECT_EQ(value, 309) << "309 is shown as 135 and read back";

    keys("x");
    key(ENTER);
    EXPECT_EQ(input_decimal(&value, 4, "Please enter LHV Int value."), 1);
    EXPECT_EQ(value, 0) << "\"-\" alone reads as 0";

    // The sign has to survive being written into the field and read back.
    value = -25;
    key(RIGHT);
    key(ENTER);
    EXPECT_EQ(input_decimal(&value, 4, "Unchanged"), 1);
    EXPECT_EQ(value, -25);
}

TEST_F(DialogTest, RangeInputAsksAgainFromTheMinimum) {
    int height = 100;
    // max_len is 4, the longer of "-1" and "2001": the fifth digit is ignored.
    keys("20021");
    key(ENTER);
    key(ENTER);  // closes the range error
    key(ENTER);  // accepts the field, which starts again from "-1"
    // Both limits are themselves accepted: the restart value -1 here and 2001 below.
    EXPECT_EQ(input_decimal_range(&height, -1, 2001, "Please Enter GAD Height between -1 and 2001 feet."), 1);
    EXPECT_EQ(height, -1);

    keys("2001");
    key(ENTER);
    EXPECT_EQ(input_decimal_range(&height, -1, 2001, "Height?"), 1);
    EXPECT_EQ(height, 2001);

    // 5000 is refused, the second Enter closes the error box, and Escape then cancels the question
    // that is asked again.
    keys("5000");
    key(ENTER);
    key(ENTER);
    key(ESCAPE);
    EXPECT_EQ(input_decimal_range(&height, -1, 2001, "Height?"), 0);
    EXPECT_EQ(height, 2001) << "a cancelled range input keeps the value";
}

// Two boxes lie over each other here. 9 is above the maximum of 8, so the error box opens over the
// input; after the 7 is accepted, both must have put back what they covered.
TEST_F(DialogTest, RangeErrorBoxPutsTheScreenBackToo) {
    paint_pattern();
    const auto before = snapshot();
    int height = 0;
    keys("9");
    key(ENTER);
    key(ENTER);
    keys("7");
    key(ENTER);
    EXPECT_EQ(input_decimal_range(&height, -1, 8, "Height?"), 1);
    EXPECT_EQ(height, 7);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DialogTest, BeepSoundsCountTimes) {
    const int32_t start = gfx::ticks_ms();
    const std::string err = stderr_of([] { beep(2); });
    EXPECT_EQ(err, "tone 2000\ntone off\ntone 2000\ntone off\n");
    // Two tones take at least 2 x 150 + 100 = 400 ms; this is a lower bound, as a busy machine may
    // take longer.
    EXPECT_GE(gfx::ticks_ms() - start, 2 * (100 + 50) + 100);
}

// Without the input object a box has nothing to wait on and returns 0, which is no button's answer
// but reads as cancelled for a text input.
TEST_F(DialogTest, BoxesNeedTheScreenAndInput) {
    InputState* kept = input;
    input = nullptr;
    EXPECT_EQ(ask_ok_cancel("?"), 0);
    char text[4] = "a";
    EXPECT_EQ(input_text(text, 3, "?"), 0);
    // Put back before the fixture is torn down and the next test relies on it.
    input = kept;
}

TEST_F(DialogTest, ASecondLineTakesTheFreeRowUnderTheMessageAndNothingElse) {
    const char* message = TEXT_ERROR_SAVING " level.rtl";
    const char* reason = "level.rtl: opening: denied";
    std::vector<uint8_t> plain, none, empty;
    {
        // The inner block ends this dialog before the next one is drawn, so each snapshot holds
        // one box.
        Dialog d(0, 17, 1, TITLE_ERROR, message, 1, 0, screen_context);
        d.show();
        plain = snapshot();
    }
    // Comparing the addresses picks the argument: a null pointer for none, an empty string for
    // empty. Both must draw what the call without the argument drew.
    for (std::vector<uint8_t>* shot : {&none, &empty}) {
        Dialog d(0, 17, 1, TITLE_ERROR, message, 1, 0, screen_context, shot == &none ? nullptr : "");
        d.show();
        *shot = snapshot();
    }
    EXPECT_EQ(none, plain) << "no second line: the box as it always was";
    EXPECT_EQ(empty, plain);
    Dialog d(0, 17, 1, TITLE_ERROR, message, 1, 0, screen_context, reason);
    EXPECT_EQ(d.width, BOX_WIDTH) << "a short reason leaves the size alone";
    d.show();
    const std::vector<uint8_t> two = snapshot();
    // The fifth text row, directly under the message: 208 + 32 + 3 = 243.
    const int row_centre = box_y1(false) + 4 * 8 + 3;
    EXPECT_TRUE(text_centred(320, row_centre, reason, kc(0), kc(17)));
    EXPECT_TRUE(text_centred(320, box_y1(false) + 3 * 8 + 3, message, kc(0), kc(17)));
    int changed = 0;
    for (size_t i = 0; i < two.size(); ++i) {
        if (two[i] == plain[i]) continue;
        ++changed;
        // The snapshot is one byte a pixel, row after row, so the index divided by 640 is the
        // screen row.
        const int y = static_cast<int>(i / 640);
        // Rows 239 to 246 may change and no others. The assertion stops at the first bad pixel
        // instead of reporting thousands.
        ASSERT_GE(y, row_centre - 4) << "a pixel above the second line changed";
        ASSERT_LT(y, row_centre + 4) << "a pixel below the second line changed";
    }
    // Guards the loop above, which would also pass if the second line drew nothing.
    EXPECT_GT(changed, 0);
}

TEST_F(DialogTest, ASecondLineWidensTheBoxAndKeepsItsEndWhenTooWide) {
    const std::string reason(50, 'r');
    // The title and message are one character each, so the second line alone sets the width.
    Dialog wide(0, 17, 1, "T", "M", 1, 0, screen_context, reason.c_str());
    EXPECT_EQ(wide.width, (50 + 8) * 6 + 8);
    EXPECT_EQ(std::string(wide.detail), reason);
    // 640 pixels hold (640 - 8) / 6 - 8 = 97 characters of it.
    const std::string huge = std::string(60, 'a') + std::string(60, 'z');
    Dialog cut(0, 17, 1, "T", "M", 1, 0, screen_context, huge.c_str());
    // 97 characters give (97 + 8) x 6 + 8 = 638; one more would make 644 and leave the screen.
    EXPECT_EQ(cut.width, (97 + 8) * 6 + 8);
    EXPECT_LE(cut.width, 640);
    // Three dots and the last 94 characters make up the 97. The end is what is kept: 34 of the a's
    // and all 60 z's.
    EXPECT_EQ(std::string(cut.detail), "..." + huge.substr(huge.size() - 94));
}

}  // namespace
