/*
 * Keeps the window's mouse cursor in step with the kit's pointer. update_cursor compares a dirty
 * flag and two serials with what it last saw and returns early when nothing changed. Otherwise
 * build_window_cursor describes the cursor it wants, compares that with the one last built and
 * makes a new SDL cursor only if they differ. What was seen and built is kept in the shared
 * display state.
 */
#include "gfx/sdl/sdl_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/kit_state.h"
#include "gfx/sdl/sdl_picture.h"
#include "gfx/sdl/sdl_state.h"

namespace gfx::sdl_detail {

namespace {

bool cursor_hidden() { return graphics_pointer() && kit().hide_count > 0; }

void build_window_cursor() {
    Sdl& s = sdl();
    const KitState& k = kit();
    CursorBuilt want;
    want.kit_shape = graphics_pointer() && k.cursor.width > 0 && k.cursor.height > 0;
    want.hidden = cursor_hidden();
    if (want.kit_shape) {
        want.shape = k.cursor;
        for (int i = 0; i < 16; ++i) want.colours[i] = k.palette[k.cursor.colours[i] & 0xff];
        const double per_pixel = s.pic_w > 0 ? static_cast<double>(s.dest.w) / s.pic_w : 1.0;
        // A picture 640 wide shown across 1280 output pixels, at one output pixel per window unit,
        // gives cells of 2 by 2.
        want.cell = std::clamp(static_cast<int>(std::lround(per_pixel / s.out_per_window)), 1, 8);
    }
    if (want.hidden != s.built.hidden || !s.cursor) {
        SDL_ShowCursor(want.hidden ? SDL_DISABLE : SDL_ENABLE);
        s.must_pump = true;
    }
    const bool same_shape =
        s.cursor && want.kit_shape == s.built.kit_shape &&
        (!want.kit_shape ||
         (want.cell == s.built.cell && std::memcmp(&want.shape, &s.built.shape, sizeof(Cursor)) == 0 &&
          std::memcmp(want.colours, s.built.colours, sizeof(want.colours)) == 0));
    // Recorded before the early return, because hiding or showing alone needs no new cursor.
    s.built.hidden = want.hidden;
    if (same_shape) return;

    SDL_Cursor* made = nullptr;
    if (want.kit_shape) {
        const Cursor& c = want.shape;
        const int w = std::min(c.width, 16), h = std::min(c.height, 16), cell = want.cell;
        SDL_Surface* img =
            SDL_CreateRGBSurfaceWithFormat(0, w * cell, h * cell, 32, SDL_PIXELFORMAT_ARGB8888);
        if (img) {
            SDL_FillRect(img, nullptr, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int v = c.pixels[y * 16 + x];
                    // Values outside the colour range stay transparent from the fill above; value
                    // 1 uses colour 0.
                    if (v < 1 || v > c.colour_count || v > 16) continue;
                    const SDL_Rect r{x * cell, y * cell, cell, cell};
                    SDL_FillRect(img, &r, argb_of(want.colours[v - 1]));
                }
            // The pointer sits in the middle of the hot pixel, which is where it maps back.
            const int hx = std::clamp(c.hot_x, 0, w - 1) * cell + cell / 2;
            const int hy = std::clamp(c.hot_y, 0, h - 1) * cell + cell / 2;
            made = SDL_CreateColorCursor(img, hx, hy);
            SDL_FreeSurface(img);
        }
    } else {
        made = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    s.must_pump = true;
    if (!made) return;  // keep what is there
    // The new cursor is set first, so the old one is out of use when it is freed.
    SDL_SetCursor(made);
    if (s.cursor) SDL_FreeCursor(s.cursor);
    s.cursor = made;
    // Recorded only on success, so a failed build is not mistaken for the current cursor.
    s.built = want;
}

}  // namespace

void update_cursor() {
    Sdl& s = sdl();
    const KitState& k = kit();
    if (!s.cursor_dirty && s.cursor_serial_seen == k.cursor_serial &&
        s.cursor_palette_seen == k.palette_serial)
        return;
    s.cursor_dirty = false;
    s.cursor_serial_seen = k.cursor_serial;
    s.cursor_palette_seen = k.palette_serial;
    build_window_cursor();
}

}  // namespace gfx::sdl_detail
