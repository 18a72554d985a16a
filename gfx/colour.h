// The 256-slot hardware palette and colour allocation.
#pragma once
#include "gfx/rgb.h"

namespace gfx {

// Write-mode flags a colour argument may carry (drawing and text).
constexpr int WRITE_XOR = 0x01000000;
constexpr int WRITE_OR = 0x02000000;
constexpr int WRITE_AND = 0x03000000;
constexpr int WRITE_MODE_MASK = 0x03000000;
// Text only: underline the glyphs drawn with this foreground.
constexpr int TEXT_UNDERLINE = 0x40000000;

// The slot already holding exactly (r, g, b), else the next free slot, else the slot of
// the nearest colour. Never fails.
int alloc_colour(int r, int g, int b);
// Frees every slot (their contents stay until reallocated).
void reset_colours();
// What slot n shows (n is taken modulo 256).
Rgb palette_entry(int n);
// Number of slots currently allocated.
int allocated_colours();

}  // namespace gfx
