// What the tests ask of the kit's state that the program never needs to: the largest
// coordinates of the current context, the mode, the cursor and the mouse.
#pragma once
#include "gfx/context.h"
#include "gfx/kit_state.h"

namespace gfx {

inline int max_x() { return current_context()->width - 1; }
inline int max_y() { return current_context()->height - 1; }
inline bool in_text_mode() { return kit().text_mode; }
inline const Cursor* active_cursor() { return &kit().cursor; }
inline bool cursor_visible() { return kit().mouse_on && kit().hide_count == 0; }
inline void mouse_position(int* x, int* y) {
    *x = kit().mouse_x;
    *y = kit().mouse_y;
}

}  // namespace gfx
