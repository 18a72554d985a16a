// The start-up title picture "title.bmp": an 8-bit BMP with its own colour table, of at
// most 640 x 480 pixels, uncompressed or RLE8, drawn centred on the 640 x 480 screen.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int TITLE_WIDTH = 640;
constexpr int TITLE_HEIGHT = 480;
constexpr int TITLE_PALETTE_OFFSET = 54;
constexpr int TITLE_PIXEL_OFFSET = 1078;

// Kit colours of the picture's own colour table; not ColourTable.
extern int32_t TitleColours[256];

// A title picture read from its file.
struct TitlePicture {
    int width = 0, height = 0;
    uint8_t colours[256][3] = {};  // red, green, blue of each palette index
    std::vector<uint8_t> pixels;   // width x height palette indexes, top row first
};

// Reads the BMP in `bytes`. Returns 1, or 0 with the reason for a layout it does not take
// (no BMP, not 8 bits, compressed other than RLE8, a top-down RLE8, larger than 640 x
// 480, a colour table or pixels that do not fit their file). Colour table entries and
// uncompressed pixels missing at the file's end read as 255; RLE8 pixels never reached
// are index 0.
int decode_title_bitmap(std::span<const uint8_t> bytes, TitlePicture& out, std::string& reason);

// Draws "title.bmp" of the current directory centred over the screen, then resets the
// kit's colour allocation. Returns 1 when drawn; 0 with nothing drawn when the file
// cannot be opened, or when its layout is refused (said on standard error).
int show_title_bitmap();
// The same from a named file.
int show_title_bitmap_from(const char* file_name);
