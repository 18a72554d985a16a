// F8 over the map: the first-person view of the current level in the map's drawing area,
// a modal loop of its own until F8 or Escape closes it.
#pragma once
#include <vector>

#include "shell/key_binding.h"

#include "gfx/key_codes.h"

struct InputState;

// The key that opens and closes the view.
constexpr int WALK_VIEW_KEY = gfx::KEY_F8;

// Opens the view standing in the cell under screen (x, y) and runs it on `in` until it is
// closed (a window close request closes it too, its exit command left pending), then puts
// the map's pixels, the status panel and the mouse back as they were. Returns 0, with one
// beep and nothing drawn, when no level is open or (x, y) is not on the map or the level
// has no open cell; 1 after the view ran.
int run_walk_view(InputState& in, int x, int y);

// The keys of the view's table.
std::vector<ListedKey> walk_view_key_codes();

// The status panel's location text while the view is open: "12,40 facing NE".
void walk_status_text(int column, int row, const char* direction, char* out, int size);
