// Pixel access shared by the kit's drawing modules.
#pragma once
#include <algorithm>

#include "gfx/colour.h"
#include "gfx/frame.h"
#include "gfx/kit_state.h"

namespace gfx::detail {

// The clip box of c in frame coordinates, also kept inside the frame (a sub-context of the
// screen may have been made for a larger mode).
struct Clip {
    int x1, y1, x2, y2;
    bool empty() const { return x1 > x2 || y1 > y2; }
};

// The selected context, without a call.
inline Context* current() {
    KitState& k = kit();
    return k.current ? k.current : &k.screen_context;
}

inline Clip clip_of(const Context* c) {
    return Clip{std::max(c->clip_x1, 0), std::max(c->clip_y1, 0), std::min(c->clip_x2, c->frame->width - 1),
                std::min(c->clip_y2, c->frame->height - 1)};
}

inline void touch(const Context* c) {
    if (c->frame == &kit().screen_frame) ++kit().screen_serial;
}

inline void write(uint8_t& p, int colour) {
    const uint8_t v = static_cast<uint8_t>(colour & 0xff);
    switch (colour & WRITE_MODE_MASK) {
        case WRITE_XOR: p ^= v; break;
        case WRITE_OR: p |= v; break;
        case WRITE_AND: p &= v; break;
        default: p = v; break;
    }
}

// Frame-coordinate span [x1, x2] of row y, already clipped by the caller. The write mode
// is decided once per span, not per pixel.
inline void span(Frame* f, int x1, int x2, int y, int colour) {
    uint8_t* p = f->pixels.data() + static_cast<size_t>(y) * f->width + x1;
    uint8_t* const end = p + (x2 - x1 + 1);
    const uint8_t v = static_cast<uint8_t>(colour & 0xff);
    switch (colour & WRITE_MODE_MASK) {
        case WRITE_XOR:
            for (; p < end; ++p) *p ^= v;
            break;
        case WRITE_OR:
            for (; p < end; ++p) *p |= v;
            break;
        case WRITE_AND:
            for (; p < end; ++p) *p &= v;
            break;
        default: std::fill(p, end, v); break;
    }
}

// Plots context-coordinate (x, y) of c when it lies in the clip box.
inline void put(const Context* c, const Clip& clip, int x, int y, int colour) {
    const int fx = x + c->x_offset, fy = y + c->y_offset;
    if (fx < clip.x1 || fx > clip.x2 || fy < clip.y1 || fy > clip.y2) return;
    write(c->frame->pixels[static_cast<size_t>(fy) * c->frame->width + fx], colour);
}

// Fills the context-coordinate rectangle, corners in any order, clipped.
inline void fill(const Context* c, const Clip& clip, int x1, int y1, int x2, int y2, int colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int fx1 = std::max(x1 + c->x_offset, clip.x1), fx2 = std::min(x2 + c->x_offset, clip.x2);
    const int fy1 = std::max(y1 + c->y_offset, clip.y1), fy2 = std::min(y2 + c->y_offset, clip.y2);
    if (fx1 > fx2 || fy1 > fy2) return;
    Frame* f = c->frame;
    if (fx1 == fx2 && (colour & WRITE_MODE_MASK) == 0) {
        // A vertical line: one store a row rather than a span each.
        const size_t pitch = static_cast<size_t>(f->width);
        uint8_t* p = f->pixels.data() + static_cast<size_t>(fy1) * pitch + fx1;
        const uint8_t v = static_cast<uint8_t>(colour & 0xff);
        for (int y = fy1; y <= fy2; ++y, p += pitch) *p = v;
        return;
    }
    for (int y = fy1; y <= fy2; ++y) span(f, fx1, fx2, y, colour);
}

}  // namespace gfx::detail
