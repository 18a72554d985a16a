// Drawing primitives. All draw into the current context and clip to its clip box.
// Colours are kit colour numbers, optionally with a WRITE_* flag (colour.h).
#pragma once
#include <cstdint>

#include "gfx/context.h"

namespace gfx {

void clear_context(int colour);  // the current context's clip box
void clear_screen(int colour);   // the whole screen, whatever is selected
void plot(int x, int y, int colour);
int pixel(int x, int y);  // -1 outside the clip box
void line(int x1, int y1, int x2, int y2, int colour);
void box(int x1, int y1, int x2, int y2, int colour);  // outline
void filled_box(int x1, int y1, int x2, int y2, int colour);
void circle(int xc, int yc, int r, int colour);  // outline
// Puts count colour numbers (plain writes) from (x, y) rightwards: a row of a picture.
void put_row(int x, int y, const uint8_t* colours, int count);

struct FrameColours {
    int inside = 0, top = 0, right = 0, bottom = 0, left = 0;
};
// A bevelled frame `width` pixels wide drawn outside the inner rectangle (x1, y1)-(x2, y2),
// the inner rectangle filled with `inside`.
void framed_box(int x1, int y1, int x2, int y2, int width, const FrameColours& c);

// An 8 x 8 one-bit pattern: row 0 at the top, most significant bit leftmost. Set bits are
// drawn in fg, clear bits in bg. The pattern is anchored to the screen: the pixel at
// screen (sx, sy) takes bit (7 - sx % 8) of row sy % 8, so neighbouring fills line up.
struct Pattern {
    uint8_t rows[8] = {};
    int fg = 0, bg = 0;
};
void pattern_filled_box(int x1, int y1, int x2, int y2, const Pattern& p);

// Copies (x1, y1)-(x2, y2) of src (null = screen) to (x, y) of dst (null = screen).
// Both sides are clipped; overlapping copies within one frame are safe.
void copy_rect(Context* dst, int x, int y, Context* src, int x1, int y1, int x2, int y2);

}  // namespace gfx
