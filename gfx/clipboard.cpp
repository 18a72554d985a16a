/*
 * Both calls forward to the display in use and return false when its clipboard hook is null.
 */
#include "gfx/clipboard.h"

#include "gfx/display.h"

namespace gfx {

bool put_clipboard_text(const std::string& text) {
    const DisplayOps& d = display();
    return d.put_clipboard && d.put_clipboard(text);
}

bool clipboard_text(std::string* text) {
    const DisplayOps& d = display();
    return d.get_clipboard && d.get_clipboard(text);
}

}  // namespace gfx
