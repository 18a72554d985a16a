// The pick list finds as you type: letters typed with the pointer over the list go to the
// next line whose description holds them, which becomes the left button's; the panel
// under the list shows what was typed and the line's whole description; Backspace takes
// a letter back, Escape clears; the list's own keys keep their meaning.
#include <gtest/gtest.h>

#include "pick_fixture.h"

namespace pick_test {
namespace {

class PickTyping : public PickTest {
protected:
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
    type("WALL 25");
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
    EXPECT_EQ(pick_window.note_shown, 0);
    EXPECT_EQ(v.left_pos, 19) << "Escape clears the text, the choice stays";
}

TEST_F(PickTyping, ALetterNoLineHoldsBeepsAndIsNotTaken) {
    type("wall 1");
    const int found = full_view().left_pos;
    EXPECT_EQ(beeps_of([&] { type("q"); }), 1);
    EXPECT_EQ(pick_window.typed, "wall 1");
    EXPECT_EQ(full_view().left_pos, found);
    // The right button's line is never taken by the left.
    key_over(3, gfx::KEY_ESCAPE);
    const int right = full_view().right_pos;
    EXPECT_NE(full_view().left_pos, right);
}

TEST_F(PickTyping, OnlyPrintableKeysOverTheListAreTyped) {
    over(3);
    const auto takes = [&](int key, int shift = 0, int x = X_INSIDE) {
        in().event.flags = gfx::EV_KEY;
        in().event.key = key;
        in().event.shift_state = shift;
        in().event.x = x;
        in().event.y = line_y(3);
        return pick_takes_key(in());
    };
    EXPECT_EQ(takes('m'), 1);
    EXPECT_EQ(takes('0'), 1);
    EXPECT_EQ(takes(gfx::KEY_BACKSPACE), 1);
    EXPECT_EQ(takes(gfx::KEY_ESCAPE), 1);
    EXPECT_EQ(takes(gfx::KEY_SPACE), 0) << "Space starts no find: it is the plane key";
    EXPECT_EQ(takes('m', gfx::SHIFT_CTRL), 0);
    EXPECT_EQ(takes('s', gfx::SHIFT_ALT), 0);
    EXPECT_EQ(takes('m', 0, 200), 0) << "away from the list";
    for (int k : {gfx::KEY_F5, gfx::KEY_F6, gfx::KEY_F7, gfx::KEY_INSERT, gfx::KEY_DELETE, gfx::KEY_UP,
                  gfx::KEY_DOWN, gfx::KEY_PAGE_UP, gfx::KEY_PAGE_DOWN, gfx::KEY_HOME, gfx::KEY_END,
                  gfx::KEY_LEFT, gfx::KEY_RIGHT, gfx::KEY_ALT_S})
        EXPECT_EQ(takes(k), 0) << k;
    type("wall");
    EXPECT_EQ(takes(gfx::KEY_SPACE), 1) << "after a letter Space is part of the text";
}

TEST_F(PickTyping, TheListsKeysKeepTheirMeaningWhileTyping) {
    type("wall");
    const int top = full_view().top;
    key_over(3, gfx::KEY_DOWN);
    EXPECT_EQ(full_view().top, top + 1);
    EXPECT_EQ(pick_window.typed, "wall") << "the text stays";
    key_over(3, gfx::KEY_F6);
    EXPECT_EQ(pick_view().count, 1) << "F6 adds the line under the pointer";
}

TEST_F(PickTyping, AChosenLineTheFieldCutsShowsItsWholeDescriptionUnderTheList) {
    // Position 1 holds code 2, whose 26 characters the 21-cell field cuts; the panel is 23
    // cells wide inside its margins.
    right_click(5);
    left_click(1);
    EXPECT_EQ(pick_window.note_shown, 1);
    EXPECT_TRUE(note_row(0, "ABCDEFGHIJKLMNOPQRSTUVW"));
    EXPECT_TRUE(note_row(1, "XYZ"));
    // A line that fits: the panel shows both selections again.
    left_click(3);
    EXPECT_EQ(pick_window.note_shown, 0);
    EXPECT_TRUE(line_text(1, "Wall 4", 1, SELECTION_Y1));
    // The pointer leaving the list gives the panel back too.
    left_click(1);
    EXPECT_EQ(pick_window.note_shown, 1);
    outside();
    EXPECT_EQ(pick_window.note_shown, 0);
    EXPECT_TRUE(line_text(1, "ABCDEFGHIJKLMNOPQRSTU", 1, SELECTION_Y1));
}

}  // namespace
}  // namespace pick_test
