/*
 * Builds the full lists from the definition tables and sets up the views that page through them.
 * reset_pick_views only provides starting values, so build_full_lists must come after it to
 * replace the full views' counts with the real ones.
 */
#include "pick/pick_lists.h"

#include "defs/definitions.h"

namespace {

// The kind of a code nobody defined, per plane.
constexpr uint16_t unused_kind[PICK_PLANES] = {MAPUNUSED, OBJUNUSED, LHVUNUSED};

}  // namespace

int full_list_capacity(int plane) {
    if (plane < 1 || plane > PICK_PLANES) return 0;
    return definition_count(plane - 1);
}

void reset_pick_views(PickLists& lists, int rows) {
    for (int i = 0; i < PICK_PLANES; ++i) {
        PickView& f = lists.full_view[i];
        f = PickView{};
        f.bottom = f.page = rows;
        // The table size stands in as the count until build_full_lists stores the number of
        // defined codes.
        f.count = full_list_capacity(i + 1);
        f.left_set = f.right_set = 1;
        f.left_pos = 1;
        f.right_pos = 2;
        PickView& p = lists.pick_view[i];
        p = PickView{};
        p.left_pos = PICK_UNSET_LEFT;
        p.right_pos = PICK_UNSET_RIGHT;
    }
}

void build_full_lists(PickLists& lists) {
    for (int i = 0; i < PICK_PLANES; ++i) {
        const int n = full_list_capacity(i + 1);
        int count = 0;
        for (int code = 0; code < n; ++code) {
            const DefinitionEntry* d = find_definition(i, code);
            // Skipped codes leave no gap: if only 0, 1 and 3 are defined, code 3 lies at position
            // 2.
            if (!d || d->kind == unused_kind[i]) continue;
            lists.full[i][count++] = PickEntry{code, 0};
        }
        for (int k = count; k < FULL_LIST_SIZE; ++k) lists.full[i][k] = PickEntry{};
        lists.full_view[i].count = count;
    }
}

int full_list_position(const PickLists& lists, int plane, int code) {
    if (plane < 1 || plane > PICK_PLANES) return -1;
    const int n = lists.full_view[plane - 1].count;
    // Stopping at the count matters, as the cleared entries behind it hold code 0 and would match
    // it.
    for (int p = 0; p < n && p < FULL_LIST_SIZE; ++p)
        if (lists.full[plane - 1][p].code == code) return p;
    return -1;
}
