// The desktop's mouse habits over the map: Ctrl+wheel zooms at the pointer, Shift+wheel
// scrolls sideways, a drag with the middle button pans, and a middle click shows the
// cell's code alone, as Alt+click does (which many window managers keep for themselves).
#pragma once

struct InputState;

// Offered each event over the map, at screen (x, y) on cell (column, row), before the
// tools see it. Returns 1 when it took the event.
int map_mouse_event(const InputState& in, int x, int y, int column, int row);
