/*
 * Checks a code against its plane's limit before looking up its kind.
 */
#include "level/level_counts.h"

#include "level/code_kinds.h"

int counted_kind(int plane, uint16_t code) {
    switch (plane) {
        case 1: return code < MAP_CODE_COUNTS ? wall_code_kind(code) : UNCOUNTED_KIND;
        case 2: return code < OBJECT_CODE_COUNTS ? object_code_kind(code) : UNCOUNTED_KIND;
        // Value 32 is already uncounted, though INFO_VALUE_COUNTS is 50.
        case 3: return code < COUNTED_INFO_VALUES ? info_code_kind(code) : UNCOUNTED_KIND;
        default: return UNCOUNTED_KIND;
    }
}
