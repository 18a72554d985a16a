#include "gfx/font.h"

#include <cstring>

#include "gfx/draw_internal.h"
#include "io/byte_order.h"
#include "io/file_io.h"

namespace gfx {

namespace {

std::string font_path;

// Well past the largest font parse_font accepts (65536 glyphs of 64 x 64) with a table of
// names after it; a larger file is no font of ours.
constexpr uint64_t FONT_FILE_LIMIT = 64u << 20;

}  // namespace

void set_font_path(const std::string& path) { font_path = path; }

Font* parse_font(const uint8_t* data, size_t size) {
    uint32_t count = 0, height = 0, width = 0, header = 0, glyph_bytes = 0;
    if (size >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        // Version 1: 8 pixels wide, 256 or 512 glyphs.
        count = (data[2] & 0x01) ? 512 : 256;
        height = data[3];
        width = 8;
        header = 4;
        glyph_bytes = height;
    } else if (size >= 32 && ByteReader{{data, size}}.u32() == 0x864ab572u) {
        ByteReader r{{data, size}, 8};
        header = r.u32();
        r.u32();  // flags: the table of names after the glyphs is not used
        count = r.u32();
        glyph_bytes = r.u32();
        height = r.u32();
        width = r.u32();
    } else {
        return nullptr;
    }
    if (width == 0 || width > 64 || height == 0 || height > 64 || count == 0 || count > 65536) return nullptr;
    const uint32_t row_bytes = (width + 7) / 8;
    if (glyph_bytes != row_bytes * height) return nullptr;
    if (header < 4 || header > size) return nullptr;
    const uint64_t needed = static_cast<uint64_t>(count) * glyph_bytes;
    if (needed > size - header) return nullptr;
    auto* f = new Font;
    f->width = static_cast<int>(width);
    f->height = static_cast<int>(height);
    f->glyph_count = static_cast<int>(count);
    f->bytes_per_row = static_cast<int>(row_bytes);
    f->bitmaps.assign(data + header, data + header + needed);
    return f;
}

Font* load_font(const std::string& name) {
    std::vector<uint8_t> bytes;
    const bool found = (!font_path.empty() && read_whole_file(font_path + name, FONT_FILE_LIMIT, bytes)) ||
                       read_whole_file(name, FONT_FILE_LIMIT, bytes);
    return found ? parse_font(bytes.data(), bytes.size()) : nullptr;
}

static int text_length(const char* s, int len) {
    if (!s) return 0;
    return len < 0 ? static_cast<int>(std::strlen(s)) : len;
}

int text_width(const TextOptions& o, const char* s, int len) {
    if (!o.font) return 0;
    return text_length(s, len) * o.font->width * std::max(o.x_mag, 1);
}

int text_height(const TextOptions& o, const char*, int) {
    if (!o.font) return 0;
    return o.font->height * std::max(o.y_mag, 1);
}

namespace {

// One glyph with its top-left corner at context (x, y).
void glyph(const Context* c, const detail::Clip& clip, const Font& f, unsigned char ch, int x, int y, int xm,
           int ym, int fg, int bg) {
    const bool underline = (fg & TEXT_UNDERLINE) != 0;
    fg &= ~TEXT_UNDERLINE;
    const uint8_t* bits = ch < f.glyph_count
                              ? f.bitmaps.data() + static_cast<size_t>(ch) * f.height * f.bytes_per_row
                              : nullptr;
    if (xm == 1 && ym == 1) {
        // Unmagnified, as every panel and dialog draws: a pixel a dot, the clip worked out
        // once a glyph, since a fill per dot made the status panels the slowest part of a
        // mouse drag.
        const int col_lo = std::max(0, clip.x1 - x - c->x_offset);
        const int col_hi = std::min(f.width - 1, clip.x2 - x - c->x_offset);
        const bool plain = ((fg | bg) & WRITE_MODE_MASK) == 0;
        for (int row = 0; row < f.height && col_lo <= col_hi; ++row) {
            const int fy = y + row + c->y_offset;
            if (fy < clip.y1 || fy > clip.y2) continue;
            uint8_t* line = c->frame->pixels.data() + static_cast<size_t>(fy) * c->frame->width;
            const int fx0 = x + c->x_offset;  // col_lo keeps fx0 + col inside the frame
            const bool last = underline && row == f.height - 1;
            const uint8_t* dots = bits ? bits + row * f.bytes_per_row : nullptr;
            for (int col = col_lo; col <= col_hi; ++col) {
                const bool set = last || (dots && (dots[col >> 3] & (0x80 >> (col & 7))));
                if (plain) line[fx0 + col] = static_cast<uint8_t>(set ? fg : bg);
                else detail::write(line[fx0 + col], set ? fg : bg);
            }
        }
        return;
    }
    for (int row = 0; row < f.height; ++row) {
        for (int col = 0; col < f.width; ++col) {
            bool set = bits && (bits[row * f.bytes_per_row + col / 8] & (0x80 >> (col % 8)));
            if (underline && row == f.height - 1) set = true;
            detail::fill(c, clip, x + col * xm, y + row * ym, x + col * xm + xm - 1, y + row * ym + ym - 1,
                         set ? fg : bg);
        }
    }
}

}  // namespace

TextBox text_box(const char* s, int len, int x, int y, const TextOptions& o) {
    TextBox b;
    if (!o.font) return b;
    len = text_length(s, len);
    const int w = text_width(o, s, len), h = text_height(o, s, len);
    if (o.x_align == ALIGN_CENTER) x -= w / 2;
    else if (o.x_align == ALIGN_RIGHT) x -= w - 1;
    if (o.y_align == ALIGN_CENTER) y -= h / 2;
    else if (o.y_align == ALIGN_BOTTOM) y -= h - 1;
    if (w <= 0 || h <= 0) return TextBox{x, y, x - 1, y - 1};
    return TextBox{x, y, x + w - 1, y + h - 1};
}

void draw_text(const char* s, int len, int x, int y, const TextOptions& o) {
    if (!o.font) return;
    len = text_length(s, len);
    const int xm = std::max(o.x_mag, 1), ym = std::max(o.y_mag, 1);
    // The placement is text_box's, so that what it says is where the text lands.
    const TextBox b = text_box(s, len, x, y, o);
    x = b.x1;
    y = b.y1;
    Context* c = detail::current();
    const detail::Clip clip = detail::clip_of(c);
    for (int i = 0; i < len; ++i)
        glyph(c, clip, *o.font, static_cast<unsigned char>(s[i]), x + i * o.font->width * xm, y, xm, ym, o.fg,
              o.bg);
    detail::touch(c);
}

void draw_char(int ch, int x, int y, const TextOptions& o) {
    const char s = static_cast<char>(ch);
    draw_text(&s, 1, x, y, o);
}

}  // namespace gfx
