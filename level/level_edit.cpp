#include "level/level_edit.h"

#include <algorithm>
#include <utility>

#include "level/code_kinds.h"

void save_undo(LevelFile& lf)
{
    lf.undo.level = lf.current_level;
    for (int p = 0; p < PLANE_COUNT; ++p) lf.undo.planes[p] = lf.planes[p];
}

int restore_undo(LevelFile& lf)
{
    // Another level's planes must never land under this level's number.
    if (lf.undo.level != lf.current_level) return 0;
    for (int p = 0; p < PLANE_COUNT; ++p) lf.planes[p] = lf.undo.planes[p];
    recount(lf);
    return 1;
}

void copy_level(LevelFile& lf)
{
    for (int p = 0; p < PLANE_COUNT; ++p) lf.clipboard[p] = lf.planes[p];
}

namespace {

// The planes now hold a whole level made on purpose, whatever they held before.
void level_replaced(LevelFile& lf)
{
    lf.loaded = 1;
    mark_modified(lf);
    recount(lf);
}

}  // namespace

void paste_level(LevelFile& lf)
{
    for (int p = 0; p < PLANE_COUNT; ++p) lf.planes[p] = lf.clipboard[p];
    level_replaced(lf);
}

void exchange_level(LevelFile& lf)
{
    for (int p = 0; p < PLANE_COUNT; ++p)
        std::swap_ranges(lf.planes[p].cells, lf.planes[p].cells + PLANE_CELLS, lf.clipboard[p].cells);
    level_replaced(lf);
}

int clear_level_wall_code()
{
    for (int code = 0; code < 512; ++code)
        if (wall_code_kind(code) == 2) return code;
    // No wall defined: the empty code, rather than one outside the tables.
    return 0;
}

void clear_level(LevelFile& lf)
{
    const uint16_t wall = uint16_t(clear_level_wall_code());
    std::fill(lf.planes[0].cells + 4, lf.planes[0].cells + PLANE_CELLS, wall);
    std::fill(lf.planes[1].cells + 4, lf.planes[1].cells + PLANE_CELLS, uint16_t(0));
    std::fill(lf.planes[2].cells, lf.planes[2].cells + PLANE_CELLS, uint16_t(0));
    level_replaced(lf);
}
