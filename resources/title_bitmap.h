// The start-up title picture "title.bmp": 640 x 480, 8 bits, read at fixed offsets.
#pragma once
#include <cstdint>

constexpr int TITLE_WIDTH = 640;
constexpr int TITLE_HEIGHT = 480;
constexpr int TITLE_PALETTE_OFFSET = 54;
constexpr int TITLE_PIXEL_OFFSET = 1078;

// Kit colours of the picture's own colour table; not ColourTable.
extern int32_t TitleColours[256];

// Draws "title.bmp" of the current directory over the screen, bottom row first, then
// resets the kit's colour allocation. Returns 1 when drawn, 0 when the file cannot be
// opened (nothing drawn). Bytes missing from a short file read as 255.
int show_title_bitmap();
// The same from a named file.
int show_title_bitmap_from(const char* file_name);
