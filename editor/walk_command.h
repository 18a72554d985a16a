// The first-person view of the current level: F8 over the map opens it over the whole map
// area, a modal loop of its own until F8 or Escape closes it; Shift+F8 (or the Window
// menu's " 3-D view ") docks it beside the map, where it follows every change of the level
// while the editor runs on. In either, a click writes a button's code into what it shows.
#pragma once
#include <vector>

#include "shell/key_binding.h"

#include "gfx/key_codes.h"

struct InputState;

// The key that opens and closes the whole-area view.
constexpr int WALK_VIEW_KEY = gfx::KEY_F8;
// The key that docks and undocks the view beside the map.
constexpr int DOCKED_VIEW_KEY = gfx::KEY_SHIFT_F8;

// Opens the view standing in the cell under screen (x, y) and runs it on `in` until it is
// closed (a window close request closes it too, its exit command left pending), then puts
// the map's pixels, the status panel and the mouse back as they were. Returns 0, with one
// beep and nothing drawn, when no level is open or (x, y) is not on the map or the level
// has no open cell; 1 after the view ran.
int run_walk_view(InputState& in, int x, int y);

// Docks the view (standing in the cell under screen (x, y), or in the middle of the map's
// shown part when that is off the map), or undocks it when it is docked. The map keeps the
// left part of its area, its origin and cell size; undocked, the whole area is the map's
// again, drawn as before. Returns 0, with one beep, when there is nothing to dock.
int toggle_docked_view(int x, int y);
// At the editor's end: the docked view's pieces freed, nothing drawn.
void close_docked_view();
// Whether the view is docked now.
bool docked_view_shown();
// Each main-loop pass: a level that changed since the view was drawn (an edit, an undo, a
// level switch, a file opened) is drawn again; a file closed undocks the view.
void docked_view_pass();
// An event with the pointer over the docked view goes to it (its keys, clicks that write,
// the right button's drag that turns). Returns 1 when the view took the event.
int docked_view_event(InputState& in);

// The keys of the view's table.
std::vector<ListedKey> walk_view_key_codes();

// The status panel's location text while the view is open: "12,40 facing NE".
void walk_status_text(int column, int row, const char* direction, char* out, int size);
