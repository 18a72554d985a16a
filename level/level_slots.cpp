/*
 * Moves, copies, exchanges and empties whole level slots, and takes such changes back. A change
 * first reads the levels involved into a step, then writes the swap files it needs, and only then
 * alters the directory, level states and current planes. A write that fails therefore leaves the
 * image as it was. Undo follows the same order from the last step in the history: swap files
 * first, then the recorded headers and states, then the step is dropped.
 */
#include "level/level_slots.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/single_level.h"

namespace {

std::unique_ptr<ThreePlanes> new_planes() {
    // Gives null instead of throwing when memory runs out, so each caller must test the result.
    return std::unique_ptr<ThreePlanes>(new (std::nothrow) ThreePlanes);
}

bool valid(int n) { return n >= 0 && n < LEVEL_COUNT; }

// One swap file to write: the level a slot is to hold.
struct SwapWrite {
    // The pointers are borrowed: header and planes must stay alive and unchanged until write_swaps
    // returns.
    int slot;
    const LevelHeader* header;
    const ThreePlanes* planes;
};

// Writes every swap file of `writes`, or none: when one fails, those written before it
// get back what they held (`held`, in the same order; null where the slot's swap file held
// nothing the image counts on).
int write_swaps(const std::vector<SwapWrite>& writes, const std::vector<SwapWrite>& held, Failure* why) {
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const SwapWrite& w = writes[i];
        if (write_level_planes(*w.header, w.planes->planes, work_path + swap_file_name(w.slot), why))
            continue;
        // Only the writes before the failed one are put back. They pass no `why`, so the reason of
        // the first failure is the one the caller sees.
        for (std::size_t k = 0; k < i; ++k)
            if (held[k].planes)
                write_level_planes(*held[k].header, held[k].planes->planes,
                                   work_path + swap_file_name(held[k].slot));
        return 0;
    }
    return 1;
}

// The current level's planes become `planes`, as a switch to it would leave them.
void take_current(LevelFile& lf, const ThreePlanes* planes) {
    if (planes) {
        for (int p = 0; p < PLANE_COUNT; ++p) lf.planes[p] = planes->planes[p];
    } else {
        for (MapPlane& p : lf.planes) std::memset(p.cells, 0, sizeof p.cells);
    }
    // With 0 here, read_slot_planes no longer takes the planes in memory for the slot's level.
    lf.loaded = planes ? 1 : 0;
    clear_history(lf.history);
    recount(lf);
    ++lf.change_count;
}

// Slot n now holds `planes` under `header`, its swap file written.
void put_level(LevelFile& lf, int n, const LevelHeader& header, const ThreePlanes& planes) {
    lf.directory[n] = header;
    // The source may be a level that was changed but never marked used, so the copied header alone
    // could leave the slot looking unused.
    lf.directory[n].used = 1;
    LevelState& st = lf.level_state[n];
    st.modified = 1;
    // Must be the name write_swaps wrote to, because a modified level that is not current is read
    // back through it.
    st.swap_name = swap_file_name(n);
    st.emptied = 0;
    // The steps kept for the slot were of the level that was there.
    clear_history(lf.kept_history[n]);
    if (uint32_t(n) == lf.current_level) take_current(lf, &planes);
}

}  // namespace

int slot_has_level(const LevelFile& lf, int n) {
    if (!valid(n)) return 0;
    return lf.directory[n].used || lf.level_state[n].modified ? 1 : 0;
}

int read_slot_planes(const LevelFile& lf, int n, MapPlane* out, Failure* why) {
    const std::string step = "reading level " + std::to_string(n);
    if (!valid(n)) return failed(why, lf.file_name, step, "there is no such level");
    if (!slot_has_level(lf, n)) return failed(why, lf.file_name, step, "the slot is empty");
    const LevelState& st = lf.level_state[n];
    // Memory comes first, since the current level may hold edits its swap file does not have yet.
    if (uint32_t(n) == lf.current_level && lf.loaded) {
        for (int p = 0; p < PLANE_COUNT; ++p) out[p] = lf.planes[p];
        return 1;
    }
    if (st.modified) {
        if (st.swap_name.empty())
            return failed(why, lf.file_name, step, "its changes were never written to a swap file");
        // Only the planes are wanted from the swap file; its header is read and dropped.
        LevelHeader header;
        return read_single_level(work_path + st.swap_name, header, out, why);
    }
    LevelReadReport report;
    if (load_level_planes(lf, n, out, &report)) return 1;
    return failed(why, level_path(lf.file_name), step, report.error);
}

void clear_slot(LevelFile& lf, int n) {
    if (!valid(n)) return;
    lf.directory[n] = LevelHeader{};
    lf.level_state[n] = LevelState{};
    lf.level_state[n].emptied = 1;
    clear_history(lf.kept_history[n]);
    if (uint32_t(n) == lf.current_level) take_current(lf, nullptr);
    ++lf.change_count;
}

int change_slots(LevelFile& lf, SlotChange change, int from, int to, SlotHistory& history, Failure* why) {
    const bool empty = change == SlotChange::Empty;
    // Empty ignores `to`, so any value may be passed for it.
    if (!valid(from) || (!empty && (!valid(to) || to == from)))
        return failed(why, lf.file_name, "changing level slots", "there is no such pair of slots");
    if (!slot_has_level(lf, from))
        return failed(why, lf.file_name, "changing level " + std::to_string(from), "the slot is empty");
    try {
        SlotStep step;
        std::vector<int> slots;
        // A copy leaves `from` untouched, so only `to` is recorded: moving 3 to 7 records slots 3
        // and 7, copying 3 to 7 records just 7.
        if (change != SlotChange::Copy) slots.push_back(from);
        if (!empty) slots.push_back(to);
        for (int n : slots) {
            SlotBefore b;
            b.slot = n;
            b.header = lf.directory[n];
            b.state = lf.level_state[n];
            b.loaded = uint32_t(n) == lf.current_level ? lf.loaded : 0;
            if (slot_has_level(lf, n)) {
                b.planes = new_planes();
                if (!b.planes) return failed(why, lf.file_name, "changing level slots", ENOMEM);
                if (!read_slot_planes(lf, n, b.planes->planes, why)) return 0;
            }
            step.slots.push_back(std::move(b));
        }
        // The level that leaves `from`: read for the step, or, for a copy, on its own.
        std::unique_ptr<ThreePlanes> copied;
        const ThreePlanes* source = nullptr;
        if (change == SlotChange::Copy) {
            copied = new_planes();
            if (!copied) return failed(why, lf.file_name, "copying level " + std::to_string(from), ENOMEM);
            if (!read_slot_planes(lf, from, copied->planes, why)) return 0;
            source = copied.get();
        } else {
            // For Move, Exchange and Empty `from` was pushed first, and it was checked to hold a
            // level, so these planes exist.
            source = step.slots[0].planes.get();
        }
        // Both headers are copied because put_level and clear_slot overwrite the directory entries
        // they came from.
        const LevelHeader from_header = lf.directory[from];
        const LevelHeader to_header = empty ? LevelHeader{} : lf.directory[to];
        const SlotBefore* target = empty ? nullptr : &step.slots.back();

        // The swap files first: when one cannot be written the image is left as it was.
        std::vector<SwapWrite> writes, held;
        if (!empty) {
            writes.push_back({to, &from_header, source});
            // An unmodified slot is not read from a swap file, so there is nothing to put back for
            // it.
            held.push_back({to, &target->header, target->state.modified ? target->planes.get() : nullptr});
        }
        // Exchanging with an empty slot needs no second file: `from` is simply cleared below.
        if (change == SlotChange::Exchange && target->planes) {
            const SlotBefore& f = step.slots[0];
            writes.push_back({from, &to_header, target->planes.get()});
            held.push_back({from, &f.header, f.state.modified ? f.planes.get() : nullptr});
        }
        if (!write_swaps(writes, held, why)) return 0;

        switch (change) {
            case SlotChange::Move:
                put_level(lf, to, from_header, *source);
                clear_slot(lf, from);
                break;
            case SlotChange::Copy: put_level(lf, to, from_header, *source); break;
            case SlotChange::Exchange:
                put_level(lf, to, from_header, *source);
                if (target->planes) put_level(lf, from, to_header, *target->planes);
                else clear_slot(lf, from);
                break;
            case SlotChange::Empty: clear_slot(lf, from); break;
        }
        ++lf.change_count;
        // Moving the step hands over the planes, so the step must not be read after this.
        history.steps.push_back(std::move(step));
        // The 65th step pushes out the oldest, leaving 64.
        if (history.steps.size() > SLOT_STEP_LIMIT) history.steps.erase(history.steps.begin());
        return 1;
    } catch (const std::bad_alloc&) {
        return failed(why, lf.file_name, "changing level slots", ENOMEM);
    }
}

int undo_slot_change(LevelFile& lf, SlotHistory& history, Failure* why) {
    // `why` is left untouched here, which tells an empty history from a failed write.
    if (history.steps.empty()) return 0;
    try {
        SlotStep& step = history.steps.back();
        // What the slots hold now, for a write that fails half-way.
        std::vector<std::unique_ptr<ThreePlanes>> now;
        std::vector<SwapWrite> writes, held;
        for (const SlotBefore& b : step.slots) {
            // A slot that was empty or unmodified needs no swap file to be restored; its recorded
            // header and state are enough.
            if (!b.planes || !b.state.modified) continue;
            std::unique_ptr<ThreePlanes> current;
            if (lf.level_state[b.slot].modified) {
                current = new_planes();
                if (!current) return failed(why, lf.file_name, "taking the change back", ENOMEM);
                if (!read_slot_planes(lf, b.slot, current->planes, why)) return 0;
            }
            writes.push_back({b.slot, &b.header, b.planes.get()});
            // Points into the live directory, which is valid because the entries are overwritten
            // only after write_swaps.
            held.push_back({b.slot, &lf.directory[b.slot], current.get()});
            // Keeps the planes alive for `held`; moving the owner does not move the planes
            // themselves.
            now.push_back(std::move(current));
        }
        if (!write_swaps(writes, held, why)) return 0;
        for (const SlotBefore& b : step.slots) {
            lf.directory[b.slot] = b.header;
            lf.level_state[b.slot] = b.state;
            // The file was just written under the present swap_slot, which may differ from the one
            // in the recorded name.
            if (b.planes && b.state.modified) lf.level_state[b.slot].swap_name = swap_file_name(b.slot);
            clear_history(lf.kept_history[b.slot]);
            if (uint32_t(b.slot) != lf.current_level) continue;
            take_current(lf, b.planes.get());
            // An unused slot entered for editing had planes of its own, blank.
            lf.loaded = b.planes ? 1 : b.loaded;
        }
        ++lf.change_count;
        // Comes last, since `step` refers to this element and a failure above must keep it.
        history.steps.pop_back();
        return 1;
    } catch (const std::bad_alloc&) {
        return failed(why, lf.file_name, "taking the change back", ENOMEM);
    }
}
