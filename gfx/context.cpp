/*
 * Makes, selects and frees drawing contexts, each an offset and a clip box over a frame of pixels.
 * An off-screen context owns its frame, while a sub-context borrows its parent's, which decides
 * what destroying it frees. The selection lives in the kit state.
 */
#include "gfx/context.h"

#include <algorithm>

#include "gfx/draw_internal.h"
#include "gfx/kit_state.h"

namespace gfx {

Context* screen() { return &kit().screen_context; }

Context* current_context() { return detail::current(); }

void set_context(Context* c) { kit().current = c ? c : &kit().screen_context; }

int screen_width() { return kit().screen_frame.width; }
int screen_height() { return kit().screen_frame.height; }

Context* create_context(int w, int h) {
    if (w <= 0 || h <= 0 || w > MAX_CONTEXT_SIDE || h > MAX_CONTEXT_SIDE) return nullptr;
    auto* frame = new Frame;
    frame->width = w;
    frame->height = h;
    frame->pixels.assign(static_cast<size_t>(w) * h, 0);
    auto* c = new Context;
    c->frame = frame;
    c->owns_frame = true;
    c->width = w;
    c->height = h;
    c->clip_x1 = 0;
    c->clip_y1 = 0;
    c->clip_x2 = w - 1;
    c->clip_y2 = h - 1;
    return c;
}

Context* create_subcontext(int x1, int y1, int x2, int y2, Context* parent) {
    if (!parent) parent = screen();
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    auto* c = new Context;
    c->frame = parent->frame;
    c->x_offset = parent->x_offset + x1;
    c->y_offset = parent->y_offset + y1;
    c->width = x2 - x1 + 1;
    c->height = y2 - y1 + 1;
    // Clip boxes are in frame coordinates, so they intersect directly: x1 = 10 in a parent at
    // offset 100 gives a left edge of 110, or the parent's if further right.
    c->clip_x1 = std::max(parent->clip_x1, c->x_offset);
    c->clip_y1 = std::max(parent->clip_y1, c->y_offset);
    c->clip_x2 = std::min(parent->clip_x2, c->x_offset + c->width - 1);
    c->clip_y2 = std::min(parent->clip_y2, c->y_offset + c->height - 1);
    return c;
}

void destroy_context(Context* c) {
    if (!c || c == screen()) return;
    // A null selection reads as the screen, so no freed context stays selected.
    if (kit().current == c) kit().current = nullptr;
    if (c->owns_frame) delete c->frame;
    delete c;
}

}  // namespace gfx
