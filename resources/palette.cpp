#include "resources/palette.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/colour.h"
#include "io/file_io.h"
#include "resources/colour_table.h"

int32_t ColourTable[COLOUR_TABLE_SIZE];

namespace {

struct FixedColour {
    int index, r, g, b;
};

// Allocated in this order, so the kit hands out the same slots every time.
constexpr FixedColour fixed_colours[] = {
    {0, 0, 0, 0},        {48, 255, 0, 0},     {159, 0, 0, 255},   {255, 255, 0, 255},
    {90, 0, 255, 0},     {69, 255, 255, 0},   {40, 0, 255, 255},  {1, 255, 255, 255},
    {17, 200, 200, 200}, {24, 100, 100, 100}, {195, 200, 100, 0},
};

}  // namespace

void load_palette_from(const char* file_name) { load_palette_checked(file_name); }

int load_palette_checked(const char* file_name, Failure* why) {
    std::memset(ColourTable, 0, sizeof ColourTable);
    // A directory or a pipe in its place is not read, nor waited on.
    std::vector<uint8_t> rgb;
    int status = 1;
    bool read = false;
    if (file_name) {
        struct stat st;
        const bool missing = lstat(file_name, &st) != 0 && errno == ENOENT;
        read = !missing && read_file_start(file_name, PALETTE_FILE_SIZE, rgb, why);
        if (!missing && !read) status = 0;
    }
    if (!read) {
        for (const FixedColour& c : fixed_colours) ColourTable[c.index] = gfx::alloc_colour(c.r, c.g, c.b);
        return status;
    }
    // What a short file does not hold reads as 255, as the end of file did.
    rgb.resize(PALETTE_FILE_SIZE, 255);
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i)
        ColourTable[i] = gfx::alloc_colour(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    return 1;
}

void load_palette() { load_palette_from("palette.def"); }
