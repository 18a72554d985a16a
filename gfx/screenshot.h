// Screen shots of the kit's screen.
#pragma once
#include <string>

namespace gfx {

// Writes the screen to path: ".pgm" as colour numbers (8-bit grey levels = kit colour
// numbers), anything else as a colour PNG through the palette. In text mode the text
// screen is written, 640 x 400, colour 7 on 0. Returns 0 when the file cannot be written.
int write_screenshot(const std::string& path);

}  // namespace gfx
