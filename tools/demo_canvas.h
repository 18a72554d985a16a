// A small 8-bit canvas of palette indexes for the demo-data tools: shapes, shading, a
// 5 x 7 block font and a fixed-seed random source, so every run draws the same bytes.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "gfx/line_walk.h"

namespace demo {

// Deterministic on every platform (no std:: distributions, whose output may differ).
struct Random {
    // Must never be zero: the three shift-and-xor steps turn zero into zero, so the source would
    // return 0 for ever. That is why the constructor replaces seed 0 with 1.
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Reduces one draw to 0..n-1. For n of zero or less it returns 0 without drawing, so the state
    // does not advance.
    int below(int n) { return n > 0 ? int(next() % uint32_t(n)) : 0; }
};

// The shapes and the text all end in set(), which drops points off the canvas, so callers may draw
// partly or wholly outside it. Colours are cut to 8 bits when they are stored.
struct Canvas {
    int width, height;
    std::vector<uint8_t> px;  // row-major
    int transparent = -1;     // a value that patches leave out

    // The product is taken in size_t, so large sizes do not overflow int; w and h must not be
    // negative.
    Canvas(int w, int h, int fill = 0) : width(w), height(h), px(size_t(w) * h, uint8_t(fill)) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // No bounds check, unlike set(): call it only for points where inside() holds.
    uint8_t at(int x, int y) const { return px[size_t(y) * width + x]; }
    void set(int x, int y, int c) {
        if (inside(x, y)) px[size_t(y) * width + x] = uint8_t(c);
    }
    // Both corners are included, so x1 == x2 gives one column; a reversed pair such as x1 > x2
    // draws nothing.
    void rect(int x1, int y1, int x2, int y2, int c) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) set(x, y, c);
    }
    void frame(int x1, int y1, int x2, int y2, int c) {
        for (int x = x1; x <= x2; ++x) set(x, y1, c), set(x, y2, c);
        for (int y = y1; y <= y2; ++y) set(x1, y, c), set(x2, y, c);
    }
    // A bevelled block: light top-left edge, dark bottom-right edge.
    void bevel(int x1, int y1, int x2, int y2, int face, int light, int dark) {
        // The face goes first and the edges over it. The columns come after the rows and so decide
        // the two shared corners: bottom left ends up light, top right dark.
        rect(x1, y1, x2, y2, face);
        for (int x = x1; x <= x2; ++x) set(x, y1, light), set(x, y2, dark);
        for (int y = y1; y <= y2; ++y) set(x1, y, light), set(x2, y, dark);
    }
    // The added r puts the limit near (r + 0.5) squared, which rounds the outline. With r = 2 the
    // limit is 6: offset (2, 1) gives 5 and is drawn, (2, 2) gives 8 and is not.
    void disc(int cx, int cy, int r, int c) {
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r + r) set(cx + x, cy + y, c);
    }
    // The ellipse equation multiplied out, so there is no division and a radius of 0 simply gives
    // a straight line. The products are 64-bit because four factors of 1000 already exceed 32
    // bits.
    void ellipse(int cx, int cy, int rx, int ry, int c) {
        for (int y = -ry; y <= ry; ++y)
            for (int x = -rx; x <= rx; ++x)
                if (int64_t(x) * x * ry * ry + int64_t(y) * y * rx * rx <= int64_t(rx) * rx * ry * ry)
                    set(cx + x, cy + y, c);
    }
    void line(int x1, int y1, int x2, int y2, int c) {
        gfx::walk_line(x1, y1, x2, y2, [&](int x, int y) { set(x, y, c); });
    }
    // Shade family `first` (16 shades, lightest first) at level 0..15, clamped.
    static int shade(int first, int level) { return first + (level < 0 ? 0 : level > 15 ? 15 : level); }
    // Each pixel of the rectangle drawn in family `first` around `level`, varied by noise.
    void speckle(int x1, int y1, int x2, int y2, int first, int level, int spread, Random& rnd) {
        // The noise runs from -spread to +spread, and shade() keeps the sum inside the family.
        // Level 14 with spread 3 gives 11..17, so three of the seven outcomes land on shade 15. A
        // pixel off the canvas still uses up a draw.
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                set(x, y, shade(first, level + rnd.below(2 * spread + 1) - spread));
    }
    void text(int x, int y, const char* s, int scale, int c);
};

// 5 x 7 glyphs, '#' set; upper case, digits and a few signs.
inline const char* glyph(char ch) {
    struct G {
        char c;
        const char* rows;
    };
    static const G glyphs[] = {
        {'A', " ### #   ##   #######   ##   ##   #"}, {'B', "#### #   ##   ##### #   ##   ##### "},
        {'C', " ### #   ##    #    #    #   # ### "}, {'D', "#### #   ##   ##   ##   ##   ##### "},
        {'E', "######    #    #### #    #    #####"}, {'F', "######    #    #### #    #    #    "},
        {'G', " ### #   ##    # ####   ##   # ####"}, {'H', "#   ##   ##   #######   ##   ##   #"},
        {'I', " ###   #    #    #    #    #   ### "}, {'J', "  ###   #    #    #    # #  #  ##  "},
        {'K', "#   ##  # # #  ##   # #  #  # #   #"}, {'L', "#    #    #    #    #    #    #####"},
        {'M', "#   ### ### # ##   ##   ##   ##   #"}, {'N', "#   ###  ## # ##  ###   ##   ##   #"},
        {'O', " ### #   ##   ##   ##   ##   # ### "}, {'P', "#### #   ##   ##### #    #    #    "},
        {'Q', " ### #   ##   ##   ## # ##  #  ## #"}, {'R', "#### #   ##   ##### # #  #  # #   #"},
        {'S', " #####    #     ###     #    ##### "}, {'T', "#####  #    #    #    #    #    #  "},
        {'U', "#   ##   ##   ##   ##   ##   # ### "}, {'V', "#   ##   ##   ##   ##   # # #   #  "},
        {'W', "#   ##   ##   ##   ## # ### ###   #"}, {'X', "#   ##   # # #   #   # # #   ##   #"},
        {'Y', "#   ##   # # #   #    #    #    #  "}, {'Z', "#####    #   #   #   #   #    #####"},
        {'0', " ### #   ##  ### # ###  ##   # ### "}, {'1', "  #   ##    #    #    #    #   ### "},
        {'2', " ### #   #    #  ##  #   #    #####"}, {'3', " ### #   #    #  ##     ##   # ### "},
        {'4', "   #   ##  # # #  # #####   #    # "}, {'5', "######    ####     #    ##   # ### "},
        {'6', "  ##  #   #    #### #   ##   # ### "}, {'7', "#####    #   #   #   #    #    #   "},
        {'8', " ### #   ##   # ### #   ##   # ### "}, {'9', " ### #   ##   # ####    #   #  ##  "},
        {'.', "                          ##   ##  "}, {'-', "                ###                "},
        {'!', "  #    #    #    #    #         #  "}, {':', "      ##   ##        ##   ##       "},
        {' ', "                                   "},
    };
    for (const G& g : glyphs)
        if (g.c == ch) return g.rows;
    // Characters without a glyph, lower case included, get the last entry, so the blank must stay
    // at the end of the table.
    return glyphs[std::size(glyphs) - 1].rows;
}

// Each character takes 6 * scale columns, five for the glyph and one as a gap: at x = 10 and scale
// 2 the first covers 10..19 and the second starts at 22. Unset cells are left alone, so the
// background shows through.
inline void Canvas::text(int x, int y, const char* s, int scale, int c) {
    for (; *s; ++s, x += 6 * scale) {
        const char* rows = glyph(*s);
        size_t n = std::strlen(rows);
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx) {
                size_t i = size_t(gy * 5 + gx);
                // The length test makes a glyph string that is too short read as blank cells
                // instead of running past its end.
                if (i < n && rows[i] == '#')
                    rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1,
                         y + gy * scale + scale - 1, c);
            }
    }
}

}  // namespace demo
