// What the fuzz targets share: a scratch directory to write each input into (so that every
// reader is fuzzed through its own file opener), a headless screen with the demo fonts, and
// the demo definitions. Anything a target finds wrong it reports with abort(), which
// libFuzzer records as a crash with its input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "level/map_plane.h"

namespace fuzz {

// Makes a fresh scratch directory the current one, once per process: under
// PLANDEX_FUZZ_SCRATCH when set, else under /dev/shm when there is one (where flushes to
// disk cost nothing). A crash leaves it behind.
void enter_scratch_directory();

// Writes the input as `name` in the current directory.
void write_input(const char* name, const uint8_t* data, size_t size);

// A 640 x 480 screen with an identity colour table, "pc6x8.fnt" as the text font and
// "draw.fnt" as the drawing font from the demo data set, once per process.
void start_screen();

// The three demo definition files read into the tables.
void read_demo_definitions();

// The demo data set's directory (ending in "/").
std::string data_dir();

// 1 when the three planes of a and b hold the same cells.
bool same_planes(const MapPlane* a, const MapPlane* b);

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

}  // namespace fuzz
