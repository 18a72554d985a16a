// The mouse cursors the tools choose from: the first twelve, and the Select tool's.
#pragma once
#include <cstdint>

constexpr int CURSOR_COUNT = 13;
constexpr int SELECT_CURSOR = 12;

// Makes the shapes of cursors 1 to 12 (their colours through `colour_table`, the editor's
// 256-entry palette index to kit colour table, so call it after the palette is loaded),
// takes the kit's default arrow as cursor 0 and sets the remembered number to 0 (the kit's
// own cursor is showing).
void build_cursors(const int32_t* colour_table);
// Installs cursor n (0..12) unless it is the current one; other numbers are ignored.
void select_cursor(int n);
// The number remembered as current.
int selected_cursor();

// A shape's pixel map for cursor n (1..12): 16 rows of 16 characters, '.' transparent and
// '1'..'9', 'a'..'c' the colour numbers 1 to 12; null for other numbers.
const char* const* cursor_pixels(int n);
// Hot spot of cursor n (1..12); false for other numbers.
bool cursor_hot_spot(int n, int* x, int* y);
