// Level sets made in the tests: random ones, one level at a time, and the first
// difference of two sets for a failure message.
#pragma once
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "leveltext/level_set.h"

namespace fixture {

inline void set_name(LevelSet& set, int n, const char* name) {
    std::memset(set.levels[n].header.name, 0, sizeof set.levels[n].header.name);
    std::strncpy(set.levels[n].header.name, name, LEVEL_NAME_SIZE);
}

// Level n used, every cell of plane p holding `fill[p]`, named `name`.
inline MapPlane* flat_level(LevelSet& set, int n, const char* name, uint16_t wall = 1, uint16_t object = 0,
                            uint16_t info = 0) {
    MapPlane* planes = use_level(set, n);
    const uint16_t fill[PLANE_COUNT] = {wall, object, info};
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (uint16_t& c : planes[p].cells) c = fill[p];
    set.levels[n].header.rlew_tag = NEW_LEVEL_TAG;
    set_name(set, n, name);
    return planes;
}

inline uint16_t& cell(LevelSet& set, int n, int plane, int column, int row) {
    return set.levels[n].planes->planes[plane].cells[row * MAP_SIDE + column];
}

// About `levels` used slots of any content, names of any bytes, any header fields.
inline std::unique_ptr<LevelSet> random_set(unsigned seed, int levels) {
    std::mt19937 rng(seed);
    auto set = std::make_unique<LevelSet>();
    for (uint8_t& b : set->file_header) b = uint8_t(rng());
    for (int k = 0; k < levels; ++k) {
        const int n = int(rng() % LEVEL_COUNT);
        MapPlane* planes = use_level(*set, n);
        LevelHeader& h = set->levels[n].header;
        h.rlew_tag = rng() % 4 ? NEW_LEVEL_TAG : rng();
        h.crc = rng();
        h.map_specials = rng() % 2 ? 0 : rng();
        h.used = rng() % 8 ? 1 : rng() | 1;
        for (std::size_t i = 0; i < LEVEL_NAME_SIZE; ++i)
            h.name[i] = char(rng() % 3 ? 'a' + rng() % 26 : rng());
        // Runs of a few codes, as levels have, and noise.
        for (int p = 0; p < PLANE_COUNT; ++p) {
            uint16_t code = 0;
            for (uint16_t& c : planes[p].cells) {
                if (rng() % 16 == 0) code = uint16_t(rng() % 3 ? rng() % 64 : rng());
                c = code;
            }
        }
    }
    return set;
}

// "" when both sets hold the same file header and the same levels (used flag, crc, tag,
// specials, every name byte, every cell); else the first difference.
inline std::string difference(const LevelSet& a, const LevelSet& b) {
    if (std::memcmp(a.file_header, b.file_header, FILE_HEADER_SIZE) != 0) return "file headers differ";
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const std::string level = "level " + std::to_string(n) + ": ";
        if (level_used(a, n) != level_used(b, n)) return level + "used in only one";
        if (!level_used(a, n)) continue;
        const LevelHeader &x = a.levels[n].header, &y = b.levels[n].header;
        if (x.used != y.used || x.crc != y.crc || x.rlew_tag != y.rlew_tag ||
            x.map_specials != y.map_specials)
            return level + "header fields differ";
        if (std::memcmp(x.name, y.name, LEVEL_NAME_SIZE) != 0) return level + "names differ";
        for (int p = 0; p < PLANE_COUNT; ++p)
            for (std::size_t i = 0; i < PLANE_CELLS; ++i)
                if (a.levels[n].planes->planes[p].cells[i] != b.levels[n].planes->planes[p].cells[i])
                    return level + "plane " + std::to_string(p) + " cell " + std::to_string(i) + " differs";
    }
    return "";
}

}  // namespace fixture
