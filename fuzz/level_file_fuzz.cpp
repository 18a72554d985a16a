// The level file: header and directory, every used level read and the first few
// switched to, then the whole file saved under a new name and read back with the same
// levels. Asserts: an existing file gives an image; switching to a level succeeds exactly
// when reading it does, with the same planes; a failed save gives a reason and leaves no
// file, temporary or not, and the image's name as it was; a saved file opens, with the
// same used flags and every level read back the same. A switch counts the level's cells
// for the statistics, the greater part of an input's cost: four of them are enough.
#include <cstring>
#include <filesystem>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"

namespace {

bool no_temporaries_left() {
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().rfind(".plandex-", 0) == 0) return false;
    return true;
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_directory();
    game_path = export_path = work_path = "";
    std::filesystem::remove("saved.rtl");
    fuzz::write_input("input.rtl", data, size);

    auto lf = open_level_file("input.rtl");
    fuzz::check(lf != nullptr, "no image for an existing file");
    if (!lf->is_open) return 0;
    static MapPlane planes[LEVEL_COUNT][PLANE_COUNT];
    bool readable[LEVEL_COUNT] = {};
    int switches = 0;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (!lf->directory[n].used) continue;
        readable[n] = load_level_planes(*lf, n, planes[n]) == 1;
        if (++switches > 4) continue;
        const int switched = switch_level(*lf, n, 0);
        fuzz::check(switched == int(readable[n]), "switching disagrees with reading the level");
        if (switched) fuzz::check(fuzz::same_planes(lf->planes, planes[n]), "switching gave other planes");
    }

    Failure why;
    const int saved = save_level_file(*lf, "saved.rtl", &why);
    fuzz::check(no_temporaries_left(), "a save left its temporary file");
    if (!saved) {
        fuzz::check(!why.what.empty(), "a failed save gave no reason");
        fuzz::check(!std::filesystem::exists("saved.rtl"), "a failed save left a file");
        fuzz::check(lf->file_name == "input.rtl", "a failed save changed the image's name");
        return 0;
    }
    auto back = open_level_file("saved.rtl");
    fuzz::check(back && back->is_open, "the saved file cannot be opened");
    static MapPlane again[PLANE_COUNT];
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        fuzz::check(back->directory[n].used == lf->directory[n].used, "a used flag changed");
        if (!readable[n]) continue;
        fuzz::check(load_level_planes(*back, n, again) == 1, "a saved level cannot be read");
        fuzz::check(fuzz::same_planes(again, planes[n]), "a saved level reads back different");
    }
    return 0;
}
