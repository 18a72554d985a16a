/*
 * Passes text to and from the desktop clipboard through SDL, copying SDL's buffer before freeing
 * it and reporting empty text as none.
 */
#include "gfx/sdl/sdl_clipboard.h"

#include <SDL.h>

namespace gfx {

bool sdl_put_clipboard(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

bool sdl_get_clipboard(std::string* text) {
    if (!SDL_HasClipboardText()) return false;
    char* got = SDL_GetClipboardText();
    if (!got) return false;
    *text = got;
    SDL_free(got);
    return !text->empty();
}

}  // namespace gfx
