#include "level/edit_history.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Orders the steps of every history of the run, so that the oldest of several levels'
// can be found.
uint64_t next_serial = 0;

std::size_t step_begin(const EditHistory& h, std::size_t step) {
    return step == 0 ? 0 : h.step_end[step - 1];
}

// Drops the steps that could have been redone and starts an empty one.
void start_step(EditHistory& h) {
    h.changes.resize(step_begin(h, h.done));
    h.step_end.resize(h.done);
    h.step_serial.resize(h.done);
    h.step_end.push_back(h.changes.size());
    h.step_serial.push_back(next_serial++);
    ++h.done;
    h.open = true;
}

// Forgets the `drop` oldest steps, all of them done ones.
void drop_steps(EditHistory& h, std::size_t drop) {
    const std::size_t cut = h.step_end[drop - 1];
    h.changes.erase(h.changes.begin(), h.changes.begin() + std::ptrdiff_t(cut));
    h.step_end.erase(h.step_end.begin(), h.step_end.begin() + std::ptrdiff_t(drop));
    h.step_serial.erase(h.step_serial.begin(), h.step_serial.begin() + std::ptrdiff_t(drop));
    for (std::size_t& end : h.step_end) end -= cut;
    h.done -= drop;
}

// Keeps the history within its limit by forgetting the oldest steps; the newest step
// always stays, however large, so the last change can be taken back.
void trim(EditHistory& h) {
    if (h.changes.size() <= h.change_limit || h.done < 2) return;
    std::size_t drop = 1;
    while (drop + 1 < h.done && h.changes.size() - h.step_end[drop - 1] > h.change_limit) ++drop;
    drop_steps(h, drop);
}

}  // namespace

void close_step(EditHistory& h) {
    if (h.open) trim(h);
    h.open = false;
    h.lost = false;
}

void record_cell(EditHistory& h, int plane, std::size_t index, uint16_t before, uint16_t after) {
    if (before == after || plane < 0 || plane >= PLANE_COUNT || index >= PLANE_CELLS || h.lost) return;
    try {
        if (!h.open) start_step(h);
        h.changes.push_back({uint32_t(std::size_t(plane) * PLANE_CELLS + index), before, after});
        h.step_end.back() = h.changes.size();
    } catch (const std::bad_alloc&) {
        // A history that misses a change would take others back wrongly: it goes whole,
        // and the rest of this step is not kept either, or an undo would take back only
        // the part of a press or a fill after the failure.
        clear_history(h);
        h.lost = true;
    }
}

void record_planes(EditHistory& h, const MapPlane* before, const MapPlane* after) {
    close_step(h);
    for (int p = 0; p < PLANE_COUNT; ++p)
        for (std::size_t i = 0; i < PLANE_CELLS; ++i)
            record_cell(h, p, i, before[p].cells[i], after[p].cells[i]);
    close_step(h);
}

int undo_step(EditHistory& h, MapPlane* planes) {
    close_step(h);
    if (h.done == 0) return 0;
    const std::size_t step = h.done - 1;
    // Backwards, so a cell written twice in one step ends as the step found it.
    for (std::size_t i = h.step_end[step]; i > step_begin(h, step); --i) {
        const CellChange& c = h.changes[i - 1];
        planes[c.cell / PLANE_CELLS].cells[c.cell % PLANE_CELLS] = c.before;
    }
    h.done = step;
    return 1;
}

int redo_step(EditHistory& h, MapPlane* planes) {
    close_step(h);
    if (h.done >= h.step_end.size()) return 0;
    const std::size_t step = h.done;
    for (std::size_t i = step_begin(h, step); i < h.step_end[step]; ++i) {
        const CellChange& c = h.changes[i];
        planes[c.cell / PLANE_CELLS].cells[c.cell % PLANE_CELLS] = c.after;
    }
    h.done = step + 1;
    return 1;
}

int can_undo(const EditHistory& h) { return h.done > 0 ? 1 : 0; }

void clear_history(EditHistory& h) {
    const std::size_t limit = h.change_limit;
    h = EditHistory{};
    h.change_limit = limit;
}

std::size_t history_bytes(const EditHistory& h) {
    return h.changes.capacity() * sizeof(CellChange) + h.step_end.capacity() * sizeof(std::size_t);
}

void switch_history(EditHistory& current, EditHistory* kept, std::size_t count, std::size_t left,
                    std::size_t entered, std::size_t limit) {
    close_step(current);
    if (left < count) {
        kept[left] = std::move(current);
        // A kept history grows no more: what it reserved for growth goes back.
        kept[left].changes.shrink_to_fit();
        kept[left].step_end.shrink_to_fit();
        kept[left].step_serial.shrink_to_fit();
    }
    current = EditHistory{};
    if (entered < count) current = std::exchange(kept[entered], EditHistory{});
    std::size_t total = current.changes.size();
    for (std::size_t i = 0; i < count; ++i) total += kept[i].changes.size();
    while (total > limit) {
        // The oldest first step, done, of a history that keeps another step besides.
        EditHistory* oldest = nullptr;
        const auto consider = [&](EditHistory& h) {
            if (h.done >= 1 && h.step_end.size() >= 2 &&
                (!oldest || h.step_serial[0] < oldest->step_serial[0]))
                oldest = &h;
        };
        consider(current);
        for (std::size_t i = 0; i < count; ++i) consider(kept[i]);
        if (!oldest) break;
        const std::size_t before = oldest->changes.size();
        drop_steps(*oldest, 1);
        total -= before - oldest->changes.size();
    }
    for (std::size_t i = 0; i < count; ++i) kept[i].change_limit = limit;
    current.change_limit = limit;
}
