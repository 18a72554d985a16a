// Each picture kind's decoder (the kind chosen by the first byte), then the fitting and
// scaling the viewer applies, for a fit size from the next two bytes. Asserts: a decoded
// picture lies within its frame, and its fitted size within 1..the frame.
#include <memory>
#include <span>

#include "fuzz/fuzz_support.h"
#include "resources/wad_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const char kinds[] = "#$@%&*";
    const char kind = kinds[data[0] % 6];
    const int fit_w = 1 + data[1] * 3, fit_h = 1 + data[2] * 3;
    static std::unique_ptr<WadPicture> picture(new WadPicture);
    clear_picture(*picture);
    if (!decode_wad_picture(kind, std::span<const uint8_t>(data + 3, size - 3), *picture)) return 0;
    fuzz::check(picture->width > 0 && picture->width <= WAD_PICTURE_SIDE && picture->height > 0 &&
                    picture->height <= WAD_PICTURE_SIDE,
                "a decoded picture outside its frame");
    int tw = 0, th = 0;
    fit_picture_size(picture->width, picture->height, fit_w, fit_h, &tw, &th);
    fuzz::check(tw >= 1 && th >= 1 && tw <= WAD_PICTURE_SIDE && th <= WAD_PICTURE_SIDE,
                "a fitted size out of range");
    scale_picture(*picture, tw, th);
    return 0;
}
