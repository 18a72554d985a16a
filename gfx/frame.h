// An 8-bit frame of kit colour numbers and the contexts that view into it.
#pragma once
#include <cstdint>
#include <vector>

namespace gfx {

// Row-major.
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

}  // namespace gfx
