// Writes the editor's icon: a 64 x 64 RGBA PNG of a small level as the map shows it, a
// room of walls with a door, a few objects and the grid, in a bevelled frame.
// Usage: make_icon OUTPUT.png
#include <png.h>

#include <cstdio>
#include <cstdint>
#include <vector>

namespace {

constexpr int SIZE = 64;

struct Image {
    std::vector<uint8_t> rgba = std::vector<uint8_t>(SIZE * SIZE * 4, 0);
    void put(int x, int y, uint32_t rgb, uint8_t alpha = 255) {
        if (x < 0 || y < 0 || x >= SIZE || y >= SIZE) return;
        uint8_t* p = &rgba[(static_cast<size_t>(y) * SIZE + x) * 4];
        p[0] = uint8_t(rgb >> 16);
        p[1] = uint8_t(rgb >> 8);
        p[2] = uint8_t(rgb);
        p[3] = alpha;
    }
    void box(int x1, int y1, int x2, int y2, uint32_t rgb) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) put(x, y, rgb);
    }
};

// The level: '#' wall, 'D' door, '.' floor, 'o' an object, 'x' an enemy, ' ' nothing.
const char* const level[] = {
    "   ####   ", "  #....#  ", " #..o...# ", "#....x...#", "D........#",
    "#...o....#", "#..x.....#", " #......# ", "  #....#  ", "   ####   ",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.png\n");
        return 2;
    }
    Image img;
    // A raised grey frame around a black map, as the editor's panels are drawn.
    img.box(0, 0, SIZE - 1, SIZE - 1, 0x646464);
    img.box(0, 0, SIZE - 2, 0, 0xc8c8c8);
    img.box(0, 0, 0, SIZE - 2, 0xc8c8c8);
    img.box(2, 2, SIZE - 3, SIZE - 3, 0x000000);
    constexpr int cell = 6, origin = 2 + 2;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            const int x = origin + col * cell, y = origin + row * cell;
            const char c = level[row][col];
            if (c == ' ') continue;
            // Floor cells show the grid: one dark line at their top and left.
            img.box(x, y, x + cell - 1, y + cell - 1, 0x2c3440);
            img.box(x + 1, y + 1, x + cell - 1, y + cell - 1, 0x46505e);
            if (c == '#') {
                img.box(x, y, x + cell - 1, y + cell - 1, 0x9a7b4f);
                img.box(x, y, x + cell - 1, y, 0xc9a56b);
                img.box(x, y, x, y + cell - 1, 0xc9a56b);
            } else if (c == 'D') {
                img.box(x + 1, y, x + cell - 2, y + cell - 1, 0xd03020);
            } else if (c == 'o') {
                img.box(x + 2, y + 2, x + cell - 2, y + cell - 2, 0xf0d020);
            } else if (c == 'x') {
                img.box(x + 2, y + 2, x + cell - 2, y + cell - 2, 0x40d040);
            }
        }

    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        std::remove(argv[1]);
        std::fprintf(stderr, "%s: cannot write the PNG\n", argv[1]);
        return 1;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, SIZE, SIZE, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < SIZE; ++y) png_write_row(png, &img.rgba[static_cast<size_t>(y) * SIZE * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
