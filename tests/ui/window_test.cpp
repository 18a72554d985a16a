// Window, Button and PushButton on the kit's screen.
#include <cstring>
#include <memory>

#include "ui/button.h"
#include "ui/push_button.h"
#include "ui/window.h"
#include "ui_fixture.h"
#include "kit_queries.h"

namespace {

using ui_test::kc;

// Checks windows and buttons by drawing them on the fixture's screen and reading pixels back,
// either singly with at() or as a whole snapshot compared before and after. Style colours are
// compared through kc(), while colours handed straight to gfx calls are compared as plain numbers.
// Input tests queue mouse and key events first, then poll, then call check(), whose result decides
// whether wait_release() or click() follows. That order matters, because the waiting calls finish
// the gesture that check() recognised. A PushButton builds its inner Button only when it is first
// drawn, so its tests call draw() before expecting input to count.
class WindowTest : public ui_test::Screen {};

// Both edges of the rectangle belong to the window, yet width is x2 - x1: 16 - 10 = 6 for 7
// columns of pixels. The save-under copy has to hold the real pixels, so it measures 7 x 21 while
// width and height say 6 and 20.
TEST_F(WindowTest, ConstructionStoresTheGeometryAndDrawsNothing) {
    // On a patterned screen a stray fill shows up even if its colour happens to match a blank
    // background.
    paint_pattern();
    const auto before = snapshot();
    Window w({.bevel_style = BEVEL_RAISED,
              .framed = 1,
              .save_under = 1,
              .back_colour = 24,
              .border_x = 2,
              .border_y = 3},
             {10, 20, 16, 40}, nullptr);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w.width, 6);
    EXPECT_EQ(w.height, 20);
    EXPECT_EQ(w.centre_x, 3);
    EXPECT_EQ(w.centre_y, 10);
    int x1, x2, y1, y2;
    w.get_screen_rect(&x1, &x2, &y1, &y2);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(x2, 16);
    EXPECT_EQ(y1, 20);
    EXPECT_EQ(y2, 40);
    // The copy's storage exists as soon as the window is constructed, before any show(). The
    // assertion stops the test here, since the next lines dereference the pointer.
    ASSERT_NE(w.under, nullptr);
    EXPECT_EQ(w.under->width, 7);
    EXPECT_EQ(w.under->height, 21);
}

// Integer division drops the half: 7 / 2 = 3 and 9 / 2 = 4.
TEST_F(WindowTest, OddWidthCentreTruncates) {
    Window w({.back_colour = 24}, {0, 0, 7, 9}, nullptr);
    EXPECT_EQ(w.centre_x, 3);
    EXPECT_EQ(w.centre_y, 4);
}

// A child's rectangle counts from the parent's outer corner, not from inside its border: 100 + 1 =
// 101 and 50 + 2 = 52, with the border of 4 left out of the sum.
TEST_F(WindowTest, ChildWindowsAreInParentCoordinates) {
    Window parent({.framed = 1, .back_colour = 24, .border_x = 4, .border_y = 4}, {100, 50, 300, 250},
                  nullptr);
    Window child({.framed = 1, .back_colour = 24}, {1, 2, 20, 30}, parent.get_context());
    int x1, x2, y1, y2;
    child.get_screen_rect(&x1, &x2, &y1, &y2);
    EXPECT_EQ(x1, 101);
    EXPECT_EQ(x2, 120);
    EXPECT_EQ(y1, 52);
    EXPECT_EQ(y2, 80);
    // Placed over the parent's border, the child still draws there.
    child.show();
    // The point is 1 and 2 pixels into the parent, within its 4-pixel border, so the child must
    // not be clipped to the parent's interior.
    EXPECT_EQ(at(101, 52), kc(0)) << "outline at the child's corner";
}

TEST_F(WindowTest, ContainsIsInclusiveOnAllFourEdges) {
    Window w({.framed = 1, .back_colour = 24}, {10, 30, 20, 40}, nullptr);
    const struct {
        int x, y, inside;
    } cases[] = {
        {10, 30, 1}, {20, 30, 1}, {10, 40, 1}, {20, 40, 1}, {15, 35, 1},
        {9, 35, 0},  {21, 35, 0}, {15, 29, 0}, {15, 41, 0},
    };
    for (const auto& c : cases) {
        move(c.x, c.y);
        // contains() looks at the position held by the input object, so the move has to be polled
        // before it counts.
        in().poll();
        EXPECT_EQ(w.contains(in()), c.inside) << c.x << "," << c.y;
    }
}

// The light side tells the styles apart: style 1 has colour 1 on top and left, style 2 on right
// and bottom, and style 0 nowhere. The style leaves out the interior and bevel colours, so 17 and
// 24 are also the defaults being checked. The window is never shown; the colours are settled at
// construction.
TEST_F(WindowTest, FrameColoursFollowTheBevelStyle) {
    const int interior = kc(17), bevel = kc(24), white = kc(1);
    const struct {
        int style, top, right, bottom, left;
    } rows[] = {
        {0, bevel, bevel, bevel, bevel},
        {1, white, bevel, bevel, white},
        {2, bevel, white, white, bevel},
    };
    for (const auto& r : rows) {
        Window w({.bevel_style = r.style, .framed = 1, .back_colour = 24, .border_x = 2, .border_y = 2},
                 {0, 0, 10, 10}, nullptr);
        EXPECT_EQ(w.frame_colours.inside, interior) << r.style;
        EXPECT_EQ(w.frame_colours.top, r.top) << r.style;
        EXPECT_EQ(w.frame_colours.right, r.right) << r.style;
        EXPECT_EQ(w.frame_colours.bottom, r.bottom) << r.style;
        EXPECT_EQ(w.frame_colours.left, r.left) << r.style;
    }
}

// From the left edge inwards the columns are: 100 outline, 101 back colour, 102-103 frame, 104
// onwards interior. The frame ends where the border ends, so it starts at border - frame_width = 4
// - 2 = 2 pixels in. The right side mirrors this: 140 outline, 139 back colour, 137-138 frame, 136
// interior.
TEST_F(WindowTest, FramedWindowDrawsOutlineBackFrameAndInterior) {
    // 41 x 31 pixels at (100, 100), border 4, a 2-pixel raised frame.
    Window w({.frame_width = 2,
              .bevel_style = BEVEL_RAISED,
              .framed = 1,
              .back_colour = 69,
              .border_x = 4,
              .border_y = 4},
             {100, 100, 140, 130}, nullptr);
    w.show();
    EXPECT_EQ(at(100, 100), kc(0)) << "outline";
    EXPECT_EQ(at(140, 130), kc(0));
    EXPECT_EQ(at(101, 101), kc(69)) << "back colour between outline and frame";
    EXPECT_EQ(at(102, 115), kc(1)) << "raised: left ring in colour 1";
    EXPECT_EQ(at(103, 115), kc(1));
    EXPECT_EQ(at(137, 115), kc(24)) << "right ring in the bevel colour";
    EXPECT_EQ(at(120, 128), kc(24)) << "bottom ring";
    EXPECT_EQ(at(120, 102), kc(1)) << "top ring";
    EXPECT_EQ(at(104, 104), kc(17)) << "interior";
    EXPECT_EQ(at(136, 126), kc(17));
}

// Without framed there is no separate interior: the back colour reaches past the border, whose
// first inner pixel is (12, 12). The outline is still drawn.
TEST_F(WindowTest, FlatWindowFillsWithItsBackColour) {
    Window w({.back_colour = 69, .border_x = 2, .border_y = 2}, {10, 10, 20, 20}, nullptr);
    w.show();
    EXPECT_EQ(at(10, 10), kc(0));
    EXPECT_EQ(at(15, 15), kc(69));
    EXPECT_EQ(at(12, 12), kc(69));
}

TEST_F(WindowTest, OwnersDrawOnlyInsideTheBorder) {
    Window w({.framed = 1, .back_colour = 24, .border_x = 5, .border_y = 6}, {50, 50, 90, 90}, nullptr);
    w.show();
    const auto before = snapshot();
    gfx::set_context(w.get_context());
    // The box overshoots on purpose, so that only clipping can limit it. Borders of 5 and 6 leave
    // columns 55-85 and rows 56-84 of the window at 50-90.
    gfx::filled_box(-10, -10, 100, 100, 250);
    EXPECT_EQ(at(54, 60), before[60 * 640 + 54]) << "left border kept";
    EXPECT_EQ(at(55, 56), 250);
    EXPECT_EQ(at(85, 84), 250);
    EXPECT_EQ(at(86, 70), before[70 * 640 + 86]) << "right border kept";
    EXPECT_EQ(at(70, 85), before[85 * 640 + 70]) << "bottom border kept";
    // Lifts the clipping to the border and puts the origin on the window's outer corner, so
    // plot(0, 0) lands on (50, 50).
    w.select_full();
    gfx::plot(0, 0, 251);
    EXPECT_EQ(at(50, 50), 251);
}

TEST_F(WindowTest, HideWithSaveUnderPutsTheScreenBack) {
    paint_pattern();
    const auto before = snapshot();
    Window w({.bevel_style = BEVEL_SUNKEN,
              .framed = 1,
              .save_under = 1,
              .back_colour = 24,
              .border_x = 4,
              .border_y = 4},
             {200, 100, 400, 300}, nullptr);
    w.show();
    // Shows that something was drawn; otherwise the comparison after hide() would pass even if
    // neither call did anything.
    EXPECT_NE(snapshot(), before);
    w.hide();
    EXPECT_EQ(snapshot(), before);
}

// With no saved copy, hide() paints the entire rectangle, outline and frame included, in the back
// colour. The loops run to 150 and 300 inclusive because those edges belong to the window.
TEST_F(WindowTest, HideWithoutSaveUnderLeavesTheBackColour) {
    paint_pattern();
    Window w({.bevel_style = BEVEL_SUNKEN, .framed = 1, .back_colour = 69, .border_x = 4, .border_y = 4},
             {200, 100, 300, 150}, nullptr);
    w.show();
    w.hide();
    for (int y = 100; y <= 150; ++y)
        for (int x = 200; x <= 300; ++x) ASSERT_EQ(at(x, y), kc(69)) << x << "," << y;
    EXPECT_NE(at(199, 100), kc(69)) << "nothing outside the window";
    EXPECT_NE(at(301, 150), kc(69));
}

TEST_F(WindowTest, CursorHidesAndShowsInPairs) {
    Window w({.bevel_style = BEVEL_SUNKEN,
              .framed = 1,
              .save_under = 1,
              .back_colour = 24,
              .border_x = 4,
              .border_y = 4},
             {200, 100, 400, 300}, nullptr);
    // The final check means something only if the cursor was visible to begin with. A call that
    // hid it without showing it again would leave it hidden at the end.
    ASSERT_TRUE(gfx::cursor_visible());
    w.show();
    w.draw_frame();
    w.clear();
    w.hide();
    EXPECT_TRUE(gfx::cursor_visible());
}

TEST_F(WindowTest, StyleRecordAndRectangleLandInTheirOwnMembers) {
    // Every field a value of its own, so that two fields swapped on the way show.
    const WindowStyle style{.frame_width = 3,
                            .outline_colour = 5,
                            .bevel_colour = 7,
                            .bevel_style = BEVEL_SUNKEN,
                            .framed = 1,
                            .save_under = 1,
                            .text_colour = 11,
                            .interior_colour = 13,
                            .back_colour = 19,
                            .border_x = 6,
                            .border_y = 8};
    // The button has no parent, so its screen corner equals x1 and y1. It is never shown, which
    // means the derived values, such as width 71 - 21 = 50, the frame colours and the caption
    // colours, must come from construction alone.
    const Button b(style, {21, 23, 71, 93}, nullptr,
                   {.label = "Look",
                    .caption_style = BEVEL_FLAT,
                    .hot_key_1 = 'k',
                    .hot_key_2 = 315,
                    .button_mask = 4,
                    .highlighted = 1});
    const struct {
        const char* member;
        int value, expected;
    } rows[] = {
        {"frame_width", b.frame_width, 3},
        {"outline_colour", b.outline_colour, 5},
        {"bevel_colour", b.bevel_colour, 7},
        {"bevel_style", b.bevel_style, BEVEL_SUNKEN},
        {"framed", b.framed, 1},
        {"save_under", b.save_under, 1},
        {"text_colour", b.text_colour, 11},
        {"interior_colour", b.interior_colour, 13},
        {"back_colour", b.back_colour, 19},
        {"border_x", b.border_x, 6},
        {"border_y", b.border_y, 8},
        {"x1", b.x1, 21},
        {"y1", b.y1, 23},
        {"x2", b.x2, 71},
        {"y2", b.y2, 93},
        {"width", b.width, 50},
        {"height", b.height, 70},
        {"screen_x1", b.screen_x1, 21},
        {"screen_y1", b.screen_y1, 23},
        {"caption_style", b.caption_style, BEVEL_FLAT},
        {"hot_key_1", b.hot_key_1, 'k'},
        {"hot_key_2", b.hot_key_2, 315},
        {"button_mask", b.button_mask, 4},
        {"highlighted", b.highlighted, 1},
        {"enabled", b.enabled, 1},
        {"press", b.press, 0},
        {"frame inside", b.frame_colours.inside, kc(13)},
        {"frame top (sunken)", b.frame_colours.top, kc(7)},
        {"frame right (sunken)", b.frame_colours.right, kc(1)},
        {"caption text", b.text_options.fg, kc(11)},
        {"caption back", b.text_options.bg, kc(19)},
    };
    // The member's name is printed on failure, as the values alone would not say which row went
    // wrong.
    for (const auto& r : rows) EXPECT_EQ(r.value, r.expected) << r.member;
    EXPECT_STREQ(b.label, "Look");
    ASSERT_NE(b.under, nullptr) << "save_under makes the copy";
}

// A widget of another module, to see that deleting through Window runs its destructor.
struct CountedButton : Button {
    // The counter is borrowed and must outlive the button, because the destructor writes to it.
    CountedButton(int* deaths)
        : Button({.bevel_style = BEVEL_RAISED, .framed = 1, .border_x = 1, .border_y = 1}, {0, 0, 40, 20},
                 nullptr, {.label = "x", .caption_style = BEVEL_RAISED, .button_mask = 2}),
          deaths_(deaths) {}
    ~CountedButton() override { ++*deaths_; }
    int* deaths_;
};

// Deleting through a base pointer is defined only when the base destructor is virtual; a count of
// exactly 1 shows that the derived one ran, and ran once.
TEST_F(WindowTest, DeletingThroughWindowRunsTheDerivedDestructor) {
    int deaths = 0;
    Window* w = new CountedButton(&deaths);
    delete w;
    EXPECT_EQ(deaths, 1);
}

class ButtonTest : public ui_test::Screen {
protected:
    // 61 x 31 pixels at (100, 200), border 2 x 3: the caption's centre is (130, 215).
    std::unique_ptr<Button> make(int highlighted = 0, int mask = 2) {
        // The default mask of 2 lets a left press count; a mask of 0 leaves only the hot keys 'g'
        // and 300.
        return std::make_unique<Button>(
            WindowStyle{.bevel_style = BEVEL_RAISED, .framed = 1, .border_x = 2, .border_y = 3},
            WindowRect{100, 200, 160, 230}, nullptr,
            ButtonCaption{.label = "Go",
                          .caption_style = BEVEL_RAISED,
                          .hot_key_1 = 'g',
                          .hot_key_2 = 300,
                          .button_mask = mask,
                          .highlighted = highlighted});
    }
};

TEST_F(ButtonTest, CaptionLooksEnabledDisabledAndHighlighted) {
    std::unique_ptr<Button> b(make());
    b->show();
    // Enabled: centred on (centre_x, centre_y) in the text colour on the back colour.
    EXPECT_TRUE(text_centred(100 + b->centre_x, 200 + b->centre_y, "Go", kc(0), kc(17)));
    // The caption frame: 2 pixels outside (border + 3), raised.
    EXPECT_EQ(at(100 + 2 + 3 - 1, 200 + 15), kc(1)) << "left side of the raised caption";
    // The two samples are mirror images, x = 104 and x = 156, each 4 pixels in from its edge. Row
    // 215 is half way down, clear of the frame's corners.
    EXPECT_EQ(at(160 - 2 - 3 + 1, 200 + 15), kc(24)) << "right side";

    b->set_enabled(0);
    // Disabled: colour 24 on the interior colour, centred on border_y + char_height.
    EXPECT_TRUE(text_centred(100 + b->centre_x, 200 + 3 + 8, "Go", kc(24), kc(17)));
    // The disabled caption sits at y = 211 and the enabled one at 215, so this makes sure that the
    // text moved and was not merely recoloured.
    EXPECT_FALSE(text_centred(100 + b->centre_x, 200 + b->centre_y, "Go", kc(24), kc(17)));
    b->set_enabled(1);
    EXPECT_TRUE(text_centred(100 + b->centre_x, 200 + b->centre_y, "Go", kc(0), kc(17)));

    // A highlighted caption stands at the same height as a disabled one, 211, but in colour 1 on
    // colour 0.
    std::unique_ptr<Button> h(make(1));
    h->show();
    EXPECT_TRUE(text_centred(100 + h->centre_x, 200 + 3 + 8, "Go", kc(1), kc(0)));
}

// By default the interior and back colours are both 17, so a button from make() cannot show which
// of them lies behind the disabled caption.
TEST_F(ButtonTest, DisabledCaptionUsesTheInteriorBehindIt) {
    // Interior 69 and back 17 differ: the disabled caption stands on the interior colour.
    Button b({.bevel_style = BEVEL_RAISED, .framed = 1, .interior_colour = 69, .border_x = 2, .border_y = 3},
             {100, 200, 160, 230}, nullptr, {.label = "Go", .caption_style = BEVEL_RAISED, .button_mask = 2});
    b.show();
    b.set_enabled(0);
    EXPECT_TRUE(text_centred(100 + b.centre_x, 200 + 3 + 8, "Go", kc(24), kc(69)));
}

TEST_F(ButtonTest, SetLabelAndCaptionStyleRedraw) {
    std::unique_ptr<Button> b(make());
    b->show();
    // No show() follows: the setter itself has to redraw a button that is already on the screen.
    b->set_label("Stop");
    EXPECT_STREQ(b->label, "Stop");
    EXPECT_TRUE(text_centred(100 + b->centre_x, 200 + b->centre_y, "Stop", kc(0), kc(17)));
    b->set_caption_style(2);
    EXPECT_EQ(at(100 + 2 + 3 - 1, 200 + 15), kc(24)) << "sunken: left side in the bevel colour";
    EXPECT_EQ(at(160 - 2 - 3 + 1, 200 + 15), kc(1));
    b->set_hot_keys('s', 0, 0);
    EXPECT_EQ(b->hot_key_1, 's');
}

// check() gives 1 for an accepted mouse press inside, 2 for a hot key wherever the mouse is, and 0
// otherwise. The edges are inclusive, so (160, 230) counts and x = 161 does not.
TEST_F(ButtonTest, CheckTellsMouseFromHotKeys) {
    std::unique_ptr<Button> b(make());
    b->show();
    const struct {
        const char* what;
        int flags, key, x, y, press;
    } cases[] = {
        {"left press inside", gfx::EV_LEFT_DOWN, 0, 130, 215, 1},
        {"left press on the corner", gfx::EV_LEFT_DOWN, 0, 160, 230, 1},
        {"left press outside", gfx::EV_LEFT_DOWN, 0, 161, 215, 0},
        {"right press inside", gfx::EV_RIGHT_DOWN, 0, 130, 215, 0},
        {"motion inside", gfx::EV_MOTION, 0, 130, 215, 0},
        {"hot key with the mouse elsewhere", gfx::EV_KEY, 'g', 5, 5, 2},
        {"second hot key", gfx::EV_KEY, 300, 5, 5, 2},
        {"other key over the button", gfx::EV_KEY, 'h', 130, 215, 0},
    };
    for (const auto& c : cases) {
        if (c.flags == gfx::EV_KEY) {
            // A key event is queued without a position, so the mouse is placed through the
            // fixture's own fields first.
            mx_ = c.x, my_ = c.y;
            key(c.key);
        } else {
            mouse(c.flags, c.x, c.y, 0);
        }
        in().poll();
        EXPECT_EQ(b->check(in()), c.press) << c.what;
        // One button serves all rows, so a row expecting 0 after a row that gave 1 also shows that
        // check() overwrites the old result.
        EXPECT_EQ(b->press, c.press) << c.what;
    }
}

TEST_F(ButtonTest, WithoutMaskOnlyHotKeysCount) {
    std::unique_ptr<Button> b(make(0, 0));
    b->show();
    press(130, 215);
    in().poll();
    EXPECT_EQ(b->check(in()), 0);
    key('g');
    in().poll();
    EXPECT_EQ(b->check(in()), 2);
}

TEST_F(ButtonTest, WaitReleaseCountsOnlyAReleaseInside) {
    std::unique_ptr<Button> b(make());
    b->show();
    const struct { int release_x, expected; } cases[] = {{140, 1}, {300, 0}};
    for (const auto& c : cases) {
        // The whole gesture is queued before polling. The poll brings in the press for check(),
        // and wait_release() then finds the move and the release waiting. Column 140 lies within
        // 100-160; column 300 does not.
        press(130, 215);
        move(135, 215);
        release(c.release_x, 215);
        in().poll();
        ASSERT_EQ(b->check(in()), 1);
        EXPECT_EQ(b->wait_release(in()), c.expected) << c.release_x;
        EXPECT_EQ(b->press, 0);
    }
    // A hot key has no mouse release to wait for, so wait_release() counts it with nothing more
    // queued.
    key('g');
    in().poll();
    ASSERT_EQ(b->check(in()), 2);
    EXPECT_EQ(b->wait_release(in()), 1);
}

class PushButtonTest : public ui_test::Screen {};

TEST_F(PushButtonTest, OkIs24PixelsWideAndShowsNoCaret) {
    paint_pattern();
    PushButton p(300, 200, "O^k", nullptr, 280, 13, 2);
    const auto before = snapshot();
    EXPECT_EQ(p.created, 0);
    EXPECT_EQ(snapshot(), before) << "nothing is drawn before draw()";
    // The first draw() creates the inner button, which is why created changes from 0 to 1 here and
    // p.button can be used below.
    p.draw(1);
    ASSERT_EQ(p.created, 1);
    // "O^k" counts 3 characters: half width (3 x 6 + 6) / 2 = 12; half height (8 + 12) / 2.
    EXPECT_EQ(p.x1, 300 - 12);
    EXPECT_EQ(p.x2, 300 + 12);
    EXPECT_EQ(p.width, 24);
    EXPECT_EQ(p.y1, 200 - 10);
    EXPECT_EQ(p.y2, 200 + 10);
    EXPECT_EQ(p.frame_width, 3);
    EXPECT_EQ(p.outline_colour, 1);
    EXPECT_EQ(p.bevel_colour, 24);
    EXPECT_EQ(p.bevel_style, 1);
    // The outer label keeps the caret, which is also counted in the size; only the inner button's
    // caption drops it.
    EXPECT_STREQ(p.label, "O^k");
    EXPECT_STREQ(p.button->label, "Ok");
    EXPECT_EQ(at(288, 190), kc(1)) << "outline in colour 1";
    EXPECT_EQ(at(312, 210), kc(1));
    EXPECT_EQ(at(287, 200), before[200 * 640 + 287]) << "nothing left of the button";
    EXPECT_EQ(at(313, 200), before[200 * 640 + 313]);
    EXPECT_TRUE(text_centred(300, 200, "Ok", kc(0), kc(17)));
}

TEST_F(PushButtonTest, LongLabelsAreCutTo59Characters) {
    const std::string longer(70, 'a');
    PushButton p(300, 200, longer.c_str(), nullptr, 0, 0, 2);
    // strlen needs a terminator, so the cut label must still end in one.
    EXPECT_EQ(std::strlen(p.label), 59u);
}

TEST_F(PushButtonTest, DrawStyleSinksAndRaisesTheCaption) {
    PushButton p(300, 200, "O^k", nullptr, 280, 13, 2);
    // The very first draw may already be a sunken one; the second call then restyles the existing
    // button.
    p.draw(2);
    // The caption frame's left side: border 1 + 3 inside, 2 pixels wide.
    EXPECT_EQ(at(p.x1 + 3, 200), kc(24)) << "sunken";
    p.draw(1);
    EXPECT_EQ(at(p.x1 + 3, 200), kc(1)) << "raised";
}

TEST_F(PushButtonTest, HotKeyCountsWhereverTheMouseIsAndWaits100ms) {
    PushButton p(300, 200, "O^k", nullptr, 280, 13, 2);
    p.draw(1);
    // Puts the mouse at (5, 5), far from the button's columns 288-312, so only the key can account
    // for the result.
    mx_ = 5, my_ = 5;
    key(13);
    in().poll();
    ASSERT_EQ(p.check(in()), 2);
    // Timing starts after check(), so the 100 ms belong to click() alone. Only a lower limit is
    // tested, since a busy machine may take longer.
    const int32_t start = gfx::ticks_ms();
    EXPECT_EQ(p.click(in()), 1);
    EXPECT_GE(gfx::ticks_ms() - start, 100);
    EXPECT_EQ(at(p.x1 + 3, 200), kc(1)) << "raised again afterwards";
}

TEST_F(PushButtonTest, MouseClickCountsOnlyWhenReleasedInside) {
    PushButton p(300, 200, "O^k", nullptr, 280, 13, 2);
    p.draw(1);
    // The press, both moves and the release are queued together, because click() follows the mouse
    // until the release. Only the release point decides: having left the button in between does
    // not cancel the click.
    press(300, 200);
    move(400, 200);  // leaves: raised
    move(301, 201);  // comes back: sunken
    release(301, 201);
    in().poll();
    ASSERT_EQ(p.check(in()), 1);
    EXPECT_EQ(p.click(in()), 1);

    press(300, 200);
    move(400, 200);
    release(400, 200);
    in().poll();
    // check() still reports the press, as it began inside; it is click() that turns the gesture
    // down once the release comes at x = 400.
    ASSERT_EQ(p.check(in()), 1);
    EXPECT_EQ(p.click(in()), 0);
    EXPECT_EQ(at(p.x1 + 3, 200), kc(1)) << "raised after the cancelled click";
}

TEST_F(PushButtonTest, DisabledButtonIgnoresEverything) {
    PushButton p(300, 200, "O^k", nullptr, 280, 13, 2);
    // A button counts as enabled even before it is drawn, but check() gives 0 until draw() has
    // created the inner button.
    EXPECT_EQ(p.is_enabled(), 1);
    key(13);
    in().poll();
    EXPECT_EQ(p.check(in()), 0) << "not drawn yet";
    p.draw(1);
    p.set_enabled(0);
    EXPECT_EQ(p.is_enabled(), 0);
    // The outer button passes the state on, so the two must agree after set_enabled().
    EXPECT_EQ(p.button->enabled, 0);
    key(13);
    in().poll();
    EXPECT_EQ(p.check(in()), 0);
    press(300, 200);
    in().poll();
    EXPECT_EQ(p.check(in()), 0);
    p.set_enabled(1);
    // The earlier steps used 13; this one takes the other hot key, so both are shown to work, and
    // drawing again is not needed after enabling.
    key(280);
    in().poll();
    EXPECT_EQ(p.check(in()), 2);
}

}  // namespace
