#include "resources/palette.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/colour.h"
#include "resources/colour_table.h"

int32_t ColourTable[COLOUR_TABLE_SIZE];

namespace {

struct FixedColour {
    int index, r, g, b;
};

// Allocated in this order, so the kit hands out the same slots every time.
constexpr FixedColour fixed_colours[] = {
    {0, 0, 0, 0},       {48, 255, 0, 0},     {159, 0, 0, 255},   {255, 255, 0, 255},
    {90, 0, 255, 0},    {69, 255, 255, 0},   {40, 0, 255, 255},  {1, 255, 255, 255},
    {17, 200, 200, 200}, {24, 100, 100, 100}, {195, 200, 100, 0},
};

}  // namespace

void load_palette_from(const char* file_name) {
    std::memset(ColourTable, 0, sizeof ColourTable);
    // What a short file does not hold reads as 255, as the end of file did.
    uint8_t rgb[PALETTE_FILE_SIZE];
    std::memset(rgb, 255, sizeof rgb);
    FILE* f = file_name ? std::fopen(file_name, "rb") : nullptr;
    bool readable = false;
    if (f) {
        (void)std::fread(rgb, 1, sizeof rgb, f);
        readable = !std::ferror(f);  // a directory opens but does not read
        std::fclose(f);
    }
    if (!readable) {
        for (const FixedColour& c : fixed_colours)
            ColourTable[c.index] = gfx::alloc_colour(c.r, c.g, c.b);
        return;
    }
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i)
        ColourTable[i] = gfx::alloc_colour(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

void load_palette() { load_palette_from("palette.def"); }
