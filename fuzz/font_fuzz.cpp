// The PSF font loader, then text in every glyph drawn at two magnifications. Asserts:
// the file loader and the parser of the same bytes agree; a font taken has glyphs of a
// size and its bitmaps hold all of them.
#include <memory>

#include "fuzz/fuzz_support.h"
#include "gfx/context.h"
#include "gfx/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_screen();
    fuzz::enter_scratch_directory();
    fuzz::write_input("fuzz.fnt", data, size);
    std::unique_ptr<gfx::Font> font(gfx::load_font("fuzz.fnt"));
    std::unique_ptr<gfx::Font> parsed(gfx::parse_font(data, size));
    fuzz::check(!font == !parsed, "the loader and the parser disagree");
    if (!font) return 0;
    // Fewer than 256 glyphs is a font too: the characters past its end are drawn blank.
    fuzz::check(font->width > 0 && font->height > 0 && font->glyph_count > 0 &&
                    font->bitmaps.size() >= size_t(font->glyph_count) * font->height * font->bytes_per_row,
                "a font smaller than its glyphs");
    char all[256];
    for (int c = 1; c < 256; ++c) all[c - 1] = char(c);
    all[255] = 0;
    gfx::set_context(nullptr);
    gfx::TextOptions o;
    o.font = font.get();
    o.fg = 15 | 0x40000000;
    o.bg = 1;
    for (int mag = 1; mag <= 2; ++mag) {
        o.x_mag = o.y_mag = mag;
        gfx::draw_text(all, 255, 3, 3 + (mag - 1) * 40, o);
        gfx::text_width(o, all, 255);
        gfx::text_height(o, all, 255);
        gfx::draw_char(0, 600, 400, o);
    }
    return 0;
}
