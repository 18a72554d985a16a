// The title picture "title.bmp", read at its fixed offsets and drawn over the screen.
#include "fuzz/fuzz_support.h"
#include "resources/title_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_screen();
    fuzz::enter_scratch_directory();
    fuzz::write_input("title.bmp", data, size);
    fuzz::check(show_title_bitmap_from("title.bmp") == 1, "a regular file was not drawn");
    return 0;
}
