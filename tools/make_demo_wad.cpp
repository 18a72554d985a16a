// Writes the demo game's resource file "velkrin.wad": every picture the demo definitions
// name, drawn here in the demo palette, in each of the layouts the graphic viewer reads:
//   #  64 x 64, column after column
//   $  and @  9-byte header (width, height, two unused words, one unused byte), then
//      128 x 128 pixels column after column
//   %  patch: 5 header words, column offsets, column posts; & the same with 6 words
//   *  a 256 x 200 block the viewer skips, then 256 columns of 200 pixels
// Usage: make_demo_wad [OUTPUT]   (default velkrin.wad)
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/demo_canvas.h"
#include "tools/demo_palette.h"

using demo::Canvas;
using demo::Random;
using namespace demo;

namespace {

// Sprite canvases start filled with this colour, and encode_patch ends a run wherever it meets it.
// Drawing with it therefore cuts a hole in a sprite. The wall, door and screen encoders do not
// test for it and would store it as an ordinary pixel.
constexpr int CLEAR = MAGENTA;  // left out of patches

using Bytes = std::vector<uint8_t>;

// Low byte first, keeping only the low 16 bits; a width of 128 is stored as 80 00.
void put16(Bytes& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// The value is made unsigned before the shift, and only its low 32 bits are stored, low byte
// first.
void put32(Bytes& b, int64_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint64_t(v) >> (8 * i)));
}

// With x in the outer loop, pixel (x, y) lands at x * height + y from the start of the block: in a
// 64 x 64 picture, (2, 5) is byte 133. Every encoder but encode_patch stores its pixels through
// this.
void columns(Bytes& b, const Canvas& c) {
    for (int x = 0; x < c.width; ++x)
        for (int y = 0; y < c.height; ++y) b.push_back(c.at(x, y));
}

// There is no header, so the data does not tell its own size: the canvas must be 64 x 64, which
// gives 4096 bytes.
Bytes encode_wall(const Canvas& c) {
    Bytes b;
    columns(b, c);
    return b;
}

// Four words and one byte make the 9-byte header, so the pixels of a 128 x 128 door start at byte
// 9 and the lump is 16393 bytes long.
Bytes encode_large(const Canvas& c) {
    Bytes b;
    put16(b, c.width);
    put16(b, c.height);
    put16(b, 0);
    put16(b, 0);
    b.push_back(0);
    columns(b, c);
    return b;
}

// Posts of the opaque runs of every column. The viewer counts three bytes for each
// two-byte post header, so each column is followed by one filler byte per post: its
// counter then lands exactly on the next column's offset.
Bytes encode_patch(const Canvas& c, int header_words) {
    Bytes b;
    put16(b, 0);
    put16(b, c.width);
    put16(b, c.height);
    put16(b, c.width / 2);  // origin, unused by the editor
    put16(b, c.height - 1);
    if (header_words == 6) put16(b, 0);
    // The column table is reserved now and filled in column by column, since an offset is known
    // only when the columns before it have been encoded. With five header words and 64 columns,
    // the table starts at byte 10 and the first column at 138.
    size_t table = b.size();
    b.resize(table + 2 * size_t(c.width));
    for (int x = 0; x < c.width; ++x) {
        // Offsets count from the start of the patch, not of the resource file, and have 16 bits,
        // so each column must start below 65536. A 64 x 64 sprite with no clear pixel stays far
        // under that: 138 + 64 * (2 + 64 + 1) = 4426 bytes.
        size_t offset = b.size();
        b[table + 2 * x] = uint8_t(offset);
        b[table + 2 * x + 1] = uint8_t(offset >> 8);
        int posts = 0;
        // The loop header does not advance y: a clear pixel moves it by one, and a run moves it to
        // the first row after the run.
        for (int y = 0; y < c.height;) {
            if (c.at(x, y) == CLEAR) {
                ++y;
                continue;
            }
            // A post's length is one byte, so a run stops at 255 pixels and the rest becomes a
            // further post. The starting row is one byte too, which limits a sprite to 256 rows.
            int start = y;
            while (y < c.height && c.at(x, y) != CLEAR && y - start < 255) ++y;
            b.push_back(uint8_t(start));
            b.push_back(uint8_t(y - start));
            for (int r = start; r < y; ++r) b.push_back(c.at(x, r));
            ++posts;
        }
        // A column with runs of 3 and 5 pixels takes 2 + 3 + 2 + 5 = 12 bytes; two fillers make
        // 14, the same as the viewer's 3 + 3 + 3 + 5. A column without opaque pixels adds nothing,
        // so its offset equals that of the next column.
        b.insert(b.end(), size_t(posts), 0xFF);
    }
    return b;
}

// The order matters, as there is no header to tell the blocks apart: the skipped one fills bytes 0
// to 51199, and the visible picture begins at 51200.
Bytes encode_screen(const Canvas& skipped, const Canvas& shown) {
    Bytes b;
    columns(b, skipped);
    columns(b, shown);
    return b;
}

// Level 0 is the lightest shade of a family and higher levels are darker, so adding to a level
// darkens it. The drawing code below relies on this for its highlights and shadows.
int S(int family, int level) { return Canvas::shade(family, level); }

// ---- wall textures, 64 x 64 -------------------------------------------------------------

void blocks(Canvas& c, Random& rnd, int family, int level, int bw, int bh, int mortar) {
    // The mortar goes down first. Each brick then starts one pixel in from its cell's left and top
    // edges, and what stays uncovered forms the joints.
    c.rect(0, 0, c.width - 1, c.height - 1, mortar);
    for (int row = 0; row * bh < c.height; ++row) {
        // Odd rows move left by half a brick, so a 16-wide brick starts at -8 and the left edge
        // shows its second half. Bricks also run past the right and bottom edges: with bh 12, row
        // 5 spans 60 to 71. Canvas therefore has to accept coordinates outside the picture.
        int shift = (row % 2) * bw / 2;
        for (int x0 = -shift; x0 < c.width; x0 += bw) {
            int y0 = row * bh;
            // Each brick differs from the base level by up to 2, and its lit top and shadowed
            // bottom edges by 3 more. A base level between 5 and 10 thus keeps the edges within
            // shades 0 to 15.
            int l = level + rnd.below(5) - 2;
            c.speckle(x0 + 1, y0 + 1, x0 + bw - 1, y0 + bh - 1, family, l, 1, rnd);
            c.line(x0 + 1, y0 + 1, x0 + bw - 1, y0 + 1, S(family, l - 3));
            c.line(x0 + 1, y0 + bh - 1, x0 + bw - 1, y0 + bh - 1, S(family, l + 3));
        }
    }
}

void stone(Canvas& c, Random& rnd) { blocks(c, rnd, STONE, 7, 16, 12, S(STONE, 13)); }

// Here a runs across the planks and d along them; vertical only decides which of the two is x. The
// loops cover 64 x 64 whatever the canvas size, so a smaller canvas gets the upper left part, and
// a caller that wants only a piece draws on a scratch canvas first.
void planks(Canvas& c, Random& rnd, int family, int level, int width, bool vertical) {
    for (int p = 0; p * width < 64; ++p) {
        int l = level + rnd.below(3) - 1;
        for (int a = p * width; a < (p + 1) * width && a < 64; ++a)
            for (int d = 0; d < 64; ++d) {
                // The grain darkens every eleventh pixel, moved by 7 for each plank so that the
                // marks do not line up: plank 0 has them at 0, 11, 22 and plank 1 at 4, 15, 26.
                // The random draw is made on the seam line too, although its result is replaced
                // there.
                int v = l + ((d + p * 7) % 11 == 0 ? 2 : 0) + (rnd.below(9) == 0 ? 1 : 0);
                if (a == p * width) v = l + 4;
                vertical ? c.set(a, d, S(family, v)) : c.set(d, a, S(family, v));
            }
    }
}

// Draws two rows, at y1 and y2. Each rivet is a light pixel with a dark one below and to the
// right, so the shadows reach one pixel past x2 and y2.
void rivets(Canvas& c, int x1, int y1, int x2, int y2, int step) {
    for (int x = x1; x <= x2; x += step) {
        c.set(x, y1, S(GREY, 1)), c.set(x + 1, y1 + 1, S(GREY, 12));
        c.set(x, y2, S(GREY, 1)), c.set(x + 1, y2 + 1, S(GREY, 12));
    }
}

void plates(Canvas& c, Random& rnd) {
    for (int py = 0; py < 64; py += 32)
        for (int px = 0; px < 64; px += 32) {
            // The order of these three calls matters: the speckle starts two pixels inside to keep
            // the bevel's edges, and the rivets go on top of it, four to a row at px + 3, 11, 19
            // and 27.
            c.bevel(px, py, px + 31, py + 31, S(GREY, 7), S(GREY, 3), S(GREY, 12));
            c.speckle(px + 2, py + 2, px + 29, py + 29, GREY, 7, 1, rnd);
            rivets(c, px + 3, py + 3, px + 27, py + 27, 8);
        }
}

void sky_window(Canvas& c, int x1, int y1, int x2, int y2) {
    // The sky darkens downwards: for rows 14 to 45 the level goes from 2 to 2 + 6 * 31 / 32 = 7.
    // The + 1 in the divisor also prevents a division by zero for a window one row high.
    for (int y = y1; y <= y2; ++y) c.line(x1, y, x2, y, S(SKY, 2 + 6 * (y - y1) / (y2 - y1 + 1)));
    // The frame lies one pixel outside the given area, and the bars are drawn after the sky
    // because they would be covered otherwise.
    c.frame(x1 - 1, y1 - 1, x2 + 1, y2 + 1, S(BROWN, 12));
    c.line((x1 + x2) / 2, y1, (x1 + x2) / 2, y2, S(BROWN, 10));
    c.line(x1, (y1 + y2) / 2, x2, (y1 + y2) / 2, S(BROWN, 10));
}

void switch_box(Canvas& c, bool up) {
    c.bevel(22, 14, 41, 49, S(GREY, 9), S(GREY, 4), S(GREY, 14));
    c.rect(29, 18, 34, 45, S(GREY, 13));
    // The knob is ten rows high and fills one end of the slot: rows 18 to 27 when up, 36 to 45
    // when down. The two states also differ in colour.
    int ky = up ? 18 : 36;
    c.bevel(26, ky, 37, ky + 9, up ? YELLOW : SWITCH_LOW, WHITE, S(GREY, 12));
}

// Each entry paints a 64 x 64 canvas that encode_wall stores unchanged. The order is significant:
// main gives each picture its seed by position and writes the directory in the same order, so a
// new entry in the middle changes the random details of every picture after it. Names are cut to
// eight characters in the directory and must differ within those.
const std::vector<std::pair<const char*, std::function<void(Canvas&, Random&)>>> walls = {
    {"STONE1", stone},
    {"STONE2",
     [](Canvas& c, Random& r) {
         stone(c, r);
         c.rect(22, 4, 41, 52, S(RED, 3));
         c.rect(24, 4, 39, 50, S(RED, 0));
         c.line(22, 4, 41, 4, S(GOLD, 3));
         // The lower end narrows by a pixel on each side per step and drops a row every second
         // step, from 22 to 41 on row 52 to 31 to 32 on row 56.
         for (int i = 0; i < 10; ++i) c.line(22 + i, 52 + i / 2, 41 - i, 52 + i / 2, S(RED, 3));
         c.disc(31, 24, 6, S(GOLD, 4));
         c.disc(31, 24, 3, S(RED, 2));
     }},
    {"STONE3",
     [](Canvas& c, Random& r) {
         stone(c, r);
         c.ellipse(31, 30, 14, 18, S(GOLD, 6));
         c.ellipse(31, 30, 11, 15, S(GOLD, 3));
         c.rect(29, 17, 33, 43, S(RED, 2));
         c.rect(20, 26, 42, 30, S(RED, 2));
     }},
    {"BRICK1", [](Canvas& c, Random& r) { blocks(c, r, RED, 8, 16, 8, S(BROWN, 5)); }},
    {"BRICK2",
     [](Canvas& c, Random& r) {
         blocks(c, r, RED, 8, 16, 8, S(BROWN, 5));
         sky_window(c, 16, 14, 47, 45);
     }},
    {"WOOD1", [](Canvas& c, Random& r) { planks(c, r, BROWN, 6, 8, true); }},
    {"WOOD2",
     [](Canvas& c, Random& r) {
         for (int y = 0; y < 64; ++y) {
             // Over the eight rows of a band the level runs 10, 8, 6, 4, 4, 6, 8, 10, which is
             // lightest in the middle and makes the band look round.
             int band = y % 8, l = 4 + (band < 4 ? 3 - band : band - 4) * 2;
             // The comparison counts as 0 or 1, so about one pixel in seven is a shade darker. The
             // same idiom roughens many of the surfaces below.
             for (int x = 0; x < 64; ++x) c.set(x, y, S(BROWN, l + (r.below(7) == 0)));
         }
     }},
    {"WOOD3",
     [](Canvas& c, Random& r) {
         planks(c, r, BROWN, 7, 16, false);
         // The two panels cover columns 4 to 27 and 36 to 59, and the planks stay visible around
         // them.
         for (int px = 0; px < 64; px += 32)
             c.bevel(px + 4, 6, px + 27, 57, S(BROWN, 5), S(BROWN, 2), S(BROWN, 12));
     }},
    {"METAL1",
     [](Canvas& c, Random& r) {
         for (int x = 0; x < 64; ++x)
             for (int y = 0; y < 64; ++y) c.set(x, y, S(GREY, (x % 8 < 4 ? 5 : 9) + (r.below(11) == 0)));
         rivets(c, 2, 2, 58, 60, 8);
     }},
    {"METAL2", plates},
    {"MARBLE",
     [](Canvas& c, Random& r) {
         for (int y = 0; y < 64; ++y)
             for (int x = 0; x < 64; ++x) c.set(x, y, S(STONE, ((x / 16 + y / 16) % 2) ? 2 : 9));
         // Each vein goes down one row per step and sideways by at most one pixel. It takes 40
         // steps from any row, so it may leave the picture, and the pixels set there must have no
         // effect.
         for (int v = 0; v < 6; ++v) {
             int x = r.below(64), y = r.below(64);
             for (int i = 0; i < 40; ++i) {
                 c.set(x, y, S(STONE, 5));
                 x += r.below(3) - 1;
                 y += 1;
             }
         }
     }},
    {"CAVE",
     [](Canvas& c, Random& r) {
         c.speckle(0, 0, 63, 63, BROWN, 11, 1, r);
         for (int i = 0; i < 40; ++i)
             c.disc(r.below(64), r.below(64), 2 + r.below(5), S(BROWN, 8 + r.below(5)));
         for (int i = 0; i < 12; ++i) c.disc(r.below(64), r.below(64), 1 + r.below(2), S(BROWN, 14));
     }},
    {"TILEBL",
     [](Canvas& c, Random& r) {
         c.rect(0, 0, 63, 63, S(GREY, 4));
         // A tile is seven pixels in a step of eight, so the grey laid down first remains as a
         // one-pixel joint.
         for (int ty = 0; ty < 64; ty += 8)
             for (int tx = 0; tx < 64; tx += 8)
                 c.bevel(tx, ty, tx + 6, ty + 6, S(BLUE, 6 + r.below(2)), S(BLUE, 3), S(BLUE, 10));
     }},
    {"MOSSY",
     [](Canvas& c, Random& r) {
         stone(c, r);
         // Even patches are centred in rows 0 to 23 and odd ones in rows 40 to 63, which leaves
         // the middle of the stone mostly bare.
         for (int i = 0; i < 30; ++i)
             c.disc(r.below(64), r.below(24) + (i % 2) * 40, 1 + r.below(3), S(GREEN, 6 + r.below(5)));
     }},
    {"HALFW",
     [](Canvas& c, Random& r) {
         blocks(c, r, STONE, 7, 16, 12, S(STONE, 13));
         // The boards replace the upper 28 rows of the stone, and the dark line below hides where
         // the two meet.
         for (int y = 0; y < 28; ++y)
             for (int x = 0; x < 64; ++x) c.set(x, y, S(BROWN, (x % 8 == 0 ? 10 : 6) + (r.below(9) == 0)));
         c.line(0, 28, 63, 28, S(BROWN, 13));
     }},
    {"TIMBER",
     [](Canvas& c, Random& r) {
         c.speckle(0, 0, 63, 63, TAN, 2, 1, r);
         c.rect(0, 0, 63, 4, S(BROWN, 12));
         c.rect(0, 59, 63, 63, S(BROWN, 12));
         c.rect(0, 0, 4, 63, S(BROWN, 12));
         c.rect(30, 0, 34, 63, S(BROWN, 12));
         // Four parallel lines make one thick brace. The left ones end at x 26 to 29 and the right
         // ones at 35 to 38, just short of the post at 30 to 34.
         for (int w = 0; w < 4; ++w)
             c.line(4 + w, 4, 30 + w - 4, 59, S(BROWN, 11)), c.line(59 - w, 4, 34 - w + 4, 59, S(BROWN, 11));
     }},
    {"GLASS",
     [](Canvas& c, Random&) {
         for (int y = 0; y < 64; ++y) c.line(0, y, 63, y, S(SKY, 1 + y / 16));
         for (int i = 0; i < 3; ++i) c.line(10 + 14 * i, 60, 30 + 14 * i, 4, WHITE);
         c.frame(0, 0, 63, 63, S(GREY, 9));
         c.frame(1, 1, 62, 62, S(GREY, 6));
     }},
    {"SWUP",
     [](Canvas& c, Random& r) {
         plates(c, r);
         switch_box(c, true);
     }},
    {"SWDN",
     [](Canvas& c, Random& r) {
         plates(c, r);
         switch_box(c, false);
     }},
    {"ELEV1",
     [](Canvas& c, Random& r) {
         for (int x = 0; x < 64; ++x)
             for (int y = 0; y < 64; ++y) c.set(x, y, S(GREY, 6 + (x % 16 == 0) * 4 + (r.below(13) == 0)));
         c.bevel(20, 12, 43, 51, S(GREY, 10), S(GREY, 5), S(GREY, 14));
         c.disc(31, 22, 4, S(GREEN, 3));
         c.disc(31, 40, 4, S(RED, 0));
     }},
    {"LOCK1",
     [](Canvas& c, Random& r) {
         stone(c, r);
         c.bevel(16, 16, 47, 47, S(GREY, 10), S(GREY, 6), S(GREY, 14));
         c.disc(31, 28, 4, BLACK);
         c.rect(30, 28, 33, 40, BLACK);
     }},
    {"EXITSIGN",
     [](Canvas& c, Random& r) {
         plates(c, r);
         c.bevel(4, 20, 59, 42, S(GREEN, 11), S(GREEN, 7), S(GREEN, 14));
         c.text(8, 25, "EXIT", 2, S(GREEN, 0));
     }},
    {"BOARDED",
     [](Canvas& c, Random& r) {
         c.rect(0, 0, 63, 63, S(GREY, 14));
         for (int b = 0; b < 4; ++b) {
             // A board is nine rows high and starts at least 13 rows below the one before, even
             // with the random shift, so a dark gap of four rows or more remains. The lowest can
             // reach row 61.
             int y = 6 + b * 15 + r.below(3);
             c.rect(0, y, 63, y + 8, S(BROWN, 6 + r.below(3)));
             c.line(0, y + 8, 63, y + 8, S(BROWN, 12));
             c.set(4, y + 4, S(GREY, 2)), c.set(59, y + 4, S(GREY, 2));
         }
     }},
    {"FLOOR1", [](Canvas& c, Random& r) { blocks(c, r, STONE, 10, 32, 16, S(STONE, 14)); }},
    {"FLOOR2", [](Canvas& c, Random& r) { planks(c, r, BROWN, 9, 8, false); }},
    {"FLOOR3",
     [](Canvas& c, Random&) {
         for (int y = 0; y < 64; ++y)
             for (int x = 0; x < 64; ++x) c.set(x, y, ((x / 8 + y / 8) % 2) ? S(GREY, 3) : S(GREY, 12));
     }},
    {"WATER",
     [](Canvas& c, Random& r) {
         c.speckle(0, 0, 63, 63, BLUE, 9, 1, r);
         // Four of every 16 columns lift the wave line by a pixel, and w moves the place: columns
         // 0 to 3 in the first wave, 12 to 15 in the second.
         for (int w = 0; w < 8; ++w)
             for (int x = 0; x < 64; ++x) c.set(x, w * 8 + 3 + ((x / 4 + w) % 4 == 0 ? -1 : 0), S(BLUE, 4));
     }},
    {"LAVA",
     [](Canvas& c, Random& r) {
         c.speckle(0, 0, 63, 63, FIRE, 10, 2, r);
         for (int i = 0; i < 25; ++i)
             c.disc(r.below(64), r.below(64), 1 + r.below(4), S(FIRE, 2 + r.below(4)));
     }},
    {"GRATE",
     [](Canvas& c, Random&) {
         c.rect(0, 0, 63, 63, S(GREY, 14));
         // Bars three wide in a step of eight leave holes of 5 x 5. At a crossing, the horizontal
         // bar with the same i covers the vertical one.
         for (int i = 0; i < 64; i += 8)
             c.rect(i, 0, i + 2, 63, S(GREY, 6)), c.rect(0, i, 63, i + 2, S(GREY, 7));
     }},
    {"RUBBLE",
     [](Canvas& c, Random& r) {
         c.speckle(0, 0, 63, 63, BROWN, 12, 1, r);
         for (int i = 0; i < 30; ++i)
             c.disc(r.below(64), r.below(64), 2 + r.below(4), S(STONE, 5 + r.below(6)));
     }},
    {"STONES",
     [](Canvas& c, Random& r) {
         c.speckle(0, 0, 63, 63, BLUE, 9, 1, r);
         // The lighter disc is smaller and one pixel higher, so the darker one shows as a rim that
         // is thicker below.
         for (int i = 0; i < 5; ++i)
             c.disc(10 + i * 11, 12 + (i % 2) * 36, 7, S(STONE, 6)),
                 c.disc(10 + i * 11, 11 + (i % 2) * 36, 5, S(STONE, 3));
     }},
    {"CARPET",
     [](Canvas& c, Random&) {
         c.rect(0, 0, 63, 63, S(RED, 5));
         c.frame(3, 3, 60, 60, S(GOLD, 4));
         c.frame(5, 5, 58, 58, S(GOLD, 6));
         // Two triangles meet base to base: one widens from a single pixel on row 12 to 39 on row
         // 31, the other mirrors it from row 51 up to row 32.
         for (int i = 0; i < 20; ++i)
             c.line(31 - i, 12 + i, 31 + i, 12 + i, S(RED, 3)),
                 c.line(31 - i, 51 - i, 31 + i, 51 - i, S(RED, 3));
     }},
    {"TRAPDOOR",
     [](Canvas& c, Random& r) {
         blocks(c, r, STONE, 10, 32, 16, S(STONE, 14));
         // planks() fills its whole canvas and would wipe out the stone border, so the wood is
         // painted on a scratch canvas and only columns and rows 8 to 55 are copied.
         Canvas wood(64, 64);
         planks(wood, r, BROWN, 7, 8, true);
         for (int y = 8; y <= 55; ++y)
             for (int x = 8; x <= 55; ++x) c.set(x, y, wood.at(x, y));
         c.frame(8, 8, 55, 55, S(GREY, 10));
         c.frame(7, 7, 56, 56, S(STONE, 14));
         c.rect(8, 18, 55, 21, S(GREY, 9));
         c.rect(8, 42, 55, 45, S(GREY, 9));
         c.disc(31, 31, 3, S(GREY, 4));
     }},
};

// ---- doors, 128 x 128 -------------------------------------------------------------------

void door_frame(Canvas& c) {
    c.rect(0, 0, 127, 127, S(STONE, 8));
    c.bevel(0, 0, 127, 127, S(STONE, 8), S(STONE, 5), S(STONE, 12));
}

// The second field is the layout mark. '$' and '@' have the same bytes, so main encodes both in
// one way and does not use the field. As with the walls, the position of an entry decides its
// seed.
const std::vector<std::tuple<const char*, char, std::function<void(Canvas&, Random&)>>> doors = {
    {"DOOR1", '$',
     [](Canvas& c, Random& r) {
         door_frame(c);
         for (int p = 0; p < 7; ++p) {
             int l = 6 + r.below(3);
             // The planks start at column 8 and are 16 wide, so x % 16 == 8 picks the first column
             // of each for the dark seam. The seventh ends at 119, just inside the frame.
             for (int x = 8 + p * 16; x < 8 + (p + 1) * 16 && x < 120; ++x)
                 for (int y = 6; y < 128; ++y)
                     c.set(x, y, S(BROWN, (x % 16 == 8 ? l + 4 : l) + (r.below(10) == 0)));
         }
         c.rect(8, 24, 119, 31, S(GREY, 11));
         c.rect(8, 96, 119, 103, S(GREY, 11));
         c.disc(100, 64, 7, S(GREY, 5));
         c.disc(100, 64, 4, S(BROWN, 10));
     }},
    {"DOOR2", '$',
     [](Canvas& c, Random& r) {
         door_frame(c);
         c.speckle(8, 6, 119, 127, GREY, 7, 1, r);
         c.bevel(16, 14, 111, 60, S(GREY, 6), S(GREY, 3), S(GREY, 11));
         c.bevel(16, 70, 111, 120, S(GREY, 6), S(GREY, 3), S(GREY, 11));
         rivets(c, 10, 8, 116, 124, 12);
         c.rect(96, 62, 108, 68, S(GREY, 2));
     }},
    {"GATE", '$',
     [](Canvas& c, Random&) {
         door_frame(c);
         c.rect(8, 6, 119, 127, S(GREY, 15));
         for (int x = 12; x < 120; x += 14) c.rect(x, 6, x + 3, 127, S(GREY, 8));
         for (int y = 20; y < 128; y += 22) c.rect(8, y, 119, y + 3, S(GREY, 9));
         // The feet widen downwards, from two pixels on row 121 to six on row 126.
         for (int x = 12; x < 120; x += 14)
             for (int i = 0; i < 6; ++i) c.line(x + 1 - i / 2, 121 + i, x + 2 + i / 2, 121 + i, S(GREY, 5));
     }},
    {"ELEVDR", '@',
     [](Canvas& c, Random& r) {
         door_frame(c);
         c.speckle(8, 6, 63, 127, GREY, 5, 1, r);
         c.speckle(64, 6, 119, 127, GREY, 5, 1, r);
         c.rect(63, 6, 64, 127, S(GREY, 13));
         // Each step moves away from the middle seam and shortens the line by two, from 29 rows to
         // 11, so the two arrows point outwards, left and right.
         for (int i = 0; i < 10; ++i) {
             c.line(40 - i, 50 + i, 40 - i, 78 - i, S(GOLD, 4));
             c.line(87 + i, 50 + i, 87 + i, 78 - i, S(GOLD, 4));
         }
     }},
    {"LOCKGD", '@',
     [](Canvas& c, Random& r) {
         door_frame(c);
         c.speckle(8, 6, 119, 127, BROWN, 8, 1, r);
         // LOCKSV repeats this plate and keyhole at the same place in grey, so the plate's colour
         // is what tells the two locked doors apart.
         c.bevel(44, 44, 83, 91, S(GOLD, 4), S(GOLD, 1), S(GOLD, 10));
         c.disc(63, 60, 5, BLACK);
         c.rect(61, 60, 66, 78, BLACK);
     }},
    {"LOCKSV", '@',
     [](Canvas& c, Random& r) {
         door_frame(c);
         c.speckle(8, 6, 119, 127, BROWN, 8, 1, r);
         c.bevel(44, 44, 83, 91, S(GREY, 3), WHITE, S(GREY, 9));
         c.disc(63, 60, 5, BLACK);
         c.rect(61, 60, 66, 78, BLACK);
     }},
};

// ---- sprites: patches with a clear background -------------------------------------------

// A standing figure: legs, body, arms, head; feet at the bottom of a 64-high canvas.
void figure(Canvas& c, int body, int dark, int skin, int hat, bool big) {
    // The extra width goes to the outer sides only: the legs' inner edges stay at 29 and 34, so
    // the gap between them is the same for both builds. The order of the parts matters, since
    // later ones cover earlier ones: hands over sleeves, hat over the top of the head.
    int w = big ? 2 : 0;
    c.rect(24 - w, 44, 29, 63, dark);  // legs
    c.rect(34, 44, 39 + w, 63, dark);
    c.rect(22 - w, 60, 29, 63, BLACK), c.rect(34, 60, 41 + w, 63, BLACK);        // boots
    c.rect(21 - w, 22, 42 + w, 45, body);                                        // body
    c.rect(21 - w, 40, 42 + w, 42, S(BROWN, 12));                                // belt
    c.rect(16 - w, 23, 20 - w, 42, body), c.rect(43 + w, 23, 47 + w, 42, body);  // arms
    c.rect(16 - w, 41, 20 - w, 44, skin), c.rect(43 + w, 41, 47 + w, 44, skin);  // hands
    c.disc(31, 14, 7, skin);                                                     // head
    c.set(28, 13, BLACK), c.set(34, 13, BLACK);
    c.rect(24, 5, 38, 9, hat);  // helmet or cap
    c.rect(22, 9, 40, 10, hat);
}

// The grip hangs under the left end of the barrel whatever the length. Call it after figure() so
// that it lies in front of the body.
void gun(Canvas& c, int x, int y, int length) {
    c.rect(x, y, x + length, y + 2, S(GREY, 11));
    c.rect(x + 2, y + 3, x + 5, y + 7, S(BROWN, 10));
}

// The fields are name, layout mark, width, height and painter. The canvas starts clear, so what
// the painter leaves untouched is transparent, and the size also goes into the patch header. Only
// the mark '&' is tested for; any other gives the five-word header.
const std::vector<std::tuple<const char*, char, int, int, std::function<void(Canvas&, Random&)>>> sprites = {
    {"GUARD", '%', 64, 64,
     [](Canvas& c, Random&) {
         figure(c, S(OLIVE, 6), S(OLIVE, 10), S(TAN, 4), S(OLIVE, 11), false);
         gun(c, 36, 34, 24);
     }},
    {"OFFICER", '%', 64, 64,
     [](Canvas& c, Random&) {
         figure(c, S(BLUE, 7), S(BLUE, 11), S(TAN, 3), S(BLUE, 12), false);
         c.rect(24, 24, 26, 26, S(GOLD, 3)), c.rect(37, 24, 39, 26, S(GOLD, 3));
         gun(c, 44, 38, 8);
     }},
    {"DOG", '%', 64, 48,
     [](Canvas& c, Random&) {
         c.ellipse(30, 28, 18, 8, S(BROWN, 7));
         c.rect(14, 30, 17, 47, S(BROWN, 9)), c.rect(20, 30, 23, 47, S(BROWN, 9));
         c.rect(38, 30, 41, 47, S(BROWN, 9)), c.rect(44, 30, 47, 47, S(BROWN, 9));
         c.ellipse(52, 16, 8, 6, S(BROWN, 6));
         c.rect(56, 16, 63, 21, S(BROWN, 6));
         c.set(53, 14, BLACK);
         // Drawn twice with a shift of one pixel to make the line thicker; the tail below and the
         // lever handles use the same method.
         c.line(48, 8, 50, 12, S(BROWN, 11)), c.line(49, 8, 51, 12, S(BROWN, 11));
         c.line(12, 26, 4, 16, S(BROWN, 8)), c.line(12, 27, 5, 16, S(BROWN, 8));
     }},
    {"BOSS1", '%', 64, 64,
     [](Canvas& c, Random&) {
         figure(c, S(RED, 4), S(GREY, 13), S(TAN, 5), S(GREY, 14), true);
         c.rect(18, 22, 45, 25, S(GOLD, 5));
         gun(c, 40, 30, 22);
         gun(c, 0, 30, 20);
     }},
    {"BOSS2", '%', 64, 64,
     [](Canvas& c, Random&) {
         // The robe widens by one pixel on each side every two rows, from 23 to 39 on row 20 to 2
         // to 60 on row 63, which just fits the 64 columns. Every eighth row is a shade darker.
         for (int y = 20; y < 64; ++y)
             c.line(31 - (y - 20) / 2 - 8, y, 31 + (y - 20) / 2 + 8, y, S(PURPLE, 6 + (y % 8 == 0)));
         c.disc(31, 13, 7, S(TAN, 6));
         // The hat narrows upwards, from 17 pixels on row 8 to three on row 1, and is drawn after
         // the head to cover its top.
         for (int i = 0; i < 8; ++i) c.line(31 - 8 + i, 8 - i, 31 + 8 - i, 8 - i, S(PURPLE, 9));
         c.set(28, 13, S(FIRE, 2)), c.set(34, 13, S(FIRE, 2));
         c.rect(50, 4, 52, 63, S(BROWN, 9));
         c.disc(51, 5, 4, S(SEA, 3));
     }},
    {"TABLE", '%', 64, 40,
     [](Canvas& c, Random&) {
         c.bevel(2, 10, 61, 17, S(BROWN, 6), S(BROWN, 3), S(BROWN, 11));
         c.rect(6, 18, 10, 39, S(BROWN, 9)), c.rect(53, 18, 57, 39, S(BROWN, 9));
         c.rect(20, 2, 26, 9, S(GREY, 2)), c.disc(42, 6, 4, S(GOLD, 4));
     }},
    {"LAMP", '%', 32, 48,
     [](Canvas& c, Random&) {
         c.line(15, 0, 15, 20, S(GREY, 8));
         // The shade opens by one pixel on each side per row, from one pixel on row 20 to 27 on
         // row 33. The light is drawn afterwards, over its lower edge.
         for (int i = 0; i < 14; ++i) c.line(15 - i, 20 + i, 15 + i, 20 + i, S(GOLD, 5));
         c.ellipse(15, 36, 8, 5, S(GOLD, 0));
     }},
    {"BARREL", '%', 40, 52,
     [](Canvas& c, Random&) {
         for (int y = 0; y < 52; ++y) {
             // The half width grows from 14 at both ends to 14 + 25 / 5 = 19 in the middle, where
             // the barrel spans columns 0 to 38 of its 40.
             int bulge = 14 + (y < 26 ? y : 51 - y) / 5;
             c.line(19 - bulge, y, 19 + bulge, y, S(BROWN, 7));
             c.line(19 - bulge, y, 19 - bulge + 3, y, S(BROWN, 11));
         }
         c.rect(2, 10, 37, 12, S(GREY, 9)), c.rect(2, 39, 37, 41, S(GREY, 9));
     }},
    {"COLUMN", '%', 32, 64,
     [](Canvas& c, Random&) {
         c.rect(0, 0, 31, 5, S(STONE, 5)), c.rect(0, 58, 31, 63, S(STONE, 5));
         // The level follows the column for a round look: 2 + 1 = 3 at x = 4, rising to 2 + 9 = 11
         // at x = 26. At x = 27 the remainder returns to 0, giving level 2.
         for (int x = 4; x < 28; ++x) c.line(x, 6, x, 57, S(STONE, 2 + (x * 9 / 24) % 10));
     }},
    {"PLANT", '%', 48, 56,
     [](Canvas& c, Random& r) {
         // The pot narrows from columns 14 to 33 at the top to 17 to 30 at the bottom. The leaves
         // come after it, so the lowest can hang over its edge.
         for (int y = 40; y < 56; ++y) c.line(14 + (y - 40) / 4, y, 33 - (y - 40) / 4, y, S(ORANGE, 8));
         for (int i = 0; i < 14; ++i) c.disc(10 + r.below(28), 6 + r.below(30), 5, S(GREEN, 4 + r.below(6)));
     }},
    {"SKELETON", '%', 64, 24,
     [](Canvas& c, Random&) {
         c.disc(10, 14, 6, S(TAN, 0)), c.set(8, 13, BLACK), c.set(12, 13, BLACK);
         c.line(16, 14, 40, 14, S(TAN, 1));
         for (int i = 0; i < 4; ++i) c.line(20 + 5 * i, 8, 20 + 5 * i, 20, S(TAN, 1));
         c.line(40, 14, 60, 6, S(TAN, 1)), c.line(40, 14, 60, 22, S(TAN, 1));
     }},
    {"WELL", '%', 64, 40,
     [](Canvas& c, Random& r) {
         // blocks() fills its whole canvas with mortar and stone, which would leave no clear pixel
         // around the well. Only rows 14 to 39 are copied, and the rim and the water are then laid
         // over the upper edge.
         Canvas wall(64, 40);
         blocks(wall, r, STONE, 7, 12, 8, S(STONE, 13));
         for (int y = 14; y < 40; ++y)
             for (int x = 1; x < 63; ++x) c.set(x, y, wall.at(x, y));
         c.ellipse(31, 14, 30, 11, S(STONE, 4));
         c.ellipse(31, 14, 23, 7, S(BLUE, 10));
     }},
    {"CRATE", '%', 48, 48,
     [](Canvas& c, Random& r) {
         // The planks cover the whole 48 x 48 canvas, so this sprite has no clear pixel and each
         // column is a single post: two bytes of header, 48 pixels and one filler.
         planks(c, r, BROWN, 6, 8, true);
         c.frame(0, 0, 47, 47, S(BROWN, 12)), c.frame(1, 1, 46, 46, S(BROWN, 11));
         c.line(2, 2, 45, 45, S(BROWN, 11)), c.line(45, 2, 2, 45, S(BROWN, 11));
     }},
    {"FLAG", '%', 48, 64,
     [](Canvas& c, Random&) {
         c.rect(4, 0, 6, 63, S(GREY, 7));
         c.rect(7, 4, 44, 30, S(RED, 2));
         c.disc(25, 17, 7, S(GOLD, 3));
         c.rect(0, 60, 10, 63, S(GREY, 10));
     }},
    {"ARMOUR", '%', 64, 64,
     [](Canvas& c, Random&) {
         figure(c, S(GREY, 5), S(GREY, 7), S(GREY, 9), S(GREY, 4), false);
         // The visor slit covers row 13 from column 26 to 36, and with it the eyes that figure()
         // has drawn there.
         c.rect(26, 11, 36, 13, BLACK);
         c.line(50, 0, 50, 63, S(BROWN, 9));
         for (int i = 0; i < 6; ++i) c.line(47 + i / 2, i, 53 - i / 2, i, S(GREY, 3));
     }},
    {"BED", '%', 64, 32,
     [](Canvas& c, Random&) {
         c.rect(0, 4, 4, 31, S(BROWN, 9)), c.rect(59, 12, 63, 31, S(BROWN, 9));
         c.rect(4, 14, 59, 24, WHITE);
         c.rect(20, 12, 59, 24, S(RED, 4));
         c.rect(6, 10, 16, 15, S(GREY, 2));
     }},
    {"BOOKS", '%', 64, 64,
     [](Canvas& c, Random& r) {
         c.rect(0, 0, 63, 63, S(BROWN, 11));
         for (int shelf = 0; shelf < 4; ++shelf) {
             int y = 3 + shelf * 15;
             // x moves on by the book's width and one pixel, leaving a gap. A book starts at
             // column 59 at the latest and is at most five wide, so it ends inside the picture.
             for (int x = 3; x < 60;) {
                 static const int colours[] = {RED, GREEN, BLUE, GOLD, PURPLE};
                 int w = 3 + r.below(3), h = 9 + r.below(3), f = colours[r.below(5)];
                 // The bottom is fixed at y + 11, directly above the shelf board, so books of 9 to
                 // 11 rows differ only at the top.
                 c.rect(x, y + 12 - h, x + w - 1, y + 11, S(f, 4 + r.below(4)));
                 x += w + 1;
             }
             c.rect(0, y + 12, 63, y + 13, S(BROWN, 8));
         }
     }},
    {"STATUE", '%', 40, 64,
     [](Canvas& c, Random&) {
         c.bevel(2, 50, 37, 63, S(STONE, 6), S(STONE, 3), S(STONE, 11));
         c.rect(12, 18, 27, 49, S(STONE, 4));
         c.disc(19, 10, 7, S(STONE, 3));
         c.rect(6, 20, 11, 36, S(STONE, 5)), c.rect(28, 8, 33, 24, S(STONE, 5));
     }},
    {"FENCE", '%', 64, 40,
     [](Canvas& c, Random&) {
         for (int x = 2; x < 64; x += 15) {
             c.rect(x, 4, x + 5, 39, S(BROWN, 6));
             // The post's top narrows by a pixel on each side every second row, up to row 1. The
             // last post starts at column 62 and is cut off by the picture's edge.
             for (int i = 0; i < 4; ++i) c.line(x + i / 2, 4 - i, x + 5 - i / 2, 4 - i, S(BROWN, 6));
         }
         c.rect(0, 12, 63, 15, S(BROWN, 8)), c.rect(0, 28, 63, 31, S(BROWN, 8));
     }},
    {"LEVERUP", '%', 32, 40,
     [](Canvas& c, Random&) {
         c.bevel(4, 30, 27, 39, S(GREY, 8), S(GREY, 4), S(GREY, 13));
         c.line(15, 30, 22, 6, S(GREY, 5)), c.line(16, 30, 23, 6, S(GREY, 5));
         c.disc(23, 5, 4, YELLOW);
     }},
    {"LEVERDN", '%', 32, 40,
     [](Canvas& c, Random&) {
         c.bevel(4, 30, 27, 39, S(GREY, 8), S(GREY, 4), S(GREY, 13));
         c.line(15, 30, 6, 14, S(GREY, 5)), c.line(16, 30, 7, 14, S(GREY, 5));
         // The knob colours are those of switch_box: yellow for up, SWITCH_LOW for down. The base
         // is the same in both lever pictures, so only the handle seems to move.
         c.disc(6, 13, 4, SWITCH_LOW);
     }},
    // Pick-ups, with the six-word header.
    {"PISTOL", '&', 32, 20,
     [](Canvas& c, Random&) {
         c.rect(2, 2, 29, 7, S(GREY, 10));
         c.rect(4, 8, 11, 19, S(BROWN, 9));
         c.rect(12, 8, 15, 12, S(GREY, 12));
     }},
    {"RIFLE", '&', 64, 16,
     [](Canvas& c, Random&) {
         c.rect(0, 4, 20, 11, S(BROWN, 7));
         c.rect(20, 4, 63, 8, S(GREY, 11));
         c.rect(28, 9, 32, 15, S(GREY, 12));
     }},
    {"ROCKET", '&', 64, 20,
     [](Canvas& c, Random&) {
         c.rect(0, 4, 63, 13, S(OLIVE, 7));
         c.rect(0, 4, 5, 13, S(OLIVE, 12));
         c.rect(24, 14, 29, 19, S(GREY, 11));
         c.disc(58, 8, 3, S(RED, 1));
     }},
    {"AMMO", '&', 32, 24,
     [](Canvas& c, Random&) {
         c.bevel(0, 6, 31, 23, S(OLIVE, 8), S(OLIVE, 5), S(OLIVE, 12));
         for (int i = 0; i < 4; ++i) c.rect(4 + i * 7, 0, 7 + i * 7, 8, S(GOLD, 4));
     }},
    {"GRENADE", '&', 20, 28,
     [](Canvas& c, Random&) {
         c.ellipse(9, 17, 8, 10, S(OLIVE, 8));
         c.rect(6, 2, 12, 7, S(GREY, 9));
         c.line(12, 3, 18, 9, S(GREY, 6));
     }},
    {"KEYGOLD", '&', 32, 16,
     [](Canvas& c, Random&) {
         // The second disc is drawn in the clear colour and must come after the first, out of
         // which it cuts the hole. The columns through the hole are then encoded as two posts, one
         // above it and one below.
         c.disc(6, 7, 6, S(GOLD, 4)), c.disc(6, 7, 2, CLEAR);
         c.rect(12, 6, 31, 8, S(GOLD, 4));
         c.rect(24, 9, 26, 14, S(GOLD, 4)), c.rect(29, 9, 31, 12, S(GOLD, 4));
     }},
    {"KEYSILV", '&', 32, 16,
     [](Canvas& c, Random&) {
         c.disc(6, 7, 6, S(GREY, 3)), c.disc(6, 7, 2, CLEAR);
         c.rect(12, 6, 31, 8, S(GREY, 3));
         c.rect(24, 9, 26, 14, S(GREY, 3)), c.rect(29, 9, 31, 12, S(GREY, 3));
     }},
    {"TREASURE", '&', 32, 32,
     [](Canvas& c, Random&) {
         c.ellipse(15, 8, 12, 7, S(GOLD, 4));
         c.rect(13, 14, 18, 24, S(GOLD, 6));
         c.rect(6, 25, 25, 31, S(GOLD, 5));
         c.disc(15, 7, 2, S(RED, 1));
     }},
    {"CHEST", '&', 40, 32,
     [](Canvas& c, Random&) {
         c.bevel(0, 10, 39, 31, S(BROWN, 7), S(BROWN, 4), S(BROWN, 12));
         c.ellipse(19, 10, 19, 8, S(BROWN, 6));
         c.rect(0, 10, 39, 11, S(GOLD, 5));
         c.rect(17, 12, 22, 18, S(GOLD, 3));
         for (int i = 0; i < 5; ++i) c.disc(8 + i * 6, 4 + (i % 2), 2, S(GOLD, 1));
     }},
    {"MEDKIT", '&', 32, 24,
     [](Canvas& c, Random&) {
         c.bevel(0, 0, 31, 23, WHITE, WHITE, S(GREY, 6));
         c.rect(13, 4, 18, 19, S(RED, 0));
         c.rect(7, 9, 24, 14, S(RED, 0));
     }},
    {"FOOD", '&', 40, 20,
     [](Canvas& c, Random&) {
         c.ellipse(19, 14, 19, 5, WHITE);
         c.ellipse(14, 9, 9, 6, S(BROWN, 6));
         c.disc(28, 10, 4, S(GREEN, 5));
     }},
    {"LIFE", '&', 32, 32,
     [](Canvas& c, Random&) {
         c.disc(15, 15, 15, S(SEA, 6));
         c.disc(15, 15, 11, S(SEA, 3));
         c.disc(11, 11, 4, WHITE);
     }},
    {"TIMEBOMB", '&', 32, 28,
     [](Canvas& c, Random&) {
         for (int i = 0; i < 3; ++i) c.rect(2 + i * 10, 8, 9 + i * 10, 27, S(RED, 5));
         // The case covers the tops of the three sticks, and the digits must come after it to be
         // visible.
         c.bevel(6, 0, 25, 9, S(GREY, 12), S(GREY, 8), BLACK);
         c.text(8, 1, "88", 1, S(RED, 0));
     }},
};

// ---- full-screen pictures, 256 x 200 ----------------------------------------------------

void landscape(Canvas& c, Random& r, bool night) {
    // Both skies get lighter towards the horizon, by night from level 15 to 10 and by day from 8
    // to 1.
    for (int y = 0; y < 120; ++y) c.line(0, y, 255, y, night ? S(BLUE, 15 - y / 20) : S(SKY, 8 - y / 15));
    if (night) {
        for (int i = 0; i < 90; ++i) c.set(r.below(256), r.below(110), r.below(3) ? S(GREY, 2) : WHITE);
        c.disc(200, 30, 12, S(GOLD, 0));
        // This disc has the sky's own shade of rows 20 to 39 and covers part of the moon, leaving
        // a crescent.
        c.disc(205, 26, 11, S(BLUE, 14));
    } else {
        c.disc(40, 28, 12, S(GOLD, 0));
        // Each cloud is five overlapping ellipses, eight pixels apart and alternately three rows
        // lower.
        for (int k = 0; k < 5; ++k) {
            int cx = 30 + k * 50 + r.below(10), cy = 20 + r.below(40);
            for (int i = 0; i < 5; ++i) c.ellipse(cx + i * 8 - 16, cy + (i % 2) * 3, 10, 6, WHITE);
        }
    }
    int h = 80;
    for (int x = 0; x < 256; ++x) {
        // The ridge is a random walk of -2 to 2 rows per column. Above row 60 the step becomes 0
        // to 4, below row 110 it becomes -4 to 0, so h stays between 58 and 112 and each mountain
        // column has something to fill.
        h += r.below(5) - 2 + (h < 60 ? 2 : 0) - (h > 110 ? 2 : 0);
        for (int y = h; y < 140; ++y) c.set(x, y, S(STONE, (night ? 10 : 6) + (y - h) / 12));
        // Only daytime peaks higher than row 76 get a cap of four white rows, painted over the
        // stone just drawn.
        if (h < 76 && !night)
            for (int y = h; y < h + 4; ++y) c.set(x, y, WHITE);
    }
    // The grass starts at row 130 while the mountains were filled down to 139, so no sky can show
    // between them. By night the level is at most 12 + 2 + 1 = 15.
    for (int y = 130; y < 200; ++y)
        for (int x = 0; x < 256; ++x)
            c.set(x, y, S(GREEN, (night ? 12 : 7) + (y - 130) / 24 + (r.below(7) == 0)));
    // The keep on its hill.
    int base = night ? S(STONE, 11) : S(STONE, 7);
    c.rect(150, 100, 210, 150, base);
    c.rect(140, 80, 160, 150, base), c.rect(200, 80, 220, 150, base);
    for (int x = 140; x < 221; x += 8) c.rect(x, 74, x + 4, 80, base);
    c.rect(174, 125, 186, 150, S(BROWN, 12));
    // The windows are lit gold by night and dark by day.
    for (int w = 0; w < 3; ++w) c.rect(146 + w * 30, 95, 149 + w * 30, 101, night ? S(GOLD, 2) : S(GREY, 14));
}

// The pattern and the label make a wrong start visible at once: a reader that does not pass over
// the first 51200 bytes shows this instead of the landscape.
void skipped_block(Canvas& c) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) c.set(x, y, ((x / 16 + y / 16) % 2) ? S(PINK, 3) : S(PINK, 9));
    c.text(40, 90, "NOT SHOWN", 3, BLACK);
}

// The data is kept without padding, so its size is the one the directory records.
struct Lump {
    std::string name;
    Bytes data;
};

}  // namespace

// Every picture is painted and encoded in memory first, and then the file is put together in the
// order header, lumps, directory. The lumps vector fixes that order for both the data and the
// directory, so entry i must keep matching offsets[i].
int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "velkrin.wad";
    std::vector<Lump> lumps;
    // One counter runs through all four loops, so each picture gets its own seed, the same on each
    // run. The product wraps at 32 bits, as unsigned arithmetic does: seed 2 gives 1013904226.
    uint32_t seed = 1;
    for (const auto& [name, draw] : walls) {
        Canvas c(64, 64);
        Random r(seed++ * 2654435761u);
        draw(c, r);
        lumps.push_back({name, encode_wall(c)});
    }
    for (const auto& [name, kind, draw] : doors) {
        Canvas c(128, 128);
        Random r(seed++ * 2654435761u);
        draw(c, r);
        (void)kind;
        lumps.push_back({name, encode_large(c)});
    }
    for (const auto& [name, kind, w, h, draw] : sprites) {
        // Unlike walls and doors, a sprite starts filled with the clear colour; without it the
        // untouched background would be encoded as opaque pixels.
        Canvas c(w, h, CLEAR);
        Random r(seed++ * 2654435761u);
        draw(c, r);
        lumps.push_back({name, encode_patch(c, kind == '&' ? 6 : 5)});
    }
    for (bool night : {false, true}) {
        // Two canvases are needed because the lump holds both blocks; only shown draws on the
        // random generator.
        Canvas shown(256, 200), skipped(256, 200);
        Random r(seed++ * 2654435761u);
        landscape(shown, r, night);
        skipped_block(skipped);
        lumps.push_back({night ? "SKYNITE" : "SKYDAY", encode_screen(skipped, shown)});
    }

    Bytes file;
    file.insert(file.end(), {'I', 'W', 'A', 'D'});
    put32(file, int64_t(lumps.size()));
    // The directory's place depends on the size of all lumps, so these four bytes, 8 to 11, are
    // zero until the end.
    put32(file, 0);  // directory offset, filled in below
    std::vector<uint32_t> offsets;
    for (const Lump& l : lumps) {
        // The offset is taken before the data is added. The header is 12 bytes and each lump is
        // padded to a multiple of four, so every lump starts on such a boundary: the first at 12,
        // the next, after 4096 bytes, at 4108.
        offsets.push_back(uint32_t(file.size()));
        file.insert(file.end(), l.data.begin(), l.data.end());
        while (file.size() % 4) file.push_back(0);
    }
    size_t directory = file.size();
    for (size_t i = 0; i < lumps.size(); ++i) {
        put32(file, offsets[i]);
        // The size leaves out the padding: a door is recorded with 16393 bytes although it takes
        // 16396 in the file.
        put32(file, int64_t(lumps[i].data.size()));
        // The field is exactly eight bytes, filled up with zeros. A name of eight letters, such as
        // TRAPDOOR, has no zero after it, so a reader must stop at eight.
        char name[8] = {};
        for (size_t k = 0; k < 8 && k < lumps[i].name.size(); ++k) name[k] = lumps[i].name[k];
        file.insert(file.end(), name, name + 8);
    }
    // Overwrites the four zero bytes of the header with the directory's position, low byte first
    // like put32.
    for (int i = 0; i < 4; ++i) file[8 + i] = uint8_t(directory >> (8 * i));

    FILE* f = std::fopen(out, "wb");
    // fclose belongs to the test because buffered bytes may be written only then, so a full disk
    // can show up this late. The summary below is printed only when everything has succeeded.
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::perror(out);
        return 1;
    }
    std::printf("%s: %zu lumps, %zu bytes\n", out, lumps.size(), file.size());
    return 0;
}
