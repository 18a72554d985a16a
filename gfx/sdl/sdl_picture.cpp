#include "gfx/sdl/sdl_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/colour.h"
#include "gfx/kit_state.h"
#include "gfx/line_walk.h"
#include "gfx/sdl/sdl_state.h"
#include "gfx/sdl/sdl_window.h"
#include "gfx/text_render.h"

namespace gfx::sdl_detail {

namespace {

constexpr int TEXT_INK = 0xaaaaaa;

void update_lut() {
    Sdl& s = sdl();
    const KitState& k = kit();
    if (s.lut_serial == k.palette_serial) return;
    for (int i = 0; i < 256; ++i) s.lut[i] = argb_of(k.palette[i]);
    s.lut_serial = k.palette_serial;
}

// The cursor mode's figure over the picture (never into the frame). An XOR colour flips
// the colour numbers under it, as drawing with it would; others are drawn as they are.
struct Overlay {
    const uint8_t* frame;
    uint32_t* out;
    int w, h;
    bool xor_mode;
    uint8_t colour;
    uint32_t plain;
    int* y_lo;  // widened to the rows plotted
    int* y_hi;

    void plot(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const size_t i = static_cast<size_t>(y) * w + x;
        out[i] = xor_mode ? sdl().lut[frame[i] ^ colour] : plain;
        *y_lo = std::min(*y_lo, y);
        *y_hi = std::max(*y_hi, y);
    }
    void hline(int x1, int x2, int y) const {
        if (x1 > x2) std::swap(x1, x2);
        for (int x = std::max(x1, 0); x <= std::min(x2, w - 1); ++x) plot(x, y);
    }
    void vline(int x, int y1, int y2) const {
        if (y1 > y2) std::swap(y1, y2);
        for (int y = std::max(y1, 0); y <= std::min(y2, h - 1); ++y) plot(x, y);
    }
    void box(int x1, int y1, int x2, int y2) const {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        hline(x1, x2, y1);
        if (y2 != y1) hline(x1, x2, y2);
        if (y2 - y1 > 1) {
            vline(x1, y1 + 1, y2 - 1);
            if (x2 != x1) vline(x2, y1 + 1, y2 - 1);
        }
    }
    void line(int x1, int y1, int x2, int y2) const {
        walk_line(x1, y1, x2, y2, [this](int x, int y) { plot(x, y); });
    }
};

bool overlay_wanted() {
    const KitState& k = kit();
    return graphics_pointer() && k.hide_count == 0 && k.cursor_mode != CURSOR_NORMAL;
}

// Draws the figure over argb; *y1..*y2 become the rows it covers (empty: y1 > y2).
void compose_overlay(int* y1, int* y2) {
    Sdl& s = sdl();
    const KitState& k = kit();
    *y1 = s.pic_h;
    *y2 = -1;
    if (!overlay_wanted()) return;
    const int mode = k.cursor_mode & 0xff;
    const Overlay o{k.screen_frame.pixels.data(),
                    s.argb.data(),
                    s.pic_w,
                    s.pic_h,
                    (k.cursor_mode_colour & WRITE_MODE_MASK) == WRITE_XOR,
                    static_cast<uint8_t>(k.cursor_mode_colour & 0xff),
                    s.lut[k.cursor_mode_colour & 0xff],
                    y1,
                    y2};
    // Far-off corners are pulled in, so a wild offset neither overflows nor makes the
    // line walk for ever; on-screen figures are unchanged.
    const auto near = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -32768, 32767)); };
    const int64_t mx = k.mouse_x, my = k.mouse_y;
    if (mode == CURSOR_RUBBER) {
        o.box(near(k.cursor_mode_x), near(k.cursor_mode_y), near(mx), near(my));
    } else if (mode == CURSOR_LINE) {
        o.line(near(k.cursor_mode_x), near(k.cursor_mode_y), near(mx), near(my));
    } else if (mode == CURSOR_BOX) {
        o.box(near(mx + k.cursor_mode_x), near(my + k.cursor_mode_y), near(mx + k.cursor_mode_x2),
              near(my + k.cursor_mode_y2));
    }
}

Shown current_state() {
    const KitState& k = kit();
    Shown now;
    now.valid = true;
    now.text_mode = k.text_mode;
    now.screen = k.screen_serial;
    now.palette = k.palette_serial;
    now.text = k.text_serial;
    now.text_row = k.text_row;
    now.text_column = k.text_column;
    if (overlay_wanted()) {
        now.mode = k.cursor_mode;
        now.mx = k.mouse_x;
        now.my = k.mouse_y;
        now.x = k.cursor_mode_x;
        now.y = k.cursor_mode_y;
        now.x2 = k.cursor_mode_x2;
        now.y2 = k.cursor_mode_y2;
        now.colour = k.cursor_mode_colour;
    }
    return now;
}

bool same(const Shown& a, const Shown& b) {
    if (!a.valid || !b.valid || a.text_mode != b.text_mode) return false;
    if (a.text_mode) return a.text == b.text && a.text_row == b.text_row && a.text_column == b.text_column;
    return a.screen == b.screen && a.palette == b.palette && a.mode == b.mode && a.mx == b.mx &&
           a.my == b.my && a.x == b.x && a.y == b.y && a.x2 == b.x2 && a.y2 == b.y2 && a.colour == b.colour;
}

// Puts into argb, and from there into the texture, only the rows whose colour numbers
// changed since the texture was last updated, plus the rows the cursor mode's figure
// covered then or covers now: converting and uploading the whole picture is most of what
// a present costs when the editor changes a few cells.
void update_texture() {
    Sdl& s = sdl();
    const KitState& k = kit();
    const int w = s.pic_w, h = s.pic_h;
    const size_t n = static_cast<size_t>(w) * h;
    const uint8_t* src = nullptr;
    const uint32_t* lut = nullptr;
    if (k.text_mode) {
        s.text_pixels.resize(static_cast<size_t>(TEXT_PIXEL_WIDTH) * TEXT_PIXEL_HEIGHT);
        render_text_cells(k.text_cells, k.text_column, k.text_row, s.text_pixels.data(), TEXT_PIXEL_WIDTH, 1,
                          0);
        if (s.text_pixels.size() >= n) src = s.text_pixels.data();
        if (!s.text_lut[1])
            for (int i = 0; i < 256; ++i) s.text_lut[i] = 0xff000000u | ((i & 1) ? TEXT_INK : 0);
        lut = s.text_lut;
    } else {
        update_lut();
        if (k.screen_frame.pixels.size() >= n) src = k.screen_frame.pixels.data();
        lut = s.lut;
    }
    if (!src) {  // a frame out of step with its size shows black, never garbage
        std::fill(s.argb.begin(), s.argb.end(), 0xff000000u);
        SDL_UpdateTexture(s.texture, nullptr, s.argb.data(), w * 4);
        s.texture_valid = false;
        return;
    }
    const bool all = !s.texture_valid || s.texture_text != k.text_mode ||
                     (!k.text_mode && s.texture_palette != k.palette_serial) || s.texture_index.size() != n;
    if (s.texture_index.size() != n) s.texture_index.assign(n, 0);
    s.row_dirty.assign(static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const size_t at = static_cast<size_t>(y) * w;
        const bool under_figure = y >= s.overlay_y1 && y <= s.overlay_y2;
        if (!all && !under_figure && std::memcmp(src + at, s.texture_index.data() + at, w) == 0) continue;
        std::memcpy(s.texture_index.data() + at, src + at, w);
        uint32_t* out = s.argb.data() + at;
        for (int x = 0; x < w; ++x) out[x] = lut[src[at + x]];
        s.row_dirty[y] = 1;
    }
    // Rows the figure newly covers were clean frame rows, so drawing over them is right.
    compose_overlay(&s.overlay_y1, &s.overlay_y2);
    for (int y = std::max(s.overlay_y1, 0); y <= std::min(s.overlay_y2, h - 1); ++y) s.row_dirty[y] = 1;
    for (int y = 0; y < h;) {
        if (!s.row_dirty[y]) {
            ++y;
            continue;
        }
        int end = y;
        while (end < h && s.row_dirty[end]) ++end;
        const SDL_Rect r{0, y, w, end - y};
        SDL_UpdateTexture(s.texture, &r, s.argb.data() + static_cast<size_t>(y) * w, w * 4);
        y = end;
    }
    s.texture_valid = true;
    s.texture_text = k.text_mode;
    s.texture_palette = k.palette_serial;
}

bool picture_changed() {
    const Sdl& s = sdl();
    if (s.view_dirty) return true;
    int w, h;
    picture_size(&w, &h);
    return w != s.pic_w || h != s.pic_h || !same(s.shown, current_state());
}

}  // namespace

void fit_texture() {
    Sdl& s = sdl();
    int w, h;
    picture_size(&w, &h);
    if (s.texture && w == s.pic_w && h == s.pic_h) return;
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!s.texture) std::fprintf(stderr, "cannot make the window's picture: %s\n", SDL_GetError());
    // The picture is opaque: copied, not blended, so a present costs a copy.
    else SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
    s.pic_w = w;
    s.pic_h = h;
    s.argb.assign(static_cast<size_t>(w) * h, 0);
    s.texture_valid = false;
    s.shown.valid = false;
    compute_view();
    set_minimum_size();
    s.view_dirty = true;
    s.cursor_dirty = true;
}

void present_now() {
    Sdl& s = sdl();
    fit_texture();
    if (!s.texture) return;
    update_texture();
    if (!s.dest_fills) {  // the letterbox's bars
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
    }
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &s.dest);
    SDL_RenderPresent(s.renderer);
    s.must_pump = true;  // drawing talks to X and may take in its events
    s.shown = current_state();
    s.view_dirty = false;
    s.last_present = SDL_GetTicks();
}

// Milliseconds until a changed picture may be presented (0: now); -1 when nothing changed.
int present_due_in() {
    const Sdl& s = sdl();
    if (!picture_changed()) return -1;
    const uint32_t since = SDL_GetTicks() - s.last_present;
    return since >= s.refresh_ms ? 0 : static_cast<int>(s.refresh_ms - since);
}

void present_if_due() {
    if (present_due_in() == 0) present_now();
}


}  // namespace gfx::sdl_detail
