// One plane of a level: 128 x 128 codes, cell (x, y) at y * 128 + x.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int MAP_SIDE = 128;
constexpr std::size_t PLANE_CELLS = 16384;
constexpr int PLANE_COUNT = 3;  // wall ("Map"), object ("Obj"), info ("LHV")

struct MapPlane {
    uint16_t cells[PLANE_CELLS];
};

// The three planes of one level, held together (on the heap: 96 KB).
struct ThreePlanes {
    MapPlane planes[PLANE_COUNT];
};
