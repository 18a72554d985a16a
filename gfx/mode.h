// Screen modes: the 256-colour graphics modes and the 80 x 25 text mode.
#pragma once
#include <string>

namespace gfx {

constexpr int MODE_TEXT = 1;
constexpr int MODE_GRAPHICS = 9;

// Opens the display chosen by PLANDEX_DISPLAY ("sdl", the default, or "headless").
// Returns 0 when it cannot be opened (the reason is on standard error); the SDL display
// never settles for a driver that shows nothing (no desktop to put a window on), and a
// program that links no window display (gfx/sdl/sdl_display.h) has the headless one only.
int open_display();
// Closes the display (the window goes away). Safe to call twice.
void close_display();

// kind MODE_GRAPHICS with width x height x colours (256 only), or MODE_TEXT.
// Returns 1 when the mode is set, 0 for a mode the kit does not have. A graphics mode
// gives a cleared screen and a fresh mouse; sub-contexts of the old screen must not be used.
int set_mode(int kind, int width = 0, int height = 0, int colours = 256);

// Sets the window's title ("Plandex" until then); nothing without a window. Costs nothing
// when the title is unchanged.
void set_window_title(const std::string& text);
// The title last set ("Plandex" at first).
const std::string& window_title();

}  // namespace gfx
