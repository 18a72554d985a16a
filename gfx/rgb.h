// A colour as red, green and blue, as a palette slot holds it.
#pragma once
#include <cstdint>

namespace gfx {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

}  // namespace gfx
