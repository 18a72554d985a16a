// The SDL display's input: SDL's events turned into the kit's queue (keys through the key
// table, the pointer into picture pixels), and the waits between them.
#pragma once
#include <SDL.h>

namespace gfx::sdl_detail {

// Takes every event SDL holds into the kit's queue.
void drain();
// Waits up to ms for input, waking early for a present that falls due (and presenting).
void nap(int ms);
// Whether a poll must ask SDL for events now.
bool pump_needed();
// The window's X connection, to wait on without asking SDL; -1 where there is none.
int x_connection(SDL_Window* window);

}  // namespace gfx::sdl_detail
