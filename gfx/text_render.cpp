/*
 * Paints a character grid into 8-bit pixels: paper over the whole area, then the ink of each cell,
 * then the cursor bar on top. The font comes from bytes linked into the program, is parsed on
 * first use and then shared. Without a font, visible characters become solid blocks.
 */
#include "gfx/text_render.h"

#include <cstring>
#include <memory>

namespace gfx {

// Made by the build from data/text8x16.fnt (empty when the file was missing).
extern const unsigned char text_font_bytes[];
extern const unsigned long text_font_size;

const Font* text_screen_font() {
    static const std::unique_ptr<Font> font(text_font_size ? parse_font(text_font_bytes, text_font_size)
                                                           : nullptr);
    return font.get();
}

namespace {

void draw_glyph(const Font* f, uint8_t ch, uint8_t* cell, int pitch, uint8_t ink) {
    if (!f) {
        // No font: a block shows where the text is, which beats showing nothing.
        if (ch == ' ' || ch == 0 || ch == 0xff) return;
        // Rows 4 to 12, columns 1 to 6: the margin keeps neighbouring blocks apart.
        for (int y = 4; y < 13; ++y) std::memset(cell + y * pitch + 1, ink, 6);
        return;
    }
    if (ch >= f->glyph_count) return;
    // A larger font is cropped so that no glyph writes outside its cell; a smaller one sits at the
    // top left.
    const int w = f->width < TEXT_CELL_WIDTH ? f->width : TEXT_CELL_WIDTH;
    const int h = f->height < TEXT_CELL_HEIGHT ? f->height : TEXT_CELL_HEIGHT;
    // Steps by the font's full height, not the cropped h, because glyphs are stored uncropped.
    const uint8_t* g = f->bitmaps.data() + static_cast<size_t>(ch) * f->height * f->bytes_per_row;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = g + y * f->bytes_per_row;
        // Bit 7 is the leftmost pixel: x = 10 tests byte 1 with mask 0x20.
        for (int x = 0; x < w; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7))) cell[y * pitch + x] = ink;
    }
}

}  // namespace

void render_text_cells(const char (&cells)[TEXT_ROWS][TEXT_COLUMNS], int cursor_column, int cursor_row,
                       uint8_t* pixels, int pitch, uint8_t ink, uint8_t paper) {
    if (!pixels || pitch < TEXT_PIXEL_WIDTH) return;
    const Font* f = text_screen_font();
    for (int y = 0; y < TEXT_PIXEL_HEIGHT; ++y) std::memset(pixels + y * pitch, paper, TEXT_PIXEL_WIDTH);
    for (int r = 0; r < TEXT_ROWS; ++r)
        for (int c = 0; c < TEXT_COLUMNS; ++c) {
            uint8_t* cell = pixels + r * TEXT_CELL_HEIGHT * pitch + c * TEXT_CELL_WIDTH;
            draw_glyph(f, static_cast<uint8_t>(cells[r][c]), cell, pitch, ink);
        }
    if (cursor_column < 0 || cursor_row < 0 || cursor_row >= TEXT_ROWS) return;
    const int c = cursor_column < TEXT_COLUMNS ? cursor_column : TEXT_COLUMNS - 1;
    uint8_t* cell = pixels + cursor_row * TEXT_CELL_HEIGHT * pitch + c * TEXT_CELL_WIDTH;
    // Rows 13 and 14 of the cell, drawn over the glyph.
    for (int y = TEXT_CELL_HEIGHT - 3; y < TEXT_CELL_HEIGHT - 1; ++y)
        std::memset(cell + y * pitch, ink, TEXT_CELL_WIDTH);
}

}  // namespace gfx
