#include "resources/title_bitmap.h"

#include <vector>

#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "io/file_io.h"

int32_t TitleColours[256];

namespace {

constexpr size_t TITLE_FILE_SIZE = size_t(TITLE_PIXEL_OFFSET) + TITLE_WIDTH * TITLE_HEIGHT;

}  // namespace

int show_title_bitmap_from(const char* file_name) {
    // A directory or a pipe in its place is no picture, and no reason to wait.
    std::vector<uint8_t> bytes;
    if (!file_name || !read_file_start(file_name, TITLE_FILE_SIZE, bytes)) return 0;
    // Headers are not interpreted; whatever the file lacks reads as 255, as its end did.
    bytes.resize(TITLE_FILE_SIZE, 255);

    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = &bytes[TITLE_PALETTE_OFFSET + 4 * i];
        TitleColours[i] = gfx::alloc_colour(e[2], e[1], e[0]);
    }
    gfx::Context* previous = gfx::current_context();
    gfx::set_context(gfx::screen());
    const uint8_t* p = &bytes[TITLE_PIXEL_OFFSET];
    uint8_t row[TITLE_WIDTH];
    for (int y = TITLE_HEIGHT - 1; y >= 0; --y) {
        for (int x = 0; x < TITLE_WIDTH; ++x) row[x] = static_cast<uint8_t>(TitleColours[*p++]);
        gfx::put_row(0, y, row, TITLE_WIDTH);
    }
    gfx::set_context(previous);
    gfx::reset_colours();
    return 1;
}

int show_title_bitmap() { return show_title_bitmap_from("title.bmp"); }
