#include "level/plane_io.h"

#include <new>

#include "io/byte_order.h"
#include "level/rlew.h"

namespace {

// Three words a cell, in bytes.
constexpr uint32_t MAX_PLANE_DATA = 2 * 3 * PLANE_CELLS;

}  // namespace

int read_plane(const InputFile& file, uint32_t offset, uint32_t length, uint16_t tag, MapPlane& plane,
               std::size_t& cells, std::string& error) {
    if (uint64_t(offset) + length > file.size) {
        error = "data at " + std::to_string(offset) + " length " + std::to_string(length) +
                " lies outside the file of " + std::to_string(file.size) + " bytes";
        return 0;
    }
    // A length the file really holds can still be gigabytes. No stream that fills a plane
    // needs more than three words a cell (every cell a run of its own), so a longer one is
    // damage, refused before anything is allocated for it.
    if (length > MAX_PLANE_DATA) {
        error = "data at " + std::to_string(offset) + " length " + std::to_string(length) +
                " is longer than a plane's data can be (" + std::to_string(MAX_PLANE_DATA) + " bytes)";
        return 0;
    }
    try {
        std::vector<uint8_t> bytes;
        if (!read_range(file, offset, length, bytes)) {
            error = "short read at " + std::to_string(offset);
            return 0;
        }
        std::vector<uint16_t> words = words_from_bytes(bytes);
        cells = rlew_expand(words, tag, plane);
    } catch (const std::bad_alloc&) {
        error = "data at " + std::to_string(offset) + " length " + std::to_string(length) +
                " is too large to read";
        return 0;
    }
    return 1;
}

uint32_t append_compressed_plane(std::vector<uint8_t>& out, const MapPlane& plane, uint16_t tag) {
    // 64 KB is a lot for the stack of a nested modal loop; one per thread is enough.
    thread_local RlewBuffer buffer;
    std::size_t words = rlew_compress(plane, tag, buffer);
    append_words(out, std::span<const uint16_t>(buffer.data(), words));
    return uint32_t(2 * words);
}
