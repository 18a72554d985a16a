#include "gfx/kit_state.h"

#include <algorithm>
#include <cstring>

namespace gfx {

// The screen context points into the state, and the text screen starts blank.
KitState::KitState() {
    screen_context.frame = &screen_frame;
    std::memset(text_cells, ' ', sizeof text_cells);
}

void clamp_to_limits(int* x, int* y) {
    KitState& k = kit();
    *x = std::clamp(*x, std::min(k.limit_x1, k.limit_x2), std::max(k.limit_x1, k.limit_x2));
    *y = std::clamp(*y, std::min(k.limit_y1, k.limit_y2), std::max(k.limit_y1, k.limit_y2));
}

}  // namespace gfx
