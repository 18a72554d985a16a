#include "resources/title_bitmap.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "io/byte_order.h"
#include "io/file_io.h"

int32_t TitleColours[256];

namespace {

constexpr size_t FILE_HEADER_SIZE = 14;
constexpr size_t INFO_HEADER_SIZE = 40;  // the smallest header that names compression
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1;
// The largest picture's pixels uncompressed, with room for the headers; an RLE8 stream
// that codes every pixel alone in absolute runs needs no more than twice that.
constexpr uint64_t READ_LIMIT = 2 * (uint64_t(TITLE_PIXEL_OFFSET) + TITLE_WIDTH * TITLE_HEIGHT) + 4096;

int refuse(std::string& reason, const std::string& why) {
    reason = why;
    return 0;
}

// BMP RLE8, bottom-up: runs and absolute runs, ended by an end of line, the end of the
// picture or a move. Whatever lies outside the picture is dropped; a stream that ends
// early leaves the rest at index 0, as BMP readers do.
void expand_rle8(std::span<const uint8_t> data, int width, int height, std::vector<uint8_t>& pixels) {
    int x = 0, row = 0;  // row counts from the bottom
    const auto put = [&](uint8_t v) {
        if (x < width && row < height) pixels[size_t(height - 1 - row) * size_t(width) + size_t(x)] = v;
        ++x;
    };
    size_t at = 0;
    while (at + 1 < data.size() && row < height) {
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < width; ++i) put(value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // a move right and up
            if (at + 1 >= data.size()) return;
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else {  // `value` bytes as they are, padded to a whole word
            const size_t n = value;
            if (at + n > data.size()) return;
            for (size_t i = 0; i < n; ++i) put(data[at + i]);
            at += n + (n & 1);
        }
    }
}

}  // namespace

int decode_title_bitmap(std::span<const uint8_t> bytes, TitlePicture& out, std::string& reason) {
    if (bytes.size() < FILE_HEADER_SIZE + INFO_HEADER_SIZE)
        return refuse(reason, "the file holds only " + std::to_string(bytes.size()) +
                                  " bytes, less than a BMP's headers");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return refuse(reason, "it is no BMP picture (no \"BM\" at its start)");
    ByteReader r{bytes, 10};
    const uint32_t pixel_offset = r.u32();
    const uint32_t header_size = r.u32();
    const int32_t width = r.s32();
    const int32_t height_field = r.s32();
    const uint16_t planes = r.u16();
    const uint16_t bits = r.u16();
    const uint32_t compression = r.u32();
    r.pos = 46;
    const uint32_t colours_used = r.u32();
    if (!r.ok) return refuse(reason, "its header is short");
    // The 12-byte header of old OS/2 pictures names no compression and has 3-byte
    // colours; the common headers are 40 bytes or more (V4, V5).
    if (header_size < INFO_HEADER_SIZE || header_size > 1024)
        return refuse(reason,
                      "its header of " + std::to_string(header_size) + " bytes is no Windows BMP header");
    if (planes != 1) return refuse(reason, "it has " + std::to_string(planes) + " planes, not 1");
    if (bits != 8) return refuse(reason, "it has " + std::to_string(bits) + " bits a pixel, not 8");
    if (compression != BI_RGB && compression != BI_RLE8)
        return refuse(reason, "its compression " + std::to_string(compression) + " is neither none nor RLE8");
    const bool top_down = height_field < 0;
    const int64_t height = top_down ? -int64_t(height_field) : height_field;
    if (width <= 0 || height <= 0 || width > TITLE_WIDTH || height > TITLE_HEIGHT)
        return refuse(reason, "it is " + std::to_string(width) + " x " + std::to_string(height) +
                                  " pixels; at most 640 x 480 are shown");
    if (top_down && compression == BI_RLE8)
        return refuse(reason, "an RLE8 picture cannot be stored top-down");
    if (colours_used > 256)
        return refuse(reason, "it names " + std::to_string(colours_used) + " colours; 8 bits give 256");
    const uint64_t palette_at = FILE_HEADER_SIZE + uint64_t(header_size);
    const uint64_t palette_entries = colours_used ? colours_used : 256;
    if (pixel_offset < palette_at)
        return refuse(reason, "its pixels at " + std::to_string(pixel_offset) +
                                  " lie before its colour table at " + std::to_string(palette_at));

    out.width = int(width);
    out.height = int(height);
    // Entries the file lacks read as 255, as the end of the file always did; those beyond
    // the table's count are black.
    for (uint64_t i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            const uint64_t at = palette_at + 4 * i + uint64_t(2 - c);
            out.colours[i][c] = i >= palette_entries ? 0 : at < bytes.size() ? bytes[at] : 255;
        }
    }
    try {
        out.pixels.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        return refuse(reason, "there is no memory for its pixels");
    }
    // A file cut short before its pixels has none: they read as 255 like any missing.
    const std::span<const uint8_t> data =
        pixel_offset < bytes.size() ? bytes.subspan(pixel_offset) : std::span<const uint8_t>();
    if (compression == BI_RLE8) {
        expand_rle8(data, out.width, out.height, out.pixels);
        return 1;
    }
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    for (int64_t file_row = 0; file_row < height; ++file_row) {
        const int64_t y = top_down ? file_row : height - 1 - file_row;
        uint8_t* row = &out.pixels[size_t(y) * size_t(width)];
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = size_t(file_row) * stride + size_t(x);
            row[x] = at < data.size() ? data[at] : 255;
        }
    }
    return 1;
}

int show_title_bitmap_from(const char* file_name) {
    // A directory or a pipe in its place is no picture, and no reason to wait.
    std::vector<uint8_t> bytes;
    if (!file_name || !read_file_start(file_name, READ_LIMIT, bytes)) return 0;
    std::unique_ptr<TitlePicture> picture(new (std::nothrow) TitlePicture);
    std::string reason = "there is no memory to read it";
    if (!picture || !decode_title_bitmap(bytes, *picture, reason)) {
        std::fprintf(stderr, "%s: %s; no title picture is shown\n", file_name, reason.c_str());
        return 0;
    }
    for (int i = 0; i < 256; ++i)
        TitleColours[i] =
            gfx::alloc_colour(picture->colours[i][0], picture->colours[i][1], picture->colours[i][2]);
    gfx::Context* previous = gfx::current_context();
    gfx::set_context(gfx::screen());
    const int x0 = (TITLE_WIDTH - picture->width) / 2, y0 = (TITLE_HEIGHT - picture->height) / 2;
    std::vector<uint8_t> row(size_t(picture->width));
    // Bottom row first, as the file has it.
    for (int y = picture->height - 1; y >= 0; --y) {
        const uint8_t* p = &picture->pixels[size_t(y) * size_t(picture->width)];
        for (int x = 0; x < picture->width; ++x) row[size_t(x)] = static_cast<uint8_t>(TitleColours[p[x]]);
        gfx::put_row(x0, y0 + y, row.data(), picture->width);
    }
    gfx::set_context(previous);
    gfx::reset_colours();
    return 1;
}

int show_title_bitmap() { return show_title_bitmap_from("title.bmp"); }
