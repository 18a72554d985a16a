// Value-field panels: formats, geometry, text wiping, visibility, row colours and the hex
// toggle by key and click.
#include "ui/value_field_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx/draw.h"
#include "gfx/event.h"
#include "resources/colour_table.h"
#include "ui/ui_fixture.h"

namespace {

class ValueFields : public ui_test::Screen {
protected:
    // 1 when (x, y) of the panel shows `text` drawn in the panel's colours.
    static bool shows(ValueFieldPanel& p, int x, int y, const std::string& text) {
        const int w = int(text.size()) * 6;
        gfx::Context* c = gfx::create_context(w, 8);
        gfx::set_context(c);
        gfx::TextOptions o = p.text_options;
        o.fg = p.row_colours[0];
        gfx::draw_text(text.c_str(), -1, 0, 0, o);
        bool same = true;
        for (int j = 0; j < 8 && same; ++j)
            for (int i = 0; i < w && same; ++i) {
                gfx::set_context(c);
                const int want = gfx::pixel(i, j);
                same = want == at(p.screen_x1 + x + i, p.screen_y1 + y + j);
            }
        gfx::set_context(nullptr);
        gfx::destroy_context(c);
        return same;
    }
    // Queues one event for the next poll, as a display would.
    static void push(int flags, int x, int y, int key = 0) {
        gfx::Event e;
        e.flags = flags;
        e.x = x;
        e.y = y;
        e.key = key;
        gfx::push_event(e);
    }
};

// The status value panels' look: a sunken 2-pixel frame on grey, a 5-pixel margin.
constexpr WindowStyle STATUS_LOOK{.frame_width = 2,
                                  .bevel_style = BEVEL_SUNKEN,
                                  .framed = 1,
                                  .save_under = 1,
                                  .border_x = 5,
                                  .border_y = 5};

// A panel like the code panel: 13 cells wide, three number rows.
std::unique_ptr<ValueFieldPanel> number_panel(int kind, int hex, int width_cells = 13) {
    const WindowRect r{100, 100, 100 + width_cells * 6, 100 + 44};
    auto p = std::make_unique<ValueFieldPanel>(STATUS_LOOK, r, nullptr, 3, hex, kind);
    p->show_panel();
    return p;
}

TEST_F(ValueFields, NumberFormatsAndTheirPositions) {
    auto p = number_panel(VALUE_NUMBER, 1);
    EXPECT_EQ(p->number_x_hex, 78 - 36 - 5);
    EXPECT_EQ(p->number_x_dec, 78 - 30 - 5);
    EXPECT_EQ(p->row_y(0), 7);
    EXPECT_EQ(p->row_y(2), 2 * 8 + 5 + 2 + 2);
    struct Case {
        int value;
        const char* hex;
        const char* dec;
    } cases[] = {
        {7, "0x0007", "    7"}, {65535, "0xffff", "65535"}, {0, "0x0000", "    0"}, {300, "0x012c", "  300"}};
    for (const Case& c : cases) {
        p->set_hex(1);
        p->set_value(1, c.value);
        EXPECT_TRUE(shows(*p, p->number_x_hex, p->row_y(1), c.hex)) << c.hex;
        p->set_hex(0);
        EXPECT_TRUE(shows(*p, p->number_x_dec, p->row_y(1), c.dec)) << c.dec;
        EXPECT_FALSE(shows(*p, p->number_x_dec, p->row_y(1), "00007")) << "blank-padded, never zeros";
    }
}

TEST_F(ValueFields, PairFormats) {
    auto p = number_panel(VALUE_PAIR, 1, 20);
    EXPECT_EQ(p->number_x_hex, 120 - 14 * 6 - 5);
    EXPECT_EQ(p->number_x_dec, 120 - 10 * 6 - 5);
    p->set_pair(0, 7, 16);
    EXPECT_TRUE(shows(*p, p->number_x_hex, p->row_y(0), "(0x007, 0x010)"));
    p->set_hex(0);
    EXPECT_TRUE(shows(*p, p->number_x_dec, p->row_y(0), "(007, 016)"));
}

TEST_F(ValueFields, TextIsCutToItsCellsAndWipesWhatWasLonger) {
    // 35 cells like the level panel: after a label of 16 the text has 35 - 17 + 1 = 19.
    const WindowRect r{5, 5, 35 * 6 + 15, 4 * 8 + 12};
    auto p = std::make_unique<ValueFieldPanel>(STATUS_LOOK, r, nullptr, 3, 3, VALUE_TEXT);
    p->show_panel();
    EXPECT_EQ(p->text_cells, 35);
    p->set_row_label(0, " Level Name   : ");
    const int x = 17 * 6;
    p->set_text(0, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_TRUE(shows(*p, x, p->row_y(0), "ABCDEFGHIJKLMNOPQRS"));
    p->set_text(0, "Short");
    EXPECT_TRUE(shows(*p, x, p->row_y(0), "Short              ")) << "the rest wiped with blanks";
    // A label that leaves no cells: nothing is drawn and nothing is overrun.
    p->set_row_label(1, std::string(40, 'L').c_str());
    p->set_text(1, "text");
    EXPECT_STREQ(p->texts[1], "text");
}

TEST_F(ValueFields, LongTextsAreKeptWithinTheirBuffers) {
    auto p = number_panel(VALUE_TEXT, 3);
    const std::string longer(200, 'x');
    p->set_row_label(0, longer.c_str());
    p->set_text(0, longer.c_str());
    EXPECT_EQ(std::string(p->labels[0]).size(), size_t(VALUE_TEXT_SIZE - 1));
    EXPECT_EQ(std::string(p->texts[0]).size(), size_t(VALUE_TEXT_SIZE - 1));
    p->set_value(10, 5);  // rows past the tenth are ignored
    p->set_text(-1, "x");
}

TEST_F(ValueFields, VisibilityAndShown) {
    auto p = number_panel(VALUE_NUMBER, 1);
    p->set_row_label(0, "Map: ");
    p->set_value(0, 7);
    ASSERT_TRUE(shows(*p, p->number_x_hex, p->row_y(0), "0x0007"));
    // A row number equal to row_count is refused and nothing is drawn.
    gfx::set_context(nullptr);
    gfx::filled_box(p->screen_x1 + 10, p->screen_y1 + 10, p->screen_x1 + 20, p->screen_y1 + 20, 99);
    EXPECT_EQ(p->set_row_visible(3, 0), 0);
    EXPECT_EQ(at(p->screen_x1 + 15, p->screen_y1 + 15), 99);
    EXPECT_EQ(p->set_row_visible(0, 0), 1);
    EXPECT_TRUE(shows(*p, p->number_x_hex, p->row_y(0), "      "));
    EXPECT_TRUE(shows(*p, 7, p->row_y(0), "Map: ")) << "labels stay";
    p->set_row_visible(0, 1);
    p->set_shown(0);
    EXPECT_TRUE(shows(*p, p->number_x_hex, p->row_y(0), "      "));
    EXPECT_TRUE(shows(*p, 7, p->row_y(0), "Map: "));
    p->set_shown(1);
    EXPECT_TRUE(shows(*p, p->number_x_hex, p->row_y(0), "0x0007"));
}

TEST_F(ValueFields, RowColourIsAKitColour) {
    auto p = number_panel(VALUE_NUMBER, 1);
    ColourTable[40] = 200;  // so a lookup would show
    p->set_value(0, 0xFFFF);
    p->set_row_colour(0, 40);
    int found = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 36; ++x)
            found += at(p->screen_x1 + p->number_x_hex + x, p->screen_y1 + p->row_y(0) + y) == 40;
    EXPECT_GT(found, 0);
    p->reset_row_colour(0);
    EXPECT_EQ(p->row_colours[0], 0);
}

TEST_F(ValueFields, HotKeysAndClicksToggleHex) {
    auto p = number_panel(VALUE_NUMBER, 1);
    p->set_toggle_keys('h', 'H', gfx::EV_LEFT_DOWN);
    const int ix = p->screen_x1 + 10, iy = p->screen_y1 + 10;
    // A key anywhere.
    push(gfx::EV_KEY, 0, 0, 'h');
    in().poll();
    ASSERT_EQ(p->check_click(in()), 1);
    EXPECT_EQ(p->pending, 2);
    p->handle_click(in());
    EXPECT_EQ(p->hex, 0);
    EXPECT_EQ(p->pending, 0);
    // A click released inside counts, one released outside does not.
    push(gfx::EV_LEFT_DOWN, ix, iy);
    push(gfx::EV_MOTION, ix + 1, iy);
    push(gfx::EV_LEFT_UP, ix + 1, iy);
    in().poll();
    ASSERT_EQ(p->check_click(in()), 1);
    p->handle_click(in());
    EXPECT_EQ(p->hex, 1);
    push(gfx::EV_LEFT_DOWN, ix, iy);
    push(gfx::EV_LEFT_UP, 5, 5);
    in().poll();
    ASSERT_EQ(p->check_click(in()), 1);
    p->handle_click(in());
    EXPECT_EQ(p->hex, 1);
    // Any other value of hex becomes 1.
    p->hex = 3;
    push(gfx::EV_KEY, 0, 0, 'H');
    in().poll();
    ASSERT_EQ(p->check_click(in()), 1);
    p->handle_click(in());
    EXPECT_EQ(p->hex, 1);
    // Other keys, a right press inside and a left press outside are not the panel's.
    push(gfx::EV_KEY, ix, iy, 'x');
    in().poll();
    EXPECT_EQ(p->check_click(in()), 0);
    push(gfx::EV_RIGHT_DOWN, ix, iy);
    in().poll();
    EXPECT_EQ(p->check_click(in()), 0);
    push(gfx::EV_LEFT_DOWN, 5, 5);
    in().poll();
    EXPECT_EQ(p->check_click(in()), 0);
}

}  // namespace
