// The desktop clipboard's text through SDL, for the SDL display's operations.
#pragma once
#include <string>

namespace gfx {

// Returns false when SDL refused the text.
bool sdl_put_clipboard(const std::string& text);
// False when the clipboard holds no text (or SDL cannot read it).
bool sdl_get_clipboard(std::string* text);

}  // namespace gfx
