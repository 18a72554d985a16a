// Drawing contexts: the screen, off-screen bitmaps and clipped sub-contexts.
#pragma once
#include <cstdint>
#include <vector>

namespace gfx {

// An 8-bit frame of kit colour numbers, row-major.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A view into a frame. x_offset/y_offset place the context's (0, 0) in the frame;
// the clip box is in frame coordinates and already lies inside the frame and inside
// every parent's clip box.
struct Context {
    Frame* frame = nullptr;
    bool owns_frame = false;
    int x_offset = 0, y_offset = 0;
    int width = 0, height = 0;
    int clip_x1 = 0, clip_y1 = 0, clip_x2 = -1, clip_y2 = -1;  // inclusive
};

Context* screen();             // the screen's context (never null, may be 0 x 0)
Context* current_context();    // the selected context (the screen unless set)
void set_context(Context* c);  // null selects the screen

// Width and height of the screen of the current mode.
int screen_width();
int screen_height();
// Largest x and y of the current context.
int max_x();
int max_y();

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
