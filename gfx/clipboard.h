// The desktop clipboard's text, through the display in use (the headless display keeps it
// in memory, for its event scripts).
#pragma once
#include <string>

namespace gfx {

// Puts text on the desktop clipboard. Returns false when the desktop refused it.
bool put_clipboard_text(const std::string& text);
// The clipboard's text: true and *text, or false (*text untouched) when it holds none.
bool clipboard_text(std::string* text);

}  // namespace gfx
