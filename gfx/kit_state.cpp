#include "gfx/kit_state.h"

#include <algorithm>

namespace gfx {

KitState& kit() {
    static KitState state;
    static bool linked = (state.screen_context.frame = &state.screen_frame, true);
    (void)linked;
    return state;
}

void clamp_to_limits(int* x, int* y) {
    KitState& k = kit();
    *x = std::clamp(*x, std::min(k.limit_x1, k.limit_x2), std::max(k.limit_x1, k.limit_x2));
    *y = std::clamp(*y, std::min(k.limit_y1, k.limit_y2), std::max(k.limit_y1, k.limit_y2));
}

}  // namespace gfx
