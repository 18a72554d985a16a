// The single-level file reader (exported levels and swap files). Asserts: a refused file
// gives a reason; one read gives planes that survive the codec's round trip through an
// export, written and read back the same.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_directory();
    game_path = export_path = work_path = "";
    fuzz::write_input("level000.lvl", data, size);
    static MapPlane planes[PLANE_COUNT], again[PLANE_COUNT];
    LevelHeader header;
    Failure why;
    if (!read_single_level("level000.lvl", header, planes, &why)) {
        fuzz::check(!why.what.empty(), "a refused file gave no reason");
        return 0;
    }
    static std::unique_ptr<LevelFile> lf;
    if (!lf) lf = new_level_file("fuzz.rtl");
    lf->directory[0] = header;
    for (int p = 0; p < PLANE_COUNT; ++p) lf->planes[p] = planes[p];
    lf->current_level = 0;
    lf->loaded = 1;
    fuzz::check(write_level_file(*lf, "again.lvl", 1, &why) == 1, "a level read cannot be written");
    LevelHeader back;
    fuzz::check(read_single_level("again.lvl", back, again, &why) == 1, "a level written cannot be read");
    for (int p = 0; p < PLANE_COUNT; ++p)
        fuzz::check(std::memcmp(planes[p].cells, again[p].cells, sizeof planes[p].cells) == 0,
                    "a level reads back different");
    fuzz::check(std::memcmp(back.name, header.name, sizeof header.name) == 0, "the level's name changed");
    return 0;
}
