/*
 * Keeps a palette and its in-use flags in the shared kit state. Resetting clears only the flags,
 * so later allocations fill the slots from 0 again.
 */
#include "gfx/colour.h"

#include <climits>

#include "gfx/kit_state.h"

namespace gfx {

int alloc_colour(int r, int g, int b) {
    KitState& k = kit();
    // Components keep their low eight bits: 256 becomes 0, not 255.
    const uint8_t cr = static_cast<uint8_t>(r), cg = static_cast<uint8_t>(g), cb = static_cast<uint8_t>(b);
    for (int i = 0; i < 256; ++i) {
        const Rgb& p = k.palette[i];
        if (k.slot_used[i] && p.r == cr && p.g == cg && p.b == cb) return i;
    }
    for (int i = 0; i < 256; ++i) {
        if (!k.slot_used[i]) {
            k.slot_used[i] = true;
            k.palette[i] = Rgb{cr, cg, cb};
            ++k.palette_serial;
            return i;
        }
    }
    // Every slot is in use by now. The least squared distance wins, a difference of (3, 4, 0)
    // counting 25, and a tie keeps the lowest slot.
    int best = 0;
    long best_distance = LONG_MAX;
    for (int i = 0; i < 256; ++i) {
        const Rgb& p = k.palette[i];
        const long dr = p.r - cr, dg = p.g - cg, db = p.b - cb;
        const long d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

void reset_colours() {
    for (bool& used : kit().slot_used) used = false;
}

Rgb palette_entry(int n) { return kit().palette[n & 0xff]; }

int allocated_colours() {
    int n = 0;
    for (bool used : kit().slot_used) n += used;
    return n;
}

}  // namespace gfx
