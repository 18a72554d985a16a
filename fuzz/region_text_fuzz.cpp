// The region text of the desktop clipboard, read from any bytes; what it reads is written
// and read again unchanged.
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "level/region.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Region r;
    std::string why;
    const int got = parse_region_text(text, &r, &why);
    fuzz::check(got == REGION_TEXT_OK || got == REGION_TEXT_OTHER || got == REGION_TEXT_DAMAGED,
                "unknown result");
    // Both other results are acceptable for arbitrary bytes; only an OK result promises a filled
    // region worth checking.
    if (got != REGION_TEXT_OK) return 0;
    fuzz::check(r.width >= 1 && r.width <= REGION_MAX_SIDE && r.height >= 1 && r.height <= REGION_MAX_SIDE,
                "a region of a size the form does not allow");
    // Width and height describe all planes alike: a 3 x 2 region needs exactly six cells in each.
    for (const auto& plane : r.cells)
        fuzz::check(plane.size() == std::size_t(r.width) * std::size_t(r.height),
                    "a plane of the wrong size");
    Region again;
    // Text made from an accepted region must parse as OK; being taken for other text or damaged
    // text fails here too.
    fuzz::check(parse_region_text(region_text(r), &again, &why) == REGION_TEXT_OK, "its own text refused");
    for (int p = 0; p < PLANE_COUNT; ++p)
        fuzz::check(again.cells[p] == r.cells[p], "round trip changed a plane");
    return 0;
}
