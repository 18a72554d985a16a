// The SDL display's picture: the kit's frame or text screen in the window's texture, the
// cursor mode's figure composed over it, and when it is presented.
#pragma once
#include <cstdint>

#include "gfx/rgb.h"

namespace gfx::sdl_detail {

// The window's pixel format of a palette colour.
inline uint32_t argb_of(const Rgb& c) {
    return 0xff000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// Makes the texture the picture's size (after a change of mode) and places it anew.
void fit_texture();
// Presents now, uploading only the rows that changed.
void present_now();
// Milliseconds until a changed picture may be presented (0: now); -1 when nothing changed.
int present_due_in();
void present_if_due();

}  // namespace gfx::sdl_detail
