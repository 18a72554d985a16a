// The single-level file reader (exported levels and swap files).
#include "fuzz/fuzz_support.h"
#include "level/single_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_directory();
    fuzz::write_input("level000.lvl", data, size);
    static MapPlane planes[PLANE_COUNT];
    LevelHeader header;
    Failure why;
    if (!read_single_level("level000.lvl", header, planes, &why))
        fuzz::check(!why.what.empty(), "a refused file gave no reason");
    return 0;
}
