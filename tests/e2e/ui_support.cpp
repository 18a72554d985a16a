/*
 * Works out what a screen shot should hold and compares shots pixel by pixel. Colours become slot
 * numbers, text becomes glyph bits tested by text_at, which text_centred also relies on, and a
 * dialog becomes a rectangle computed from its text lengths. No state is kept between calls.
 */
#include "ui_support.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace e2e {

Colours colour_table(const Workspace& ws) {
    Colours c;
    std::ifstream in(ws.path("palette.def"), std::ios::binary);
    std::vector<int> slots;  // r, g, b of every slot handed out
    const auto alloc = [&](int r, int g, int b) {
        // A colour already handed out gets its old slot back, so red listed twice takes one slot
        // and later colours number one lower than their position suggests.
        for (size_t i = 0; i < slots.size(); i += 3)
            if (slots[i] == r && slots[i + 1] == g && slots[i + 2] == b) return static_cast<int>(i / 3);
        slots.insert(slots.end(), {r, g, b});
        return static_cast<int>(slots.size() / 3 - 1);
    };
    if (in) {
        // Prefilled with 255, so entries a short file does not reach count as white.
        std::vector<unsigned char> rgb(768, 255);
        in.read(reinterpret_cast<char*>(rgb.data()), 768);
        for (int i = 0; i < 256; ++i) c.table[i] = alloc(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        return c;
    }
    // Each row is table index, r, g, b. The order matters because slots are numbered by first use:
    // index 48 gets slot 1, index 159 slot 2. Indexes not listed stay 0, black's slot.
    const int fixed[][4] = {{0, 0, 0, 0},        {48, 255, 0, 0},     {159, 0, 0, 255},  {255, 255, 0, 255},
                            {90, 0, 255, 0},     {69, 255, 255, 0},   {40, 0, 255, 255}, {1, 255, 255, 255},
                            {17, 200, 200, 200}, {24, 100, 100, 100}, {195, 200, 100, 0}};
    for (const auto& f : fixed) c.table[f[0]] = alloc(f[1], f[2], f[3]);
    return c;
}

std::unique_ptr<gfx::Font> workspace_font(const Workspace& ws, const std::string& name) {
    const std::string bytes = read_file(ws.path(name));
    return std::unique_ptr<gfx::Font>(
        gfx::parse_font(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool text_at(const Image& img, const gfx::Font& f, int x, int y, const std::string& s, int fg, int bg) {
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that characters above 127 do not give a negative glyph offset.
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        const uint8_t* bits = f.bitmaps.data() + static_cast<size_t>(ch) * f.height * f.bytes_per_row;
        for (int r = 0; r < f.height; ++r)
            for (int c = 0; c < f.width; ++c) {
                const int px = x + static_cast<int>(i) * f.width + c, py = y + r;
                // Text cut off by the image's edge counts as absent; an empty string is found
                // anywhere.
                if (px < 0 || py < 0 || px >= img.width || py >= img.height) return false;
                // The leftmost pixel is the high bit: column 9 is bit 0x40 of the row's second
                // byte.
                const bool set = bits[r * f.bytes_per_row + c / 8] & (0x80 >> (c % 8));
                if (img.at(px, py) != (set ? fg : bg)) return false;
            }
    }
    return true;
}

bool text_centred(const Image& img, const gfx::Font& f, int cx, int cy, const std::string& s, int fg,
                  int bg) {
    const int w = static_cast<int>(s.size()) * f.width;
    return text_at(img, f, cx - w / 2, cy - f.height / 2, s, fg, bg);
}

bool same_area(const Image& a, const Image& b, int x1, int y1, int x2, int y2) {
    if (a.width != b.width || a.height != b.height) return false;
    // Clipped to the image, so a rectangle wholly outside it compares nothing and gives true.
    for (int y = std::max(y1, 0); y <= std::min(y2, a.height - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, a.width - 1); ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

bool same_outside(const Image& a, const Image& b, int x1, int y1, int x2, int y2) {
    // Two empty images would otherwise pass as equal without a pixel compared.
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    return true;
}

Box dialog_box(const std::string& title, const std::string& message, bool field, int sw, int sh, int cw,
               int ch) {
    // At least 30 characters, or the longer of title and message, plus 8, plus 8 pixels.
    const int n = static_cast<int>(std::max({message.size(), size_t{30}, title.size()}));
    Box b;
    // With 30 characters or fewer and cw 6 this is 38 * 6 + 8 = 236; on a 640-wide screen x1 is
    // 202 and x2 438.
    b.width = std::min((n + 8) * cw + 8, sw);
    b.rows = field ? 11 : 7;
    const int height = b.rows * ch + 8;
    b.x1 = sw / 2 - b.width / 2;
    b.x2 = sw / 2 + b.width / 2;
    b.y1 = sh / 2 - height / 2;
    b.y2 = sh / 2 + height / 2;
    b.centre_x = b.width / 2;
    return b;
}

}  // namespace e2e
