/*
 * Renders grids of text cells into plain byte buffers and compares the pixels with the font's own
 * bitmaps. Each buffer starts out filled with 0xee, which is neither ink nor paper, so untouched
 * bytes can be told from painted ones. The tests cover glyphs, then the cursor over blank cells,
 * then the limits of the buffer.
 */
#include "gfx/text_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Cells = char[gfx::TEXT_ROWS][gfx::TEXT_COLUMNS];
constexpr uint8_t INK = 7, PAPER = 1;

// A pixel buffer whose pitch, the bytes from one row to the next, may differ from the visible
// width. The tests use that to see writes beyond a row.
struct Screen {
    int pitch = gfx::TEXT_PIXEL_WIDTH;
    std::vector<uint8_t> px;
    explicit Screen(int p = gfx::TEXT_PIXEL_WIDTH)
        : pitch(p), px(static_cast<size_t>(p) * gfx::TEXT_PIXEL_HEIGHT, 0xee) {}
    uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * pitch + x]; }
};

// The parameter is a reference to the array, so sizeof gives the whole grid; with a pointer it
// would clear only a few bytes.
void blank(Cells& c) { std::memset(c, ' ', sizeof c); }

// The high bit is the leftmost pixel, so x 3 tests 0x10. Pass ch as 0 to 255: a plain char holding
// 0xdb can be negative and would index before the bitmaps.
bool glyph_bit(const gfx::Font& f, int ch, int x, int y) {
    const uint8_t* g = f.bitmaps.data() + static_cast<size_t>(ch) * f.height * f.bytes_per_row;
    return g[y * f.bytes_per_row + x / 8] & (0x80 >> (x % 8));
}

// The cell at (column, row) shows glyph ch of the font, pixel for pixel.
void expect_glyph(const Screen& s, const gfx::Font& f, int column, int row, int ch) {
    for (int y = 0; y < gfx::TEXT_CELL_HEIGHT; ++y)
        for (int x = 0; x < gfx::TEXT_CELL_WIDTH; ++x) {
            const uint8_t want = glyph_bit(f, ch, x, y) ? INK : PAPER;
            // A fatal failure leaves only this helper, and the calling test goes on to its next
            // cell.
            ASSERT_EQ(s.at(column * gfx::TEXT_CELL_WIDTH + x, row * gfx::TEXT_CELL_HEIGHT + y), want)
                << "character " << ch << " pixel " << x << "," << y;
        }
}

int ink_in_cell(const Screen& s, int column, int row) {
    int n = 0;
    for (int y = 0; y < gfx::TEXT_CELL_HEIGHT; ++y)
        for (int x = 0; x < gfx::TEXT_CELL_WIDTH; ++x)
            n += s.at(column * gfx::TEXT_CELL_WIDTH + x, row * gfx::TEXT_CELL_HEIGHT + y) == INK;
    return n;
}

TEST(TextRender, TheBuiltInFontIsTheTextFont) {
    const gfx::Font* f = gfx::text_screen_font();
    ASSERT_NE(f, nullptr) << "data/text8x16.fnt was not built into the program";
    EXPECT_EQ(f->width, 8);
    EXPECT_EQ(f->height, 16);
    EXPECT_GE(f->glyph_count, 256);
    EXPECT_EQ(gfx::text_screen_font(), f);  // made once
}

TEST(TextRender, CellsShowTheirGlyphs) {
    const gfx::Font* f = gfx::text_screen_font();
    ASSERT_NE(f, nullptr);
    Cells c;
    blank(c);
    // The first and last cells of the grid, so a wrong row or column step shows at one of them.
    c[0][0] = 'A';
    c[24][79] = 'z';
    c[3][5] = static_cast<char>(0xdb);  // PC full block: bytes above 127 are glyphs too
    c[3][6] = 0;                        // an unwritten cell is a blank
    Screen s;
    // Column -1 turns the cursor off, so all ink comes from glyphs.
    gfx::render_text_cells(c, -1, 0, s.px.data(), s.pitch, INK, PAPER);
    expect_glyph(s, *f, 0, 0, 'A');
    expect_glyph(s, *f, 79, 24, 'z');
    expect_glyph(s, *f, 5, 3, 0xdb);
    // Comparing with the font would also pass if its glyphs were empty; these counts require real
    // ink, and more of it in the full block than in 'A'.
    EXPECT_GT(ink_in_cell(s, 0, 0), 0);
    EXPECT_GT(ink_in_cell(s, 5, 3), ink_in_cell(s, 0, 0));
    EXPECT_EQ(ink_in_cell(s, 6, 3), 0);
    EXPECT_EQ(ink_in_cell(s, 1, 0), 0);
}

TEST(TextRender, CursorIsAnUnderline) {
    // A column past the end is pulled back to the last one, so 80 shows in 79, but a row outside
    // the screen hides the cursor.
    const struct {
        const char* what;
        int column, row;
        int shown_column, shown_row;  // -1: no cursor anywhere
    } cases[] = {
        {"in a cell", 10, 4, 10, 4},
        {"past the last column", 80, 2, 79, 2},
        {"no cursor", -1, 2, -1, -1},
        {"row below the screen", 3, 25, -1, -1},
        {"row above the screen", 3, -1, -1, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Cells c;
        blank(c);
        Screen s;
        gfx::render_text_cells(c, k.column, k.row, s.px.data(), s.pitch, INK, PAPER);
        int ink = 0;
        for (uint8_t v : s.px) ink += v == INK;
        if (k.shown_column < 0) {
            EXPECT_EQ(ink, 0);
            continue;
        }
        EXPECT_EQ(ink, 2 * gfx::TEXT_CELL_WIDTH);
        const int x = k.shown_column * gfx::TEXT_CELL_WIDTH;
        const int y = k.shown_row * gfx::TEXT_CELL_HEIGHT;
        for (int i = 0; i < gfx::TEXT_CELL_WIDTH; ++i) {
            EXPECT_EQ(s.at(x + i, y + 13), INK);
            EXPECT_EQ(s.at(x + i, y + 14), INK);
            EXPECT_EQ(s.at(x + i, y + 15), PAPER);
        }
    }
}

TEST(TextRender, StaysInsideItsRows) {
    Cells c;
    // Full blocks put ink right up to the last column, so an overrun would show.
    std::memset(c, 0xdb, sizeof c);
    // A wider buffer: the bytes past each row are not touched.
    Screen wide(gfx::TEXT_PIXEL_WIDTH + 16);
    gfx::render_text_cells(c, 0, 0, wide.px.data(), wide.pitch, INK, PAPER);
    for (int y = 0; y < gfx::TEXT_PIXEL_HEIGHT; ++y)
        for (int x = gfx::TEXT_PIXEL_WIDTH; x < wide.pitch; ++x)
            ASSERT_EQ(wide.at(x, y), 0xee) << x << "," << y;
    // A buffer too narrow for a row, or none, is refused untouched.
    Screen narrow(gfx::TEXT_PIXEL_WIDTH - 1);
    gfx::render_text_cells(c, 0, 0, narrow.px.data(), narrow.pitch, INK, PAPER);
    for (uint8_t v : narrow.px) ASSERT_EQ(v, 0xee);
    // There is nothing to compare here; the call passes by returning.
    gfx::render_text_cells(c, 0, 0, nullptr, gfx::TEXT_PIXEL_WIDTH, INK, PAPER);
}

}  // namespace
