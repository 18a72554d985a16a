// The Window menu's " Clipboard ": a window showing the region clipboard's cells as the map
// view draws them, at a cell size that fits, or saying that it is empty.
#pragma once

struct InputState;

// Shows the window until a key or a button press (or a window close request, left pending),
// then puts back what lay beneath.
void show_clipboard_window(InputState& in);
// The cell size the window draws a region of width x height cells at (1..16).
int clipboard_cell_size(int width, int height, int area_width, int area_height);
