// The desktop clipboard's text, through the display in use (the headless display keeps it
// in memory, for its event scripts).
#pragma once
#include <cstddef>
#include <string>

namespace gfx {

// Puts text on the desktop clipboard. Returns false when the desktop refused it.
bool put_clipboard_text(const std::string& text);
// Clipboard text longer than this is not taken: no text of ours comes near it.
constexpr std::size_t CLIPBOARD_TEXT_LIMIT = std::size_t(8) << 20;

// The clipboard's text: true and *text, or false (*text untouched) when it holds none or
// more than CLIPBOARD_TEXT_LIMIT bytes; *too_large, when given, tells the second.
bool clipboard_text(std::string* text, bool* too_large = nullptr);

}  // namespace gfx
