// The title picture "title.bmp", decoded and drawn centred over the screen. Asserts: a
// picture whose layout is taken is drawn, one refused has a reason; a
// taken one fits the screen with one palette index a pixel, and the screen shows each of
// its pixels (a sample of them) in the picture's colour of that index, centred.
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "gfx/colour.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "resources/title_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_screen();
    fuzz::enter_scratch_directory();
    fuzz::write_input("title.bmp", data, size);
    static std::unique_ptr<TitlePicture> picture(new TitlePicture);
    std::string reason;
    if (!decode_title_bitmap({data, size}, *picture, reason)) {
        // Refused the same way when shown (which says so on standard error, once an input
        // here: not run, to keep the logs readable).
        fuzz::check(!reason.empty(), "a refused picture gave no reason");
        return 0;
    }
    fuzz::check(show_title_bitmap_from("title.bmp") == 1, "a picture taken was not drawn");
    const int w = picture->width, h = picture->height;
    fuzz::check(w >= 1 && w <= TITLE_WIDTH && h >= 1 && h <= TITLE_HEIGHT,
                "a picture larger than the screen");
    fuzz::check(picture->pixels.size() == size_t(w) * size_t(h),
                "pixels of another number than the picture's");
    const int x0 = (TITLE_WIDTH - w) / 2, y0 = (TITLE_HEIGHT - h) / 2;
    gfx::set_context(nullptr);
    for (size_t i = 0; i < picture->pixels.size(); i += 97) {
        const int x = int(i % size_t(w)), y = int(i / size_t(w));
        const gfx::Rgb c = gfx::palette_entry(gfx::pixel(x0 + x, y0 + y));
        const uint8_t* want = picture->colours[picture->pixels[i]];
        fuzz::check(c.r == want[0] && c.g == want[1] && c.b == want[2], "a pixel shows another colour");
    }
    return 0;
}
