/*
 * Passes clipboard text to and from the display in use; a display without the hook counts as a
 * failure, and a failed read leaves the caller's string as it was.
 */
#include "gfx/clipboard.h"

#include <utility>

#include "gfx/display.h"

namespace gfx {

bool put_clipboard_text(const std::string& text) {
    const DisplayOps& d = display();
    return d.put_clipboard && d.put_clipboard(text);
}

bool clipboard_text(std::string* text, bool* too_large) {
    if (too_large) *too_large = false;
    const DisplayOps& d = display();
    std::string got;
    if (!d.get_clipboard || !d.get_clipboard(&got)) return false;
    if (got.size() > CLIPBOARD_TEXT_LIMIT) {
        if (too_large) *too_large = true;
        return false;
    }
    *text = std::move(got);
    return true;
}

}  // namespace gfx
