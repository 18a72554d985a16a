#include "level/level_counts.h"

#include "level/code_kinds.h"
#include "level/level_file.h"

namespace {

// Counters are 16-bit: one at 0 stays there, and one at the top does not wrap.
void step(uint16_t& n, int delta) {
    if (delta < 0 && n > 0) --n;
    if (delta > 0 && n < UINT16_MAX) ++n;
}

void count_in(uint16_t* codes, std::size_t code_count, uint16_t* kinds, std::size_t kind_count,
              int first_kind, uint16_t code, int kind, int delta) {
    if (code >= code_count) return;
    step(codes[code], delta);
    if (kind == UNCOUNTED_KIND || kind < first_kind) return;
    const std::size_t k = std::size_t(kind - first_kind);
    if (k < kind_count) step(kinds[k], delta);
}

}  // namespace

int counted_kind(int plane, uint16_t code) {
    switch (plane) {
        case 1: return code < MAP_CODE_COUNTS ? wall_code_kind(code) : UNCOUNTED_KIND;
        case 2: return code < OBJECT_CODE_COUNTS ? object_code_kind(code) : UNCOUNTED_KIND;
        case 3: return code < COUNTED_INFO_VALUES ? info_code_kind(code) : UNCOUNTED_KIND;
        default: return UNCOUNTED_KIND;
    }
}

void count_code(LevelFile& lf, int plane, uint16_t code, int kind, int delta) {
    switch (plane) {
        case 1:
            count_in(lf.map_counts, MAP_CODE_COUNTS, lf.map_kind_counts, MAP_KIND_COUNTS, FIRST_MAP_KIND,
                     code, kind, delta);
            break;
        case 2:
            count_in(lf.object_counts, OBJECT_CODE_COUNTS, lf.object_kind_counts, OBJECT_KIND_COUNTS,
                     FIRST_OBJECT_KIND, code, kind, delta);
            break;
        case 3:
            count_in(lf.info_counts, COUNTED_INFO_VALUES, lf.info_kind_counts, INFO_KIND_COUNTS,
                     FIRST_INFO_KIND, code, kind, delta);
            break;
        default: break;
    }
}
