// Where the first-person view open now stands, for what starts from there (F9's place).
#pragma once

struct Walker;

// The walker of the view open now (F8's or the docked one), kept by the view; null when
// none is open. The view owns it.
void set_shown_walker(const Walker* w);
const Walker* shown_walker();

// The camera of the open view: its cell and the nearest of "N", "E", "S", "W". Returns 0
// when no view is open.
int walk_camera(int* column, int* row, const char** facing);
