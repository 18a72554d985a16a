// Screen shots of the kit's screen.
#pragma once
#include <string>

namespace gfx {

// Writes the screen (the text screen in text mode) to path: ".pgm" as colour numbers
// (8-bit grey levels = kit colour numbers), anything else as a colour PNG through the
// palette. Returns 0 when the file cannot be written.
int write_screenshot(const std::string& path);

}  // namespace gfx
