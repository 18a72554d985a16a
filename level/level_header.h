// The 64-byte level record: a directory entry of the level file and the header of every
// single-level file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "level/map_plane.h"

constexpr std::size_t LEVEL_HEADER_SIZE = 64;
constexpr std::size_t LEVEL_NAME_SIZE = 24;  // bytes of the name in files

struct LevelHeader {
    uint32_t used = 0;
    uint32_t crc = 0;           // carried over, never interpreted
    uint32_t rlew_tag = 0;      // low 16 bits are the tag
    uint32_t map_specials = 0;  // carried over, never interpreted
    uint32_t plane_offset[PLANE_COUNT] = {};
    uint32_t plane_length[PLANE_COUNT] = {};  // bytes
    // 24 bytes as in the file; the extra byte stays 0 so the name is always terminated.
    char name[LEVEL_NAME_SIZE + 1] = {};
};

// Little-endian record of `h` into out[0..63].
void encode_level_header(const LevelHeader& h, uint8_t* out);
// Reads a record from the first 64 bytes of `bytes`; returns 0 when there are fewer.
int decode_level_header(std::span<const uint8_t> bytes, LevelHeader& h);
