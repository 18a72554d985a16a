// The kit's drawing, clipping, text and colour rules, on the screen of a headless mode.
#include <memory>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/mode.h"
#include "not_a_file.h"
#include "temp_dir.h"
#include "kit_queries.h"

namespace {

using namespace gfx;

// Draws with the kit on a headless screen and reads the pixels back, and feeds hand-made font
// files to the font readers. The fixture sets a 640 x 480 mode and selects the screen before each
// of its tests; drawing then goes to whichever context is selected, while at and count look at the
// screen alone. The tests go back to the screen with set_context(nullptr) before they destroy a
// context they drew in. Fonts come from bytes through parse_font, or from a name through
// load_font, as a Font that the caller deletes.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 256), 1);
        set_context(nullptr);
    }
    // Screen pixel, whatever context is selected.
    static int at(int x, int y) {
        // pixel reads from the selected context, so the screen is selected for the read and the
        // caller's context put back, or later drawing would land elsewhere.
        Context* saved = current_context();
        set_context(nullptr);
        const int v = pixel(x, y);
        set_context(saved);
        return v;
    }
    static int count(int colour) {
        int n = 0;
        for (int y = 0; y < screen_height(); ++y)
            for (int x = 0; x < screen_width(); ++x) n += at(x, y) == colour;
        return n;
    }
};

TEST_F(Kit, ModesAreTheThreeGraphicsModesAndText) {
    EXPECT_EQ(set_mode(MODE_GRAPHICS, 800, 600, 256), 1);
    EXPECT_EQ(screen_width(), 800);
    EXPECT_EQ(max_y(), 599);
    EXPECT_EQ(set_mode(MODE_GRAPHICS, 1024, 768, 256), 1);
    EXPECT_EQ(set_mode(MODE_GRAPHICS, 320, 200, 256), 0);
    EXPECT_EQ(set_mode(MODE_GRAPHICS, 640, 480, 16), 0);
    EXPECT_EQ(screen_width(), 1024) << "a refused mode keeps the old one";
    EXPECT_EQ(set_mode(MODE_TEXT), 1);
    EXPECT_TRUE(in_text_mode());
}

TEST_F(Kit, NestedSubcontextsOffsetAndClip) {
    // The corners are inclusive and in the parent's coordinates: 100 to 199 is 100 columns, so
    // max_x is 99, and inner's 90,10 lies at 190,60 on the screen.
    Context* outer = create_subcontext(100, 50, 199, 149, nullptr);  // 100 x 100
    Context* inner = create_subcontext(90, 10, 129, 29, outer);      // sticks out at the right
    set_context(outer);
    EXPECT_EQ(max_x(), 99);
    EXPECT_EQ(max_y(), 99);
    set_context(inner);
    filled_box(-50, -50, 500, 500, 7);
    set_context(nullptr);
    // Inner covers screen x 190..229, y 60..79, clipped by outer at x 199.
    EXPECT_EQ(count(7), 10 * 20);
    EXPECT_EQ(at(190, 60), 7);
    EXPECT_EQ(at(199, 79), 7);
    EXPECT_EQ(at(200, 60), 0) << "drawn outside the parent's clip box";
    EXPECT_EQ(at(189, 60), 0);
    EXPECT_EQ(at(190, 80), 0);
    // Lines, circles and text clip the same way.
    set_context(inner);
    line(-20, 5, 300, 5, 8);
    // The centre is 195,65 on the screen, and no visible pixel is more than 15 from it, so an
    // outline of radius 30 falls wholly in the clipped area.
    circle(5, 5, 30, 9);
    set_context(nullptr);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (at(x, y) == 8 || at(x, y) == 9) {
                ASSERT_TRUE(x >= 190 && x <= 199 && y >= 60 && y <= 79) << x << "," << y;
            }
    EXPECT_EQ(at(190, 65), 8);
    destroy_context(inner);
    destroy_context(outer);
    EXPECT_EQ(current_context(), screen());
}

TEST_F(Kit, OffscreenContextAndCopyRect) {
    Context* off = create_context(20, 10);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(create_context(0, 10), nullptr);
    set_context(off);
    clear_context(3);
    plot(0, 0, 4);
    set_context(nullptr);
    EXPECT_EQ(count(3), 0) << "off-screen drawing reached the screen";
    // Ten of the 20 columns (630 to 639) and five of the 10 rows (475 to 479) fit, so 50 pixels
    // arrive: one of colour 4, the rest of colour 3.
    copy_rect(nullptr, 630, 475, off, 0, 0, 19, 9);  // partly off the screen
    EXPECT_EQ(at(630, 475), 4);
    EXPECT_EQ(at(639, 479), 3);
    EXPECT_EQ(count(3) + count(4), 10 * 5);
    // Overlapping copy inside one frame.
    filled_box(0, 0, 9, 0, 5);
    copy_rect(nullptr, 5, 0, nullptr, 0, 0, 9, 0);
    EXPECT_EQ(at(14, 0), 5);
    EXPECT_EQ(at(15, 0), 0);
    destroy_context(off);
}

TEST_F(Kit, FramedBoxUsesItsFiveColours) {
    const FrameColours c{1, 2, 3, 4, 5};
    framed_box(10, 10, 19, 19, 2, c);
    EXPECT_EQ(at(15, 15), 1);  // inside
    EXPECT_EQ(at(10, 10), 1);
    EXPECT_EQ(at(15, 9), 2);   // top ring 1
    EXPECT_EQ(at(15, 8), 2);   // top ring 2
    EXPECT_EQ(at(20, 15), 3);  // right
    EXPECT_EQ(at(15, 21), 4);  // bottom
    EXPECT_EQ(at(8, 15), 5);   // left
    EXPECT_EQ(at(15, 7), 0) << "frame wider than asked";
    EXPECT_EQ(count(1), 100);
    // The frame lies outside the box: 10 plus 2 on each side makes 14 x 14, less the 100 inside
    // leaves 96. Adding up the four colours leaves open which side owns a corner.
    EXPECT_EQ(count(2) + count(3) + count(4) + count(5), 14 * 14 - 100);
}

TEST_F(Kit, WriteModes) {
    // Each pixel starts as 0x0c and the mode is or-ed into the colour: 0x0c with 0x03 gives 0x0f
    // by OR, with 0x0a gives 0x06 by XOR, with 0x06 gives 0x04 by AND; a colour without a mode
    // replaces it.
    filled_box(0, 0, 3, 0, 0x0c);
    plot(0, 0, 0x03 | WRITE_OR);
    plot(1, 0, 0x0a | WRITE_XOR);
    plot(2, 0, 0x06 | WRITE_AND);
    plot(3, 0, 0x03);
    EXPECT_EQ(at(0, 0), 0x0f);
    EXPECT_EQ(at(1, 0), 0x06);
    EXPECT_EQ(at(2, 0), 0x04);
    EXPECT_EQ(at(3, 0), 0x03);
}

TEST_F(Kit, PatternIsAnchoredToTheScreen) {
    Pattern p;
    p.rows[0] = 0x80;  // only the top-left pixel of each 8 x 8 tile is set
    p.fg = 9;
    p.bg = 2;
    // Neither 13 nor 21 is a multiple of 8, so the two possible anchors differ: tiling from the
    // sub-context's corner would ink 13,21, which must be paper.
    Context* sub = create_subcontext(13, 21, 60, 60, nullptr);
    set_context(sub);
    pattern_filled_box(0, 0, 40, 30, p);
    set_context(nullptr);
    EXPECT_EQ(at(16, 24), 9);  // screen multiples of 8, not of the sub-context's origin
    EXPECT_EQ(at(24, 32), 9);
    EXPECT_EQ(at(13, 21), 2);
    EXPECT_EQ(at(17, 24), 2);
    destroy_context(sub);
}

// A 4 x 6 font in which every glyph is a full block except ' ' (empty).
Font block_font() {
    Font f;
    f.width = 4;
    f.height = 6;
    f.glyph_count = 256;
    f.bytes_per_row = 1;
    // 0xf0 sets the left four bits, the whole width. Each glyph takes six bytes, so the space, 32,
    // starts at byte 192.
    f.bitmaps.assign(256 * 6, 0xf0);
    for (int r = 0; r < 6; ++r) f.bitmaps[' ' * 6 + r] = 0;
    return f;
}

TEST_F(Kit, TextAlignmentAndMagnification) {
    const Font f = block_font();
    TextOptions o;
    o.font = &f;
    o.fg = 7;
    o.bg = 1;
    EXPECT_EQ(text_width(o, "abc"), 12);
    EXPECT_EQ(text_height(o, "abc"), 6);
    o.x_mag = 2;
    o.y_mag = 3;
    EXPECT_EQ(text_width(o, "abc"), 24);
    EXPECT_EQ(text_height(o, "abc"), 18);

    struct Case {
        int xa, ya, left, top;
    };
    // The anchor is itself a pixel of the text: 24 wide and right-aligned at 100 it runs from 77
    // to 100, bottom-aligned and 18 high from 83 to 100; centred, it starts half its size before.
    const Case cases[] = {
        {ALIGN_LEFT, ALIGN_TOP, 100, 100},
        {ALIGN_CENTER, ALIGN_CENTER, 100 - 12, 100 - 9},
        {ALIGN_RIGHT, ALIGN_BOTTOM, 100 - 23, 100 - 17},
    };
    for (const Case& c : cases) {
        clear_screen(0);
        o.x_align = c.xa;
        o.y_align = c.ya;
        draw_text("abc", -1, 100, 100, o);
        EXPECT_EQ(count(7), 24 * 18) << c.xa;
        EXPECT_EQ(at(c.left, c.top), 7) << c.xa;
        EXPECT_EQ(at(c.left - 1, c.top), 0) << c.xa;
        EXPECT_EQ(at(c.left + 23, c.top + 17), 7) << c.xa;
        EXPECT_EQ(at(c.left + 24, c.top), 0) << c.xa;
        // text_box says where the text landed: what the map's marks are checked by.
        const TextBox b = text_box("abc", -1, 100, 100, o);
        EXPECT_EQ(b.x1, c.left) << c.xa;
        EXPECT_EQ(b.y1, c.top) << c.xa;
        EXPECT_EQ(b.x2, c.left + 23) << c.xa;
        EXPECT_EQ(b.y2, c.top + 17) << c.xa;
    }
    // Nothing to draw: an empty box.
    const TextBox none = text_box("", 0, 100, 100, o);
    EXPECT_LT(none.x2, none.x1);
    o.font = nullptr;
    const TextBox no_font = text_box("abc", -1, 100, 100, o);
    EXPECT_LT(no_font.x2, no_font.x1);
}

TEST_F(Kit, TextBackgroundOrAndUnderline) {
    const Font f = block_font();
    TextOptions o;
    o.font = &f;
    filled_box(0, 0, 50, 20, 0x10);
    o.fg = 0x01 | WRITE_OR;
    o.bg = 0x00 | WRITE_OR;  // an OR-ed 0 leaves the cell as it was
    draw_text("a ", 2, 0, 0, o);
    EXPECT_EQ(at(0, 0), 0x11);
    EXPECT_EQ(at(4, 0), 0x10);
    o.fg = 5 | TEXT_UNDERLINE;
    o.bg = 6;
    draw_char(' ', 20, 0, o);
    EXPECT_EQ(at(20, 0), 6);
    EXPECT_EQ(at(20, 5), 5) << "underline on the last row";
    EXPECT_EQ(at(23, 5), 5);
}

TEST(Colours, IdenticalColoursShareASlotAndResetFreesAll) {
    // The colour table outlives a test, so slots taken earlier must go before the counts below
    // mean anything.
    reset_colours();
    const int red = alloc_colour(255, 0, 0);
    const int green = alloc_colour(0, 255, 0);
    EXPECT_NE(red, green);
    EXPECT_EQ(alloc_colour(255, 0, 0), red);
    EXPECT_EQ(allocated_colours(), 2);
    // The 300 colours all differ, but two slots are taken: the first 254, up to 253,0,7, get slots
    // and the other 46 do not.
    for (int i = 0; i < 300; ++i) alloc_colour(i % 256, i / 256, 7);
    EXPECT_EQ(allocated_colours(), 256);
    const int near_red = alloc_colour(250, 2, 1);  // all slots taken: nearest
    // By squared difference red is 25 + 4 + 1 = 30 away and 250,0,7 is 4 + 36 = 40. No other slot
    // holds 255 in red, so this check singles out that entry.
    EXPECT_EQ(palette_entry(near_red).r, 255);
    EXPECT_EQ(palette_entry(near_red).g, 0);
    reset_colours();
    EXPECT_EQ(allocated_colours(), 0);
    const int first = alloc_colour(1, 2, 3);
    EXPECT_EQ(first, 0) << "reset gives the slots back from the start";
    EXPECT_EQ(palette_entry(first).b, 3);
}

TEST(Fonts, BadFilesGiveNoFont) {
    // A version 1 file: four header bytes, the last being the height, then 256 glyphs of one byte
    // a row. With height 2 that is 516 bytes, and one fewer is refused.
    std::vector<uint8_t> psf1 = {0x36, 0x04, 0x00, 2};
    psf1.resize(4 + 256 * 2, 0xff);
    Font* ok = parse_font(psf1.data(), psf1.size());
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->width, 8);
    EXPECT_EQ(ok->height, 2);
    delete ok;
    EXPECT_EQ(parse_font(psf1.data(), psf1.size() - 1), nullptr) << "short";
    const uint8_t junk[40] = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(parse_font(junk, sizeof junk), nullptr);
    EXPECT_EQ(parse_font(psf1.data(), 2), nullptr);
    // Version 2 with a header that claims more glyphs than the file holds.
    std::vector<uint8_t> psf2(32 + 10, 0);
    // The header promises 100000 glyphs of 6 bytes, 600000 in all, where only 10 bytes follow.
    const uint32_t fields[8] = {0x864ab572u, 0, 32, 0, 100000, 6, 6, 5};
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b) psf2[i * 4 + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
    EXPECT_EQ(parse_font(psf2.data(), psf2.size()), nullptr);
    EXPECT_EQ(load_font("/nonexistent/font.fnt"), nullptr);
}

TEST(Fonts, APipeOrDirectoryIsNoFont) {
    HangGuard guard;
    const TempDir scratch("fonts");
    ASSERT_FALSE(scratch.path().empty());
    // The bare name x.fnt is looked up from the current directory, so the test moves into work,
    // while the font directory above it holds a second x.fnt; the old directory is put back at the
    // end.
    const std::filesystem::path dir = scratch.path(), old = std::filesystem::current_path();
    std::filesystem::create_directory(dir / "work");
    std::filesystem::current_path(dir / "work");
    std::vector<uint8_t> psf1 = {0x36, 0x04, 0x00, 2};
    psf1.resize(4 + 256 * 2, 0xff);
    for (NotAFile kind : not_files) {
        SCOPED_TRACE(describe(kind));
        ASSERT_TRUE(make_not_a_file("x.fnt", kind));
        EXPECT_EQ(load_font("x.fnt"), nullptr);
        // One in the font directory is passed over for the file of the current directory.
        ASSERT_TRUE(make_not_a_file((dir / "x.fnt").string(), kind));
        std::filesystem::remove_all("x.fnt");
        std::ofstream("x.fnt", std::ios::binary)
            .write(reinterpret_cast<const char*>(psf1.data()), std::streamsize(psf1.size()));
        set_font_path(dir.string() + "/");
        Font* f = load_font("x.fnt");
        set_font_path("");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->height, 2);
        delete f;
    }
    std::filesystem::current_path(old);
}

// A version 2 font file: header of header_size bytes, 256 glyphs of w x h, glyph 'A'
// given by rows (bytes_per_row bytes each), the others empty.
std::vector<uint8_t> psf2(uint32_t header_size, uint32_t w, uint32_t h, const std::vector<uint8_t>& a_rows) {
    // A row is padded to whole bytes: 6 wide takes (6 + 7) / 8 = 1, 12 wide takes 2. header_size
    // must be at least 32, as the eight fields fill that much.
    const uint32_t row_bytes = (w + 7) / 8, glyph = row_bytes * h;
    std::vector<uint8_t> v(header_size + 256 * glyph, 0);
    const uint32_t fields[8] = {0x864ab572u, 0, header_size, 0, 256, glyph, h, w};
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b) v[i * 4 + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
    // Glyphs start after header_size bytes, not right after the fields: 'A' is 65, so with 4 bytes
    // a glyph it begins 260 bytes further on. a_rows should hold one glyph's bytes, or it runs
    // into the next.
    std::copy(a_rows.begin(), a_rows.end(), v.begin() + header_size + 'A' * glyph);
    return v;
}

TEST_F(Kit, Version2FontsOfAnyWidthDrawTheirGlyphs) {
    // Bits are read from the top: 0xa8 is 10101000, of which six columns show #.#.#. and the last
    // two are padding; 0x80 0x10 sets columns 0 and 11.
    const struct {
        const char* what;
        uint32_t header, w, h;
        std::vector<uint8_t> rows;
        std::vector<const char*> want;  // '#' ink, '.' paper
    } cases[] = {
        {"6 wide", 32, 6, 2, {0xa8, 0x04}, {"#.#.#.", ".....#"}},
        {"12 wide, two bytes a row", 32, 12, 2, {0xff, 0xf0, 0x80, 0x10}, {"############", "#..........#"}},
        {"a longer header", 48, 8, 1, {0x81}, {"#......#"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = psf2(c.header, c.w, c.h, c.rows);
        Font* f = parse_font(bytes.data(), bytes.size());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->width, static_cast<int>(c.w));
        EXPECT_EQ(f->height, static_cast<int>(c.h));
        clear_screen(0);
        TextOptions o;
        o.font = f;
        o.fg = 9;
        o.bg = 2;
        draw_char('A', 3, 4, o);
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x)
                EXPECT_EQ(at(3 + x, 4 + y), c.want[y][x] == '#' ? 9 : 2) << x << "," << y;
        EXPECT_EQ(at(3 + c.w, 4), 0);
        EXPECT_EQ(parse_font(bytes.data(), bytes.size() - 1), nullptr) << "one byte short";
        delete f;
    }
}

TEST_F(Kit, CharactersPastAShortFontsEndAreBlank) {
    // Six glyphs of 8 x 2, all ink: 5 is drawn, 'A' lies past the end and shows paper only.
    std::vector<uint8_t> bytes(32 + 6 * 2, 0xff);
    const uint32_t fields[8] = {0x864ab572u, 0, 32, 0, 6, 2, 2, 8};
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(fields[i] >> (8 * b));
    std::unique_ptr<Font> f(parse_font(bytes.data(), bytes.size()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->glyph_count, 6);
    clear_screen(0);
    TextOptions o;
    o.font = f.get();
    o.fg = 9;
    o.bg = 2;
    draw_char(5, 0, 0, o);
    draw_char('A', 10, 0, o);
    // The literal is split because a hex escape runs on over every hex digit: written together,
    // the A would belong to the escape and only one character would be left.
    draw_text(
        "\x05"
        "A",
        2, 20, 0, o);
    // The second character starts 8 past 20, so draw_text must advance by the width and give paper
    // at 28, as draw_char does at 10.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(at(x, y), 9);
            EXPECT_EQ(at(10 + x, y), 2);
            EXPECT_EQ(at(20 + x, y), 9);
            EXPECT_EQ(at(28 + x, y), 2);
        }
}

}  // namespace
