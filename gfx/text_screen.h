// The 80 x 25 character screen of text mode.
#pragma once
#include <string>

namespace gfx {

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;

// Prints on the text screen (scrolling at the bottom) and to standard output.
void text_print(const std::string& s);
// Blocks until the next key press and returns its key code.
int text_read_key();
// Keeps what the screen shows until a key press or a window close request, where a
// person watches the display; returns at once on the headless display.
void wait_until_dismissed();
void text_clear();

}  // namespace gfx
