// The RLEW expander on any stream and tag, and the codec's round trip on what it gave.
// Asserts: a compressed plane fits its bound, describes every cell, and expands to the
// plane it was made from.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "io/byte_order.h"
#include "level/rlew.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint16_t tag = uint16_t(data[0] | data[1] << 8);
    const std::vector<uint16_t> words = words_from_bytes({data + 2, size - 2});
    static MapPlane plane, again;
    rlew_expand(words, tag, plane);
    static RlewBuffer packed;
    const size_t n = rlew_compress(plane, tag, packed);
    fuzz::check(n <= RLEW_MAX_WORDS, "compressed plane larger than its bound");
    const size_t cells = rlew_expand(std::span<const uint16_t>(packed.data(), n), tag, again);
    fuzz::check(cells == PLANE_CELLS, "compressed plane does not describe every cell");
    fuzz::check(std::memcmp(plane.cells, again.cells, sizeof plane.cells) == 0,
                "round trip changed the plane");
    return 0;
}
