// Whole slots of the level file: a level moved, copied or exchanged to another slot, or a
// slot emptied. Each change keeps its levels where the level switch keeps changes (a swap
// file and the directory, the level marked modified; an emptied slot marked so), so that
// the recovery journal and the next save take it like any edit, and is one step that can
// be taken back.
#pragma once
#include <memory>
#include <vector>

#include "io/failure.h"
#include "level/level_file.h"

enum class SlotChange {
    Move,      // `from` goes to `to` (a level there is replaced), `from` is emptied
    Copy,      // `from` goes to `to` as well (a level there is replaced)
    Exchange,  // the two slots swap what they hold
    Empty,     // `from` becomes unused, as a slot never used
};

// What one slot was before a change: all that puts it back.
struct SlotBefore {
    int slot = -1;
    LevelHeader header;
    LevelState state;
    std::unique_ptr<ThreePlanes> planes;  // its level, when it held one
    uint32_t loaded = 0;                  // the current slot's planes held a level
};
struct SlotStep {
    std::vector<SlotBefore> slots;
};
// The changes that can be taken back, the last one last; the oldest go beyond SLOT_STEP_LIMIT.
struct SlotHistory {
    std::vector<SlotStep> steps;
};
constexpr std::size_t SLOT_STEP_LIMIT = 64;

// 1 when slot n holds a level: used, or changed and not saved yet.
int slot_has_level(const LevelFile& lf, int n);

// The planes (three) of the level in slot n, wherever they are: the planes in memory for
// the current level, its swap file when modified, else the level file. Returns 0, with the
// reason, for an empty slot or one that cannot be read.
int read_slot_planes(const LevelFile& lf, int n, MapPlane* out, Failure* why = nullptr);

// Carries `change` out (Empty takes `from` alone; the others need a level in `from` and
// another slot `to`) and appends its step to `history`. A slot that receives a level gets
// it in its swap file (of swap_slot) and is marked modified and used; the edit history of
// every slot changed starts empty (kept_history, and for the current level history, whose
// planes are read in afresh; an emptied current slot leaves planes that hold no level). Returns 1, or 0 with the reason and
// nothing changed.
int change_slots(LevelFile& lf, SlotChange change, int from, int to, SlotHistory& history,
                 Failure* why = nullptr);

// Takes the last step of `history` back. Returns 1; 0 when there is none, or, with the
// reason, when a swap file cannot be written (the step is then kept).
int undo_slot_change(LevelFile& lf, SlotHistory& history, Failure* why = nullptr);

// Empties slot n in the image (no swap file is touched): the directory entry of a slot
// never used, the level state cleared and marked emptied; the current slot's planes then
// hold no level. For the recovery of an emptied slot as well.
void clear_slot(LevelFile& lf, int n);
