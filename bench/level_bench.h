// Shared pieces of the level store benchmarks: a level that looks like a real one, a
// scratch directory, and timing an operation against plain copying of the same bytes.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"

#include "level/map_plane.h"

// Rooms of floor inside walls, doors, a sprinkle of objects and info values.
inline void fill_level_like(MapPlane* planes, unsigned seed) {
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
        planes[0].cells[i] = 1;
        planes[1].cells[i] = 0;
        planes[2].cells[i] = 0;
    }
    for (int room = 0; room < 40; ++room) {
        int x0 = int(rng() % 110), y0 = int(rng() % 110);
        int w = 4 + int(rng() % 14), h = 4 + int(rng() % 14);
        uint16_t floor = uint16_t(40 + rng() % 8);
        for (int y = y0; y < y0 + h && y < MAP_SIDE; ++y)
            for (int x = x0; x < x0 + w && x < MAP_SIDE; ++x) planes[0].cells[y * MAP_SIDE + x] = floor;
        planes[0].cells[y0 * MAP_SIDE + x0 + w / 2] = 30;  // a door
    }
    for (int k = 0; k < 300; ++k) {
        std::size_t at = rng() % PLANE_CELLS;
        planes[1].cells[at] = uint16_t(100 + rng() % 200);
        if (k % 3 == 0) planes[2].cells[at] = uint16_t(rng() % 32);
    }
}

// A fresh directory made current for the benchmark program.
inline std::string enter_scratch_dir() {
    std::string templ = (std::filesystem::temp_directory_path() / "plandex-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    std::filesystem::current_path(templ);
    // Removed when the program ends, so runs leave nothing behind.
    static struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    cleanup.dir = templ;
    return templ;
}

// Times `op` against `copy`, the plain copying of the same bytes, alternating the two
// (bench_ratio.h): "ratio" is how many times longer `op` takes, as a median.
template <class Op, class Copy>
void time_against_copy(benchmark::State& state, Op op, Copy copy) {
    time_ratio(state, op, copy);
}
