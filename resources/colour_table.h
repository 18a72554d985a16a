// Palette index to graphics-kit colour number, for every drawing of the editor.
#pragma once
#include <cstdint>

constexpr int COLOUR_TABLE_SIZE = 256;

// Filled by load_palette (palette.h) at start-up; entry i is the kit colour of palette
// index i. Entries the palette did not set are 0.
extern int32_t ColourTable[COLOUR_TABLE_SIZE];
