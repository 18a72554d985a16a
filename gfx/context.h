// Drawing contexts: the screen, off-screen bitmaps and clipped sub-contexts.
#pragma once
#include "gfx/frame.h"

namespace gfx {

Context* screen();             // the screen's context (never null, may be 0 x 0)
Context* current_context();    // the selected context (the screen unless set)
void set_context(Context* c);  // null selects the screen

// Width and height of the screen of the current mode.
int screen_width();
int screen_height();

// The widest and tallest off-screen context the kit makes.
constexpr int MAX_CONTEXT_SIDE = 16384;
// An off-screen context of w x h pixels, cleared to 0. Null when w or h is not positive
// or above MAX_CONTEXT_SIDE.
// The caller owns it and frees it with destroy_context.
Context* create_context(int w, int h);
// A sub-context over (x1, y1)-(x2, y2) of parent (null = screen), corners inclusive and
// in any order, clipped to the parent. Never null; it may clip to nothing. Caller owns it.
// It must not outlive its frame (an off-screen parent, or the screen until the next mode).
Context* create_subcontext(int x1, int y1, int x2, int y2, Context* parent);
// Frees a context made above; the screen and null are ignored. Selecting it afterwards is
// an error, so a destroyed current context gives way to the screen.
void destroy_context(Context* c);

}  // namespace gfx
