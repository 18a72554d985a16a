// "palette.def": any bytes, any length. Asserts: every colour table entry is a kit
// colour showing exactly the file's red, green and blue of its index, and components
// the file does not hold read as 255.
#include "fuzz/fuzz_support.h"
#include "gfx/colour.h"
#include "resources/colour_table.h"
#include "resources/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_screen();
    fuzz::enter_scratch_directory();
    fuzz::write_input("palette.def", data, size);
    // A fresh allocation, as at start-up: 256 colours always fit, so each is exact.
    gfx::reset_colours();
    load_palette_from("palette.def");
    const auto component = [&](size_t at) { return at < size ? int(data[at]) : 255; };
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) {
        fuzz::check(ColourTable[i] >= 0 && ColourTable[i] < 256, "a colour outside the kit's 256");
        if (i >= PALETTE_FILE_SIZE / 3) continue;
        const gfx::Rgb shown = gfx::palette_entry(ColourTable[i]);
        const size_t at = 3 * size_t(i);
        fuzz::check(shown.r == component(at) && shown.g == component(at + 1) && shown.b == component(at + 2),
                    "a colour shows other components than the file gives");
    }
    return 0;
}
