/*
 * Converts a level record between its struct and its 64 file bytes; both functions must keep the
 * same field order, or saved levels would read back wrong.
 */
#include "level/level_header.h"

#include <algorithm>

#include "io/byte_order.h"

void encode_level_header(const LevelHeader& h, uint8_t* out) {
    put_u32(out + 0, h.used);
    put_u32(out + 4, h.crc);
    put_u32(out + 8, h.rlew_tag);
    put_u32(out + 12, h.map_specials);
    for (int p = 0; p < PLANE_COUNT; ++p) {
        // Offsets fill bytes 16 to 27 and lengths 28 to 39, so plane 2 has its pair at 24 and 36.
        put_u32(out + 16 + 4 * p, h.plane_offset[p]);
        put_u32(out + 28 + 4 * p, h.plane_length[p]);
    }
    for (std::size_t i = 0; i < LEVEL_NAME_SIZE; ++i) out[40 + i] = uint8_t(h.name[i]);
}

int decode_level_header(std::span<const uint8_t> bytes, LevelHeader& h) {
    ByteReader r{bytes.first(std::min(bytes.size(), LEVEL_HEADER_SIZE))};
    LevelHeader got;
    got.used = r.u32();
    got.crc = r.u32();
    got.rlew_tag = r.u32();
    got.map_specials = r.u32();
    for (int p = 0; p < PLANE_COUNT; ++p) got.plane_offset[p] = r.u32();
    for (int p = 0; p < PLANE_COUNT; ++p) got.plane_length[p] = r.u32();
    uint8_t name[LEVEL_NAME_SIZE];
    r.take(name, LEVEL_NAME_SIZE);
    // The fields are gathered in a local and copied to h only after this check, so a short record
    // leaves the caller's header untouched.
    if (!r.ok) return 0;
    for (std::size_t i = 0; i < LEVEL_NAME_SIZE; ++i) got.name[i] = char(name[i]);
    got.name[LEVEL_NAME_SIZE] = '\0';
    h = got;
    return 1;
}
