// The single-level import (" Import level "), into the current level of a fresh image.
// Asserts: a file that cannot be used changes nothing
// (planes, modified flag, change count, history); one that can replaces the planes with
// exactly what the reader gives, marks the level modified as one undo step, and undo
// brings the old planes back.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "level/edit_history.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_directory();
    game_path = export_path = work_path = "";
    fuzz::write_input("level000.lvl", data, size);
    std::unique_ptr<LevelFile> lf = new_level_file("fuzz.rtl");
    fuzz::check(lf != nullptr, "no image");
    // Level 3 current, with a few walls (set up directly: a switch would count the level's
    // cells once more, the greater part of an input's cost).
    lf->current_level = 3;
    lf->loaded = 1;
    lf->directory[3].used = 1;
    lf->directory[3].rlew_tag = NEW_LEVEL_TAG;
    for (int i = 0; i < 64; ++i) lf->planes[0].cells[i * 131 % PLANE_CELLS] = uint16_t(i);
    lf->level_state[3].modified = 0;
    static MapPlane before[PLANE_COUNT], read[PLANE_COUNT];
    std::memcpy(before, lf->planes, sizeof before);
    const uint32_t changes = lf->change_count;
    const int could_undo = can_undo(lf->history);

    LevelHeader header;
    const int readable = read_single_level("level000.lvl", header, read);
    Failure why;
    const int imported = read_level_file(*lf, "level000.lvl", 1, &why);
    fuzz::check(imported == readable, "the import disagrees with the reader");
    if (!imported) {
        fuzz::check(!why.what.empty(), "a refused import gave no reason");
        fuzz::check(fuzz::same_planes(lf->planes, before), "a refused import changed the planes");
        fuzz::check(lf->level_state[3].modified == 0 && lf->change_count == changes &&
                        can_undo(lf->history) == could_undo,
                    "a refused import changed the level's state");
        return 0;
    }
    fuzz::check(fuzz::same_planes(lf->planes, read), "the import gave other planes than the file holds");
    fuzz::check(lf->level_state[3].modified == 1 && lf->change_count != changes, "an import not marked");
    fuzz::check(restore_undo(*lf) == 1, "an import cannot be taken back");
    fuzz::check(fuzz::same_planes(lf->planes, before), "undo did not bring the old planes back");
    return 0;
}
