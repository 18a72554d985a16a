// The codes the mouse buttons paint with: per plane the full list of every defined code,
// a pick list of favourites and a view of each list (its page and button selections).
#pragma once
#include <cstdint>

constexpr int PICK_PLANES = 3;  // planes 1 wall, 2 object, 3 info, stored at plane - 1
constexpr int PICK_LIST_SIZE = 20;
constexpr int FULL_LIST_SIZE = 512;
// Positions no pick list reaches: where a fresh pick view keeps its two selections.
constexpr int PICK_UNSET_LEFT = 22, PICK_UNSET_RIGHT = 23;

struct PickEntry {
    int32_t code = 0;
    int32_t picked = 0;  // in the plane's pick list; kept only in the full lists
};

struct PickView {
    int32_t top = 0;     // first position shown
    int32_t bottom = 0;  // last position drawn, inclusive
    int32_t page = 0;    // positions one paging step moves
    int32_t count = 0;   // elements of the list
    int32_t left_set = 0, right_set = 0;
    int32_t left_pos = 0, right_pos = 0;
};

struct PickLists {
    PickEntry full[PICK_PLANES][FULL_LIST_SIZE];
    PickEntry pick[PICK_PLANES][PICK_LIST_SIZE];
    PickView full_view[PICK_PLANES];
    PickView pick_view[PICK_PLANES];
};

// Table size of plane 1..3 (512, 512, 50); 0 for another number.
int full_list_capacity(int plane);

// The six views as they start with `rows` + 1 lines a page: the full lists select their
// second and third positions, the pick lists are empty. The lists themselves are kept.
void reset_pick_views(PickLists& lists, int rows);

// Fills each full list with the codes its definition table defines, in code order, no
// element picked, and stores the counts in the full views.
void build_full_lists(PickLists& lists);

// The first position of `code` in the plane's full list, or -1.
int full_list_position(const PickLists& lists, int plane, int code);
