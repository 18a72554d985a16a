// The display in a window, over SDL: the one part of the kit that links SDL, so that only
// a program that shows windows needs it.
#pragma once

namespace gfx {

// Makes the window display known to open_display (gfx/mode.h), which opens it for
// PLANDEX_DISPLAY=sdl, the default. Call it once before open_display; without it a
// program has the headless display only.
void install_sdl_display();

}  // namespace gfx
