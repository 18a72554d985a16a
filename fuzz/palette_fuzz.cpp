// "palette.def": any bytes, any length.
#include "fuzz/fuzz_support.h"
#include "resources/colour_table.h"
#include "resources/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_screen();
    fuzz::enter_scratch_directory();
    fuzz::write_input("palette.def", data, size);
    load_palette_from("palette.def");
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i)
        fuzz::check(ColourTable[i] >= 0 && ColourTable[i] < 256, "a colour outside the kit's 256");
    return 0;
}
