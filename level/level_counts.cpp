/*
 * Finds the kind a cell's code is counted under, looking up the definitions only for codes within
 * the plane's counted range.
 */
#include "level/level_counts.h"

#include "defs/definitions.h"

namespace {

// The kind the definitions give the code, which lies inside the plane's table.
int kind_of(int def_plane, uint16_t code) { return find_definition(def_plane, code)->kind; }

}  // namespace

// kind_of uses the found definition without a test, so these limits must stay inside the
// definition tables.
static_assert(MAP_CODE_COUNTS <= MAP_DEFINITION_COUNT && OBJECT_CODE_COUNTS <= OBJECT_DEFINITION_COUNT &&
                  COUNTED_INFO_VALUES <= INFO_DEFINITION_COUNT,
              "every counted code has a definition");

// Planes count from 1 here, but from 0 in LevelFile::planes. Info code 31 is looked up; 32 gives
// UNCOUNTED_KIND.
int counted_kind(int plane, uint16_t code) {
    switch (plane) {
        case 1: return code < MAP_CODE_COUNTS ? kind_of(DEF_PLANE_MAP, code) : UNCOUNTED_KIND;
        case 2: return code < OBJECT_CODE_COUNTS ? kind_of(DEF_PLANE_OBJECT, code) : UNCOUNTED_KIND;
        case 3: return code < COUNTED_INFO_VALUES ? kind_of(DEF_PLANE_INFO, code) : UNCOUNTED_KIND;
        default: return UNCOUNTED_KIND;
    }
}
