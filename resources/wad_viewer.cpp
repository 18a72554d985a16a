/*
 * Draws a named picture from the resource file, enlarged or reduced to fit a panel.
 * open_wad_viewer comes first: it opens the file and creates the view context, without which
 * show_wad_graphic returns 0. For each name, show_wad_graphic finds and reads the lump, and the
 * name's last character selects how the bytes are decoded into one shared working picture. That
 * picture is then measured against the panel, scaled through a second shared buffer and plotted
 * centred. A lump that is not found or cannot be decoded gives a two-line message instead.
 */
#include "resources/wad_viewer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "shell/screen_globals.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "io/byte_order.h"
#include "resources/colour_table.h"
#include "resources/wad.h"

WadViewerGeometry wad_viewer;

namespace {

constexpr int SIDE = WAD_PICTURE_SIDE;
// Past this a lump holds nothing any kind could show (column offsets are 16-bit); the
// cap keeps a damaged directory entry from making us read a whole file.
constexpr size_t MAX_LUMP_BYTES = size_t(1) << 20;

// The working picture and its scaling copy, made once.
std::unique_ptr<WadPicture> picture_frame;
std::unique_ptr<WadPicture> scratch_frame;
// Kept between calls so its memory is reused; after a short read its tail may hold older bytes, so
// decoders get only the part just read.
std::vector<uint8_t> lump_bytes;

WadPicture& scratch() {
    if (!scratch_frame) scratch_frame = std::make_unique<WadPicture>();
    return *scratch_frame;
}

// Clips to the square frame. The decoders rely on this, since a run in a patch column may start at
// row 255 and go on below the frame.
void put(WadPicture& p, int x, int y, uint8_t v) {
    if (x >= 0 && x < SIDE && y >= 0 && y < SIDE) p.pixels[size_t(y) * SIDE + x] = v;
}

// `columns` columns of `rows` bytes each, column after column, from lump[start].
void decode_columns(std::span<const uint8_t> lump, size_t start, int columns, int rows, WadPicture& p) {
    size_t at = start;
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y, ++at) {
            // A short lump leaves the remaining pixels as clear_picture set them.
            if (at >= lump.size()) return;
            put(p, x, y, lump[at]);
        }
}

// Expects width and height at bytes 2 and 4, and after the header a table of 16-bit offsets, one
// per column. Each column is a series of runs: start row, length, then that many pixels. Rows
// between runs are not written and keep the background.
int decode_patch(std::span<const uint8_t> lump, size_t header_size, WadPicture& p) {
    if (lump.size() < header_size) return 0;
    const int width = ByteReader{lump, 2}.s16(), height = ByteReader{lump, 4}.s16();
    if (width <= 0 || height <= 0) return 0;
    const int columns = std::min(width, PATCH_MAX_COLUMNS);
    const size_t table = header_size;
    auto column_offset = [&](int x) { return size_t(ByteReader{lump, table + 2 * size_t(x)}.u16()); };
    for (int x = 0; x < columns; ++x) {
        if (table + 2 * size_t(x) + 2 > lump.size()) break;  // the table itself is cut short
        size_t pos = column_offset(x);
        // Counts towards the column's end separately from pos, which is the real read position.
        // With one run of 5 pixels and one byte after it, the column takes 8 bytes; the counter
        // reaches 3 + 5 = 8 and the loop stops before that last byte is taken for a start row.
        size_t p_count = pos;
        // The last column has no next offset; it ends with the lump.
        const bool has_next = x + 1 < width && table + 2 * size_t(x + 1) + 2 <= lump.size();
        // The neighbour is tested against the full width, not the capped one, so the last column
        // shown of a wider picture still ends where the next begins.
        const size_t end = has_next ? column_offset(x + 1) : lump.size();
        while (p_count < end) {
            if (pos + 2 > lump.size()) break;
            const int start_row = lump[pos], length = lump[pos + 1];
            pos += 2;
            p_count += 3;  // the counter steps 3 for the two header bytes
            for (int k = 0; k < length; ++k, ++pos, ++p_count) {
                if (pos >= lump.size()) break;
                put(p, x, start_row + k, lump[pos]);
            }
        }
    }
    p.width = columns;
    p.height = std::min(height, SIDE);
    return 1;
}

void draw_message(const char* first, const char* second) {
    gfx::set_context(wad_viewer.view_context);
    gfx::hide_cursor();
    gfx::clear_context(ColourTable[48]);
    gfx::TextOptions o = main_text_options;
    o.x_mag = o.y_mag = 1;
    o.fg = ColourTable[0];
    o.bg = ColourTable[48];
    o.x_align = gfx::ALIGN_LEFT;
    o.y_align = gfx::ALIGN_TOP;
    gfx::draw_text(first, -1, 17, 16, o);
    // 10 below suits the 8-pixel font; a taller one would have its bottom rows covered by
    // the second line's background.
    const int font_height = o.font ? o.font->height : 0;
    gfx::draw_text(second, -1, 17, std::max(26, 16 + font_height), o);
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

// Pixels are palette indexes until here; ColourTable turns them into kit colours.
void draw_picture(const WadPicture& p) {
    const int x0 = wad_viewer.view_width / 2 - p.width / 2;
    const int y0 = wad_viewer.view_height / 2 - p.height / 2;
    gfx::set_context(wad_viewer.view_context);
    gfx::hide_cursor();
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y)
            gfx::plot(x0 + x, y0 + y, ColourTable[p.pixels[size_t(y) * SIDE + x]]);
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

}  // namespace

// Must run before each decode, because the decoders write only the pixels the lump supplies. The
// zero size makes scale_picture return at once.
void clear_picture(WadPicture& picture) {
    std::memset(picture.pixels, WAD_BACKGROUND, sizeof picture.pixels);
    picture.width = 0;
    picture.height = 0;
}

int decode_wad_picture(char kind, std::span<const uint8_t> lump, WadPicture& p) {
    switch (kind) {
        case '#':
            decode_columns(lump, 0, 64, 64, p);
            p.width = p.height = 64;
            return 1;
        case '$':
        case '@': {
            if (lump.size() < 9) return 0;
            ByteReader r{lump};
            const int width = r.s16(), height = r.s16();
            if (width <= 0 || height <= 0) return 0;
            // The data is read as 128 columns of 128 bytes whatever size the header gives; width
            // and height only choose how much of the upper left is shown.
            decode_columns(lump, 9, 128, 128, p);
            p.width = std::min(width, SIDE);
            p.height = std::min(height, SIDE);
            return 1;
        }
        case '%': return decode_patch(lump, 10, p);
        case '&': return decode_patch(lump, 12, p);
        case '*':
            // Skips the first 51200 bytes, one whole 256 x 200 block, and shows the block after
            // it.
            decode_columns(lump, 256 * 200, 256, 200, p);
            p.width = 256;
            p.height = 200;
            return 1;
        default: return 0;
    }
}

// Fills the longer side first and falls back to the other if the result is too large. For 128 x 64
// in 200 x 80, x = 200 gives y = 100, which is over 80, so y = 80 and x = 160.
void fit_picture_size(int w, int h, int fit_w, int fit_h, int* tw, int* th) {
    fit_w = std::max(fit_w, 1);
    fit_h = std::max(fit_h, 1);
    w = std::max(w, 1);
    h = std::max(h, 1);
    int x, y;
    if (w == h) {
        x = y = std::min(fit_w, fit_h);
    } else if (w > h) {
        x = fit_w;
        y = x * h / w;
        if (y > fit_h) {
            y = fit_h;
            x = y * w / h;
        }
    } else {
        y = fit_h;
        x = y * w / h;
        if (x > fit_w) {
            x = fit_w;
            y = x * h / w;
        }
    }
    // A very flat picture would otherwise vanish.
    *tw = std::clamp(x, 1, SIDE);
    *th = std::clamp(y, 1, SIDE);
}

// Stretches or shrinks a line by repeating or dropping pixels, with e carrying the remainder so no
// division is needed. The steps are 1 along a row and SIDE down a column. Source and destination
// must be separate buffers.
void resample_line(const uint8_t* src, int n, int src_step, uint8_t* dst, int m, int dst_step) {
    if (n <= 0 || m <= 0) return;
    int e = 0;
    if (n == m) {
        for (int i = 0; i < n; ++i) dst[size_t(i) * dst_step] = src[size_t(i) * src_step];
        return;
    }
    if (n < m) {
        // Spreading a b c over 5 places gives a a b b c: the source moves on whenever e passes m.
        int s = 0;
        for (int d = 0; d < m; ++d) {
            dst[size_t(d) * dst_step] = src[size_t(s) * src_step];
            e += n;
            if (e > m) {
                e -= m;
                if (s < n - 1) ++s;
            }
        }
        return;
    }
    // Several source pixels land on the same place and the last one stays, so a b c d e reduced to
    // 3 gives b d e.
    int d = 0, s = 0;
    do {
        dst[size_t(d) * dst_step] = src[size_t(s) * src_step];
        e += m;
        if (e > n) {
            e -= n;
            ++d;
        }
        ++s;
    } while (d < m && s < n);
}

// Scales rows first, then columns. An empty picture is left unchanged.
void scale_picture(WadPicture& p, int tw, int th) {
    tw = std::clamp(tw, 1, SIDE);
    th = std::clamp(th, 1, SIDE);
    const int w = std::clamp(int(p.width), 0, SIDE), h = std::clamp(int(p.height), 0, SIDE);
    if (w == 0 || h == 0) return;
    WadPicture& s = scratch();
    if (w != tw) {
        std::memset(s.pixels, WAD_BACKGROUND, sizeof s.pixels);
        for (int y = 0; y < h; ++y)
            resample_line(p.pixels + size_t(y) * SIDE, w, 1, s.pixels + size_t(y) * SIDE, tw, 1);
        // Copied back before the second pass, which reads the tw columns made here.
        std::memcpy(p.pixels, s.pixels, sizeof p.pixels);
    }
    p.width = tw;
    if (h != th) {
        std::memset(s.pixels, WAD_BACKGROUND, sizeof s.pixels);
        for (int x = 0; x < tw; ++x) resample_line(p.pixels + x, h, SIDE, s.pixels + x, th, SIDE);
        std::memcpy(p.pixels, s.pixels, sizeof p.pixels);
    }
    p.height = th;
}

// The view lies 4 pixels inside the given rectangle, and the fit size is 8 smaller again: a span
// of 208 gives a view of 200 and pictures up to 192. If the file cannot be opened, the old view is
// already gone and view_context stays null.
int open_wad_viewer(const char* file_name, int x1, int y1, int x2, int y2, gfx::Context*) {
    wad_viewer.view_width = x2 - x1 - 8;
    wad_viewer.view_height = y2 - y1 - 8;
    wad_viewer.fit_width = x2 - x1 - 16;
    wad_viewer.fit_height = y2 - y1 - 16;
    gfx::destroy_context(wad_viewer.view_context);
    wad_viewer.view_context = nullptr;
    wad_available = open_wad(file_name);
    if (!wad_available) return 0;
    wad_viewer.view_context = gfx::create_subcontext(x1 + 4, y1 + 4, x2 - 4, y2 - 4, nullptr);
    gfx::set_context(wad_viewer.view_context);
    gfx::clear_context(ColourTable[24]);
    gfx::set_context(nullptr);
    return 1;
}

int show_wad_graphic(const char* name) {
    if (!wad_viewer.view_context || !name) return 0;
    const std::string text = name;
    const char kind = text.empty() ? '\0' : text.back();
    // Up to 8 characters before the kind character form the lump name, so "WALL1#" looks up
    // "WALL1" as kind '#'.
    const std::string lump_name = text.empty() ? "" : text.substr(0, std::min<size_t>(text.size() - 1, 8));

    gfx::set_context(wad_viewer.view_context);
    gfx::clear_context(ColourTable[WAD_BACKGROUND]);
    gfx::set_context(nullptr);
    if (kind == '?') {
        draw_message("Graphic", "Undefined");
        return 0;
    }
    const WadDirectoryEntry* entry = find_lump_entry(lump_name.c_str());
    // Offset 0 is where the file's own header lies, so an entry pointing there is no picture.
    if (!entry || entry->offset == 0) {
        draw_message("Not a", "Graphic");
        return 0;
    }

    if (!picture_frame) picture_frame = std::make_unique<WadPicture>();
    WadPicture& p = *picture_frame;
    clear_picture(p);
    gfx::hide_cursor();
    // A negative size must become 0 here; cast to size_t it would turn huge and be read as the
    // full cap.
    const size_t wanted = entry->size > 0 ? std::min(size_t(entry->size), MAX_LUMP_BYTES) : 0;
    lump_bytes.resize(wanted);
    const size_t got = wanted ? read_wad(entry->offset, lump_bytes.data(), wanted) : 0;
    gfx::show_cursor();
    if (!decode_wad_picture(kind, std::span<const uint8_t>(lump_bytes.data(), got), p)) {
        draw_message("Not a", "Graphic");
        return 0;
    }
    int tw = 0, th = 0;
    fit_picture_size(p.width, p.height, wad_viewer.fit_width, wad_viewer.fit_height, &tw, &th);
    scale_picture(p, tw, th);
    draw_picture(p);
    return 1;
}
