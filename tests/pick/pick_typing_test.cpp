// The pick list finds as you type: after "/" over the list, the characters typed go to the
// next line whose description holds them, which becomes the left button's; the panel
// under the list shows what was typed and the line's whole description; Backspace takes
// a character back, Escape clears; the list's own keys, and every key before "/", keep
// their meaning.
#include <gtest/gtest.h>

#include "pick_fixture.h"

namespace pick_test {
namespace {

class PickTyping : public PickTest {
protected:
    // "/" and then the characters of s, over line `line` of the list.
    void find(const std::string& s, int line = 3) {
        key_over(line, '/');
        type(s, line);
    }
    void type(const std::string& s, int line = 3) {
        for (unsigned char c : s) key_over(line, c);
    }
    // Row k of the note in the panel under the list shows s.
    bool note_row(int k, const std::string& s) const {
        return text_at(AREA_X1 + 2 * CW, SELECTION_Y1 + 4 + k * CH, s, kc(1), kc(0));
    }
};

TEST_F(PickTyping, LettersGoToTheNextLineHoldingThemWhateverTheCase) {
    // Full list position p holds wall code p + 1; "Wall 25" lies past the first page.
    find("WALL 25");
    EXPECT_EQ(pick_window.typed, "WALL 25");
    const PickView& v = full_view();
    EXPECT_EQ(v.left_pos, 24);
    EXPECT_LE(v.top, 24);
    EXPECT_GE(v.bottom, 24);
    int code = 0;
    ASSERT_EQ(pick_button_code(gfx::EV_LEFT_DOWN, &code), 1);
    EXPECT_EQ(code, 25);
    EXPECT_TRUE(note_row(0, "Find: WALL 25"));
    EXPECT_TRUE(note_row(1, "Wall 25"));

    // Backspace takes a letter back: "wall 2" still holds the line found.
    key_over(3, gfx::KEY_BACKSPACE);
    EXPECT_EQ(pick_window.typed, "WALL 2");
    EXPECT_EQ(v.left_pos, 24);
    EXPECT_TRUE(note_row(0, "Find: WALL 2 "));
    // A longer text the line does not hold goes on to the next that does, round the end.
    type("9");
    EXPECT_EQ(v.left_pos, 28) << "Wall 29";
    key_over(3, gfx::KEY_BACKSPACE);
    type("0");
    EXPECT_EQ(v.left_pos, 19) << "Wall 20, round from the end";

    key_over(3, gfx::KEY_ESCAPE);
    EXPECT_EQ(pick_window.typed, "");
    EXPECT_EQ(pick_window.typing, 0);
    EXPECT_EQ(pick_window.note_shown, 0);
    EXPECT_EQ(v.left_pos, 19) << "Escape clears the text, the choice stays";
    EXPECT_TRUE(line_text(1, "Wall 20", 1, SELECTION_Y1)) << "the panel shows the selections again";
    // Enter ends it too, keeping what was found.
    find("wall 3");
    EXPECT_EQ(v.left_pos, 29) << "Wall 30, the next from Wall 20";
    key_over(3, gfx::KEY_ENTER);
    EXPECT_EQ(pick_window.typing, 0);
    EXPECT_EQ(v.left_pos, 29);
}

TEST_F(PickTyping, ALetterNoLineHoldsBeepsAndIsNotTaken) {
    find("wall 1");
    const int found = full_view().left_pos;
    EXPECT_EQ(beeps_of([&] { type("q"); }), 1);
    EXPECT_EQ(pick_window.typed, "wall 1");
    EXPECT_EQ(full_view().left_pos, found);
    // The right button's line is never taken by the left.
    key_over(3, gfx::KEY_ESCAPE);
    const int right = full_view().right_pos;
    EXPECT_NE(full_view().left_pos, right);
}

TEST_F(PickTyping, OnlySlashBeginsItAndThenPrintableKeysOverTheListAreTyped) {
    over(3);
    const auto takes = [&](int key, int shift = 0, int x = X_INSIDE) {
        in().event.flags = gfx::EV_KEY;
        in().event.key = key;
        in().event.shift_state = shift;
        in().event.x = x;
        in().event.y = line_y(3);
        return pick_takes_key(in());
    };
    // Before "/" every key keeps its meaning: the editor's letters act over the list too.
    for (int k :
         {int('m'), int('a'), int('0'), int('+'), gfx::KEY_SPACE, gfx::KEY_BACKSPACE, gfx::KEY_ESCAPE})
        EXPECT_EQ(takes(k), 0) << k;
    key_over(3, '/');
    ASSERT_EQ(pick_window.typing, 1);
    for (int k : {int('m'), int('a'), int('0'), int('+'), int('/'), gfx::KEY_SPACE, gfx::KEY_BACKSPACE,
                  gfx::KEY_ESCAPE, gfx::KEY_ENTER})
        EXPECT_EQ(takes(k), 1) << k;
    EXPECT_EQ(takes('m', gfx::SHIFT_CTRL), 0);
    EXPECT_EQ(takes('s', gfx::SHIFT_ALT), 0);
    EXPECT_EQ(takes('m', 0, 200), 0) << "away from the list";
    for (int k : {gfx::KEY_F5, gfx::KEY_F6, gfx::KEY_F7, gfx::KEY_INSERT, gfx::KEY_DELETE, gfx::KEY_UP,
                  gfx::KEY_DOWN, gfx::KEY_PAGE_UP, gfx::KEY_PAGE_DOWN, gfx::KEY_HOME, gfx::KEY_END,
                  gfx::KEY_LEFT, gfx::KEY_RIGHT, gfx::KEY_ALT_S})
        EXPECT_EQ(takes(k), 0) << k;
    // The pointer leaving the list ends it.
    outside();
    EXPECT_EQ(pick_window.typing, 0);
    over(3);
    EXPECT_EQ(takes('m'), 0);
}

TEST_F(PickTyping, TheListsKeysKeepTheirMeaningWhileTyping) {
    find("wall");
    const int top = full_view().top;
    key_over(3, gfx::KEY_DOWN);
    EXPECT_EQ(full_view().top, top + 1);
    EXPECT_EQ(pick_window.typed, "wall") << "the text stays";
    key_over(3, gfx::KEY_F6);
    EXPECT_EQ(pick_view().count, 1) << "F6 adds the line under the pointer";
}

TEST_F(PickTyping, AChosenLineTheFieldCutsShowsItsWholeDescriptionUnderTheList) {
    // Position 1 holds code 2, whose 26 characters the 21-cell field cuts; the panel is 23
    // cells wide inside its margins. While the button that chose it is held the panel
    // under the list shows it whole; let go, the panel shows both selections as before.
    right_click(5);
    mouse(gfx::EV_LEFT_DOWN, X_INSIDE, line_y(1), gfx::BUTTON_LEFT);
    pass();
    EXPECT_EQ(pick_window.note_shown, 1);
    EXPECT_TRUE(note_row(0, "ABCDEFGHIJKLMNOPQRSTUVW"));
    EXPECT_TRUE(note_row(1, "XYZ"));
    mouse(gfx::EV_LEFT_UP, X_INSIDE, line_y(1), 0);
    pass();
    EXPECT_EQ(pick_window.note_shown, 0);
    EXPECT_TRUE(line_text(1, "ABCDEFGHIJKLMNOPQRSTU", 1, SELECTION_Y1));
    EXPECT_TRUE(line_text(0, "Wall 6", 1, SELECTION_Y1));
    // A line that fits shows nothing more.
    mouse(gfx::EV_LEFT_DOWN, X_INSIDE, line_y(3), gfx::BUTTON_LEFT);
    pass();
    EXPECT_EQ(pick_window.note_shown, 0);
    // A line found by typing shows its whole description with the text typed.
    mouse(gfx::EV_LEFT_UP, X_INSIDE, line_y(3), 0);
    pass();
    find("klmn");
    EXPECT_EQ(full_view().left_pos, 1);
    EXPECT_TRUE(note_row(0, "Find: klmn"));
    EXPECT_TRUE(note_row(1, "ABCDEFGHIJKLMNOPQRSTUVW"));
    EXPECT_TRUE(note_row(2, "XYZ"));
}

}  // namespace
}  // namespace pick_test
