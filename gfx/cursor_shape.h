// A mouse cursor's shape, and the figures the cursor modes draw from the pointer.
#pragma once
#include <cstdint>

namespace gfx {

// w x h pixels (at most 16 x 16), value 0 transparent, value v >= 1 drawn in
// colours[v - 1] (kit colour numbers). The hot spot is the pixel that points.
struct Cursor {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    uint8_t pixels[16 * 16] = {};
    int colours[16] = {};
    int colour_count = 0;
};

constexpr int CURSOR_NORMAL = 0;
constexpr int CURSOR_RUBBER = 1;  // rectangle from (x, y) to the pointer
constexpr int CURSOR_LINE = 2;    // line from (x, y) to the pointer
constexpr int CURSOR_BOX = 3;     // box at offsets (x, y)-(x2, y2) from the pointer

}  // namespace gfx
