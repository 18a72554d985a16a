#include "level/level_edit.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "defs/definitions.h"


namespace {


// The planes as they were before a whole-level change, for its undo step. Null when
// memory is short; the change then goes ahead and the history, which could no longer
// take steps back correctly, is dropped.
std::unique_ptr<ThreePlanes> keep_planes(const LevelFile& lf) {
    std::unique_ptr<ThreePlanes> kept(new (std::nothrow) ThreePlanes);
    if (kept) std::copy(lf.planes, lf.planes + PLANE_COUNT, kept->planes);
    return kept;
}

// The planes now hold a whole level made on purpose, whatever they held before.
void level_replaced(LevelFile& lf, const ThreePlanes* before) {
    if (before) record_planes(lf.history, before->planes, lf.planes);
    else clear_history(lf.history);
    lf.loaded = 1;
    mark_modified(lf);
    recount(lf);
}

int step_back_or_forth(LevelFile& lf, bool back) {
    if (!lf.loaded) return 0;
    if (!(back ? undo_step(lf.history, lf.planes) : redo_step(lf.history, lf.planes))) return 0;
    // A step taken back after a save, or on a level entered again, is a change to keep.
    mark_modified(lf);
    recount(lf);
    return 1;
}

}  // namespace

void save_undo(LevelFile& lf) { close_step(lf.history); }

int restore_undo(LevelFile& lf) { return step_back_or_forth(lf, true); }

int restore_redo(LevelFile& lf) { return step_back_or_forth(lf, false); }

void copy_level(LevelFile& lf) {
    for (int p = 0; p < PLANE_COUNT; ++p) lf.clipboard[p] = lf.planes[p];
}

void paste_level(LevelFile& lf) {
    auto before = keep_planes(lf);
    for (int p = 0; p < PLANE_COUNT; ++p) lf.planes[p] = lf.clipboard[p];
    level_replaced(lf, before.get());
}

void put_level(LevelFile& lf, const MapPlane* planes) {
    auto before = keep_planes(lf);
    std::copy(planes, planes + PLANE_COUNT, lf.planes);
    level_replaced(lf, before.get());
}

void exchange_level(LevelFile& lf) {
    auto before = keep_planes(lf);
    for (int p = 0; p < PLANE_COUNT; ++p)
        std::swap_ranges(lf.planes[p].cells, lf.planes[p].cells + PLANE_CELLS, lf.clipboard[p].cells);
    level_replaced(lf, before.get());
}

int clear_level_wall_code() {
    for (int code = 0; code < MAP_DEFINITION_COUNT; ++code)
        if (find_definition(DEF_PLANE_MAP, code)->kind == MAPWALL) return code;
    // No wall defined: the empty code, rather than one outside the tables.
    return 0;
}

void clear_level(LevelFile& lf) {
    auto before = keep_planes(lf);
    const uint16_t wall = uint16_t(clear_level_wall_code());
    std::fill(lf.planes[0].cells + 4, lf.planes[0].cells + PLANE_CELLS, wall);
    std::fill(lf.planes[1].cells + 4, lf.planes[1].cells + PLANE_CELLS, uint16_t(0));
    std::fill(lf.planes[2].cells, lf.planes[2].cells + PLANE_CELLS, uint16_t(0));
    level_replaced(lf, before.get());
}
