/*
 * Loads one level in file order of need: the header is read and decoded first, because its
 * offsets, lengths and RLEW tag tell read_plane where each plane lies and how to expand it. The
 * first failing step ends the read.
 */
#include "level/single_level.h"

#include <vector>

#include "io/file_io.h"
#include "level/plane_io.h"

int read_single_level(const std::string& path, LevelHeader& header, MapPlane* out, Failure* why) {
    InputFile in;
    std::vector<uint8_t> bytes;
    if (!open_input(path, in, why)) return 0;
    if (in.size < LEVEL_HEADER_SIZE)
        return failed(why, path, "reading the level header",
                      "the file holds only " + std::to_string(in.size) + " of its " +
                          std::to_string(LEVEL_HEADER_SIZE) + " bytes");
    if (!read_range(in, 0, LEVEL_HEADER_SIZE, bytes, why)) return 0;
    // Decoded into a local, so `header` changes only once all planes are read; `out` may already
    // be partly filled on failure.
    LevelHeader h;
    if (!decode_level_header(bytes, h)) return failed(why, path, "reading the level header", "it is short");
    for (int p = 0; p < PLANE_COUNT; ++p) {
        std::size_t cells = 0;
        std::string reason;
        if (!read_plane(in, h.plane_offset[p], h.plane_length[p], rlew_tag_of(h), out[p], cells, reason))
            return failed(why, path, "reading plane " + std::to_string(p), reason);
    }
    header = h;
    return 1;
}
