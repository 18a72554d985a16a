// Writes the start-up picture "title.bmp": 640 x 480, 8 bits, the demo palette as its
// colour table, rows bottom first, as the editor reads it.
// Usage: make_demo_title [OUTPUT]   (default title.bmp)
#include <cstdio>
#include <vector>

#include "tools/demo_canvas.h"
#include "tools/demo_palette.h"

using namespace demo;

namespace {

// Stores the low 16 bits, low byte first, the byte order of BMP header fields: 8 becomes 08 00.
// Higher bits are dropped.
void put16(std::vector<uint8_t>& b, int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The width counts six cells per letter, then drops the gap after the last one: seven letters at
// scale 12 give 504 - 12 = 492, so x = (640 - 492) / 2 = 74. A negative shadow means none;
// otherwise it is drawn first so that the text covers it.
void centred(Canvas& c, int y, const char* text, int scale, int colour, int shadow) {
    int width = 0;
    for (const char* s = text; *s; ++s) width += 6 * scale;
    width -= scale;
    int x = (c.width - width) / 2;
    if (shadow >= 0) c.text(x + scale / 2 + 1, y + scale / 2 + 1, text, scale, shadow);
    c.text(x, y, text, scale, colour);
}

// The shade, 5 to 8, depends on the cell alone, so drawing walls takes nothing from the random
// sequence.
int S_stone(int x, int y) { return Canvas::shade(STONE, 5 + (x * 7 + y * 3) % 4); }

// A piece of a level as the editor's map shows it: walls, doors, objects on a grid.
void map_motif(Canvas& c, int x0, int y0, int columns, int rows, int cell, Random& rnd) {
    std::vector<int> wall(size_t(columns) * rows, 0);
    auto at = [&](int x, int y) -> int& { return wall[size_t(y) * columns + x]; };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            at(x, y) = (x == 0 || y == 0 || x == columns - 1 || y == rows - 1) ? 1 : 0;
    // Rooms divided by walls with doors.
    for (int x = 8; x < columns - 4; x += 7 + rnd.below(4)) {
        for (int y = 1; y < rows - 1; ++y) at(x, y) = 1;
        at(x, 2 + rnd.below(rows - 4)) = 2;
    }
    int split = rows / 2;
    // Only open cells change, so the dividing walls and doors already on this row stay as they
    // are.
    for (int x = 1; x < columns - 1; ++x)
        if (at(x, split) == 0) at(x, split) = (x % 7 == 3) ? 3 : 1;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            int px = x0 + x * cell, py = y0 + y * cell;
            // Neighbouring cells share a grid line, which is why the fills below start one pixel
            // inside.
            c.frame(px, py, px + cell, py + cell, GRID);
            switch (at(x, y)) {
                case 1: c.rect(px + 1, py + 1, px + cell - 1, py + cell - 1, S_stone(x, y)); break;
                case 2:
                    c.rect(px + cell / 3, py + 1, px + 2 * cell / 3, py + cell - 1, Canvas::shade(BROWN, 4));
                    break;
                case 3:
                    c.rect(px + 1, py + cell / 3, px + cell - 1, py + 2 * cell / 3, Canvas::shade(BROWN, 4));
                    break;
                default:
                    if (rnd.below(14) == 0)
                        c.disc(px + cell / 2, py + cell / 2, cell / 3, Canvas::shade(OLIVE, 5));
                    else if (rnd.below(20) == 0)
                        c.rect(px + cell / 3, py + cell / 3, px + 2 * cell / 3, py + 2 * cell / 3,
                               Canvas::shade(GOLD, 5));
            }
        }
}

}  // namespace

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "title.bmp";
    Canvas c(640, 480);
    Random rnd(20240611);
    // Night blue from top to bottom, dithered so the steps between shades do not show.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // Row 0 gives 240, shade 15 with no remainder; row 479 gives 177, shade 11 and one
            // sixteenth.
            int level = 15 * 16 - y * 4 * 16 / 480;  // shade 15 down to 11, in sixteenths
            // A remainder of 8 beats the thresholds 0 to 7, so half of each 4 x 4 tile takes the
            // darker shade. Shade 15 occurs only with remainder 0, so the sum never reaches 16.
            int shade = level / 16 + (level % 16 > bayer[y % 4][x % 4] ? 1 : 0);
            c.set(x, y, Canvas::shade(BLUE, shade));
        }
    map_motif(c, 44, 250, 46, 13, 12, rnd);
    // The map's grid ends at 44 + 46 * 12 = 596 and 250 + 13 * 12 = 406, so this frame leaves a
    // one-pixel gap around it.
    c.frame(42, 248, 598, 408, DARK_GREY);
    c.frame(41, 247, 599, 409, LIGHT_GREY);

    centred(c, 50, "PLANDEX", 12, Canvas::shade(GOLD, 2), BLACK);
    // Shade 2 serves as a marker for letter pixels, found by colour in these 84 rows; the result
    // runs from shade 0 to 83 / 18 = 4.
    for (int y = 50; y < 50 + 7 * 12; ++y)  // shade the letters from light to deep gold
        for (int x = 0; x < 640; ++x)
            if (c.at(x, y) == Canvas::shade(GOLD, 2)) c.set(x, y, Canvas::shade(GOLD, (y - 50) / 18));
    centred(c, 158, "LEVEL EDITOR", 4, WHITE, BLACK);
    centred(c, 205, "VELKRIN KEEP - DEMO DATA", 2, Canvas::shade(SKY, 2), -1);
    centred(c, 436, "PRESS ANY KEY", 3, LIGHT_GREY, BLACK);

    std::vector<uint8_t> file;
    const auto palette = demo::palette();
    file.push_back('B');
    file.push_back('M');
    // 1078 is 14 bytes of file header, 40 of picture header and 256 * 4 of colour table; the
    // pixels start there.
    put32(file, 1078 + 640 * 480);
    put32(file, 0);
    put32(file, 1078);
    put32(file, 40);
    put32(file, 640);
    put32(file, 480);
    put16(file, 1);
    put16(file, 8);
    put32(file, 0);
    put32(file, 640 * 480);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 256);
    put32(file, 0);
    for (const Rgb& e : palette) file.insert(file.end(), {e.b, e.g, e.r, 0});
    // A positive height means bottom row first. BMP rows are padded to four bytes, and 640 needs
    // no padding.
    for (int y = 479; y >= 0; --y)
        for (int x = 0; x < 640; ++x) file.push_back(c.at(x, y));

    FILE* f = std::fopen(out, "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::perror(out);
        return 1;
    }
    return 0;
}
