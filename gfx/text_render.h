// Drawing the 80 x 25 text screen into pixels, for the displays and screen shots.
#pragma once
#include <cstdint>

#include "gfx/font.h"
#include "gfx/text_screen.h"

namespace gfx {

constexpr int TEXT_CELL_WIDTH = 8;
constexpr int TEXT_CELL_HEIGHT = 16;
constexpr int TEXT_PIXEL_WIDTH = TEXT_COLUMNS * TEXT_CELL_WIDTH;  // 640
constexpr int TEXT_PIXEL_HEIGHT = TEXT_ROWS * TEXT_CELL_HEIGHT;   // 400

// The text screen's font, "text8x16.fnt" as built into the program. Null when the build
// had no such file (the renderer then draws a plain block for every visible character).
// Owned by the kit.
const Font* text_screen_font();

// Draws the cells (a 0 cell shows as a blank) into a TEXT_PIXEL_WIDTH x TEXT_PIXEL_HEIGHT
// buffer of bytes, pitch bytes a row: glyph pixels as ink, the rest as paper. The cursor is
// an underline in cell (cursor_column, cursor_row); a negative column draws none, and a
// column past the last shows at the last.
void render_text_cells(const char (&cells)[TEXT_ROWS][TEXT_COLUMNS], int cursor_column, int cursor_row,
                       uint8_t* pixels, int pitch, uint8_t ink, uint8_t paper);

}  // namespace gfx
