// Bitmap fonts (PC Screen Font, versions 1 and 2) and text drawing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

struct Font {
    int width = 0;
    int height = 0;
    int glyph_count = 0;
    int bytes_per_row = 0;
    std::vector<uint8_t> bitmaps;  // glyph_count * height * bytes_per_row
};

// Sets the directory (a prefix joined to the file name) that load_font searches first.
void set_font_path(const std::string& path);
// Loads a PSF file, looking in the font path and then as given. Null ("no font") when
// the file is missing, short or not a PSF font. The caller owns it (delete).
Font* load_font(const std::string& name);
// Parses PSF bytes; null when they are not a usable font.
Font* parse_font(const uint8_t* data, size_t size);

enum Align { ALIGN_LEFT = 0, ALIGN_TOP = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_BOTTOM = 2 };

struct TextOptions {
    const Font* font = nullptr;
    int fg = 0;  // colour, may carry WRITE_OR / WRITE_XOR and TEXT_UNDERLINE
    int bg = 0;  // colour, may carry a write mode
    int x_mag = 1, y_mag = 1;
    int direction = 0;  // 0 left to right (the only one the editor uses)
    int x_align = ALIGN_LEFT;
    int y_align = ALIGN_TOP;
    int char_type = 0;  // 0 byte characters
};

// Draws len bytes of s (len < 0: up to the terminator) at (x, y) placed by the alignment.
void draw_text(const char* s, int len, int x, int y, const TextOptions& o);
void draw_char(int c, int x, int y, const TextOptions& o);
// Size in pixels of the text (len < 0: up to the terminator); 0 without a font.
int text_width(const TextOptions& o, const char* s, int len = -1);
int text_height(const TextOptions& o, const char* s, int len = -1);

// The box (context coordinates, corners inclusive) that draw_text(s, len, x, y, o) may
// write; x2 < x1 when it writes nothing (no font, no characters).
struct TextBox {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};
TextBox text_box(const char* s, int len, int x, int y, const TextOptions& o);

}  // namespace gfx
