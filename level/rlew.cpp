/*
 * Converts one plane between its cells and a run-length coded stream of 16-bit words. Both
 * directions must be given the same tag, since it alone tells a triple from a plain word.
 */
#include "level/rlew.h"

#include <algorithm>

std::size_t rlew_expand(std::span<const uint16_t> source, uint16_t tag, MapPlane& plane) {
    std::size_t out = 0;
    std::size_t i = 0;
    const std::size_t n = source.size();
    while (i < n) {
        uint16_t w = source[i++];
        if (w != tag) {
            if (out < PLANE_CELLS) plane.cells[out] = w;
            // Counted even past the plane's end, so the caller can see that the stream is too
            // long.
            ++out;
            continue;
        }
        // A triple cut off by the end of the stream has no count or value to give.
        if (n - i < 2) break;
        std::size_t count = source[i];
        uint16_t value = source[i + 1];
        i += 2;
        // Without this test PLANE_CELLS - out would wrap round once out is past the end. At cell
        // 16380 a count of 10 fills 4 cells and out becomes 16390.
        if (out < PLANE_CELLS) {
            std::size_t room = std::min(count, PLANE_CELLS - out);
            std::fill_n(plane.cells + out, room, value);
        }
        out += count;
    }
    if (out < PLANE_CELLS) std::fill(plane.cells + out, plane.cells + PLANE_CELLS, uint16_t(0));
    return out;
}

std::size_t rlew_compress(const MapPlane& plane, uint16_t tag, RlewBuffer& dest) {
    std::size_t out = 0;
    std::size_t i = 0;
    while (i < PLANE_CELLS) {
        uint16_t v = plane.cells[i];
        std::size_t run = 1;
        while (i + run < PLANE_CELLS && run < RLEW_MAX_RUN && plane.cells[i + run] == v) ++run;
        // A triple costs three words, so it pays only from four equal cells on. The tag itself
        // always needs one, even alone, or expanding would take it for the start of a triple. With
        // tags in every other cell that makes 8192 * 3 + 8192 = 32768 words, the size of the
        // buffer.
        if (run >= 4 || v == tag) {
            dest[out++] = tag;
            dest[out++] = uint16_t(run);
            dest[out++] = v;
        } else {
            for (std::size_t k = 0; k < run; ++k) dest[out++] = v;
        }
        i += run;
    }
    return out;
}
