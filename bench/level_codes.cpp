// For bench/window_cpu.sh: the codes of one plane of one level, as the rows of CSV that a
// Tiled map's layer holds, read with the level store's own code.
// Usage: bench_level_codes FILE LEVEL PLANE   (PLANE 0 walls, 1 objects, 2 info)
// Exit 1, with the reason, when the file or the level cannot be read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "level/level_file.h"
#include "level/paths.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_level_codes FILE LEVEL PLANE\n");
        return 2;
    }
    const int level = std::atoi(argv[2]), plane = std::atoi(argv[3]);
    if (level < 0 || level >= LEVEL_COUNT || plane < 0 || plane >= PLANE_COUNT) {
        std::fprintf(stderr, "bench_level_codes: no level %s or plane %s\n", argv[2], argv[3]);
        return 2;
    }
    game_path = "";
    Failure why;
    std::unique_ptr<LevelFile> lf = open_level_file(argv[1], &why);
    if (!lf || !lf->is_open) {
        std::fprintf(stderr, "bench_level_codes: %s\n", why.what.c_str());
        return 1;
    }
    MapPlane planes[PLANE_COUNT];
    LevelReadReport report;
    if (!load_level_planes(*lf, level, planes, &report)) {
        std::fprintf(stderr, "bench_level_codes: level %d: %s\n", level, report.error.c_str());
        return 1;
    }
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c)
            std::printf("%u%s", unsigned(planes[plane].cells[r * MAP_SIDE + c]),
                        c + 1 < MAP_SIDE   ? ","
                        : r + 1 < MAP_SIDE ? ",\n"
                                           : "\n");
    return 0;
}
