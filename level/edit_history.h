// The undo history of one level: steps that can be taken back and done again, each
// keeping only the cells it changed; and the histories of every level of a file together.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/map_plane.h"

struct CellChange {
    uint32_t cell;    // plane * PLANE_CELLS + y * MAP_SIDE + x
    uint16_t before;  // the code the step found
    uint16_t after;   // the code the step wrote
};

// Changes beyond this many make the oldest steps go (about 32 MB of changes), in one
// level's history and in all the levels' histories of a file together.
constexpr std::size_t HISTORY_CHANGE_LIMIT = std::size_t(1) << 22;

struct EditHistory {
    std::vector<CellChange> changes;    // every step's cells, step after step
    std::vector<std::size_t> step_end;  // step i is changes[step_end[i - 1] .. step_end[i])
    std::vector<uint64_t> step_serial;  // when step i was begun, in the order of all histories
    std::size_t done = 0;               // steps 0 .. done - 1 are done; the rest can be redone
    bool open = false;                  // the last done step still takes the cells written
    bool lost = false;  // memory ran out in the step being written: the rest of it is not kept
    std::size_t change_limit = HISTORY_CHANGE_LIMIT;
};

// Ends the step being written; the next recorded change starts a new one.
void close_step(EditHistory& h);

// Records that plane's cell `index` went from `before` to `after`, into the open step, or
// a new one that first drops every step that could have been redone. A write that keeps
// the code is no change and records nothing.
void record_cell(EditHistory& h, int plane, std::size_t index, uint16_t before, uint16_t after);

// Records every cell that differs between the planes `before` and `after` (three each)
// as one step of its own; nothing when they are equal.
void record_planes(EditHistory& h, const MapPlane* before, const MapPlane* after);

// Takes the last done step back in `planes` (three). Returns 1, or 0 when no step is done.
int undo_step(EditHistory& h, MapPlane* planes);
// Does the first undone step again in `planes`. Returns 1, or 0 when none is undone.
int redo_step(EditHistory& h, MapPlane* planes);

int can_undo(const EditHistory& h);

// Forgets every step.
void clear_history(EditHistory& h);

// The bytes the history holds on the heap.
std::size_t history_bytes(const EditHistory& h);

// Puts `current`, the history of the level being left, into kept[left] and takes
// kept[entered] out as the new `current` (kept holds `count` histories, one a level).
// Then, while all of them together hold more than `limit` changes, the oldest done step
// of any level goes (a level's newest step stays). Editing `current` may then grow it
// to `limit` of its own, so all of them never hold more than twice `limit`.
void switch_history(EditHistory& current, EditHistory* kept, std::size_t count, std::size_t left,
                    std::size_t entered, std::size_t limit = HISTORY_CHANGE_LIMIT);
