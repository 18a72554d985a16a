// The shapes that show a code on a map cell: symbols, marks, the grid and the cross.
// Everything draws into the kit's current context; the caller selects the map view's or
// the pick window's context first. Colours are ColourTable indexes, looked up when drawn.
#pragma once

constexpr int SYMBOL_COUNT = 66;  // 0..65; the others draw nothing

// Draws symbol `symbol` (taken modulo 256) in the cell at (column, row) counted from the
// first cell shown, cells of `size` pixels. 0, 53..63 and 66..255 draw nothing.
void draw_symbol(int symbol, int column, int row, int color, int color2, int size);

// Draws a definition's mark: a dot up to size 4, else the character `mark` of the drawing
// font, magnified with the cell and ORed onto it.
void draw_mark(int column, int row, int size, int mark, int mark_color);
// Whether every mark drawn at this cell size stays inside its cell's size x size box
// (every other shape does, clipped to the cell): always up to size 4, else when the
// magnified character of the current drawing font fits.
bool marks_stay_inside(int size);

// Grid lines over the cells from (first_column, first_row) to the map's end, the right
// and bottom edges in colour 24.
void draw_grid(int first_column, int first_row, int size, int colour);

// The boxed cross (symbol 13) when boxed is non-zero, else the open cross (symbol 29).
void draw_cross_figure(int boxed, int column, int row, int size, int colour);
