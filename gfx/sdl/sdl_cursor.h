// The SDL display's mouse cursor: the kit's shape as the window's own cursor, scaled with
// the picture, or the system's arrow where the kit has no pointer.
#pragma once

namespace gfx::sdl_detail {

// Rebuilds the window's cursor when the kit's shape, its colours, the hiding or the
// picture's scale changed; nothing otherwise. Keeps the old cursor when SDL cannot make one.
void update_cursor();

}  // namespace gfx::sdl_detail
