/*
 * Writes the current screen to a file, as PGM when the name ends in ".pgm" and as PNG otherwise.
 * In text mode the characters are first drawn into a temporary frame with a palette of its own, so
 * both modes share the same two writers. The writers return 1 on success and 0 on failure.
 */
#include "gfx/screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "gfx/kit_state.h"
#include "gfx/text_render.h"

namespace gfx {

namespace {

bool ends_with(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    // The length test comes first, because the subtraction would wrap for a name shorter than the
    // suffix. Case counts, so ".PGM" gives a PNG.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

int write_pgm(const std::string& path, const Frame& f) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fprintf(out, "P5\n%d %d\n255\n", f.width, f.height);
    const size_t n = f.pixels.size();
    const bool ok = std::fwrite(f.pixels.data(), 1, n, out) == n;
    // Buffered bytes may reach the file only at closing, so fclose has its say in the result; it
    // runs first so that the file is closed even after a short write.
    return (std::fclose(out) == 0 && ok) ? 1 : 0;
}

int write_png(const std::string& path, const Frame& f, const Rgb* palette) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return 0;
    }
    std::vector<uint8_t> row(static_cast<size_t>(f.width) * 3);
    // libpng reports an error by jumping back here. The row buffer is built before this point, so
    // the early return still frees it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return 0;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, f.width, f.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            // Each colour number becomes three bytes: the pixel at x = 2 fills row bytes 6 to 8.
            const Rgb& c = palette[f.pixels[static_cast<size_t>(y) * f.width + x]];
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 ? 1 : 0;
}

}  // namespace

int write_screenshot(const std::string& path) {
    const KitState& k = kit();
    if (k.text_mode) {
        // The text screen as a console shows it: grey (colour 7) on black (0).
        Frame text;
        text.width = TEXT_PIXEL_WIDTH;
        text.height = TEXT_PIXEL_HEIGHT;
        text.pixels.assign(static_cast<size_t>(text.width) * text.height, 0);
        render_text_cells(k.text_cells, -1, 0, text.pixels.data(), text.width, 7, 0);
        Rgb console[256] = {};
        console[7] = Rgb{170, 170, 170};
        return ends_with(path, ".pgm") ? write_pgm(path, text) : write_png(path, text, console);
    }
    const Frame& f = k.screen_frame;
    // Before the first graphics mode the frame has no size, and there is nothing to write.
    if (f.width <= 0 || f.height <= 0) return 0;
    return ends_with(path, ".pgm") ? write_pgm(path, f) : write_png(path, f, k.palette);
}

}  // namespace gfx
