#include "gfx/sdl/sdl_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// PLANDEX_TRACE_PRESENTS: a line on standard error for every update sent to the window.
bool tracing_presents() {
    static const bool on = [] {
        const char* v = std::getenv("PLANDEX_TRACE_PRESENTS");
        return v && *v;
    }();
    return on;
}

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
    int* y_lo;  // widened to the box plotted
    int* y_hi;
    int* x_lo;
    int* x_hi;

    void plot(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        const size_t i = static_cast<size_t>(y) * w + x;
        out[i] = xor_mode ? sdl().lut[frame[i] ^ colour] : plain;
        *y_lo = std::min(*y_lo, y);
        *y_hi = std::max(*y_hi, y);
        *x_lo = std::min(*x_lo, x);
        *x_hi = std::max(*x_hi, x);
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

// Draws the figure over argb; *x1..*x2 by *y1..*y2 become the box it covers (empty:
// y1 > y2).
void compose_overlay(int* x1, int* y1, int* x2, int* y2) {
    Sdl& s = sdl();
    const KitState& k = kit();
    *x1 = s.pic_w;
    *x2 = -1;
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
                    y2,
                    x1,
                    x2};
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

// The first and last byte in which two rows differ; false when they are the same.
bool changed_span(const uint8_t* a, const uint8_t* b, int w, int* x1, int* x2) {
    if (std::memcmp(a, b, static_cast<size_t>(w)) == 0) return false;
    int lo = 0, hi = w - 1;
    while (a[lo] == b[lo]) ++lo;
    while (a[hi] == b[hi]) --hi;
    *x1 = lo;
    *x2 = hi;
    return true;
}

// Rows whose changed spans lie this close side by side, or closer, go into one rectangle:
// each rectangle costs the X server a request of its own.
constexpr int MERGE_GAP = 32;
// More rectangles than this become the one box around them all.
constexpr size_t MAX_RECTS = 64;

// The changed rows' spans as rectangles of the picture, in s.rects.
void collect_rects() {
    Sdl& s = sdl();
    s.rects.clear();
    SDL_Rect open{0, 0, 0, 0};
    bool have = false;
    for (int y = 0; y < s.pic_h; ++y) {
        const int a = s.row_x1[y], b = s.row_x2[y];
        if (a > b) continue;
        if (have && y == open.y + open.h && a <= open.x + open.w - 1 + MERGE_GAP && b >= open.x - MERGE_GAP) {
            const int x1 = std::min(open.x, a), x2 = std::max(open.x + open.w - 1, b);
            open.x = x1;
            open.w = x2 - x1 + 1;
            ++open.h;
            continue;
        }
        if (have) s.rects.push_back(open);
        open = SDL_Rect{a, y, b - a + 1, 1};
        have = true;
    }
    if (have) s.rects.push_back(open);
    if (s.rects.size() <= MAX_RECTS) return;
    SDL_Rect box = s.rects[0];
    for (const SDL_Rect& r : s.rects) SDL_UnionRect(&box, &r, &box);
    s.rects.assign(1, box);
}

// Puts into argb only the spans of the rows whose colour numbers changed since the last
// present, plus the box the cursor mode's figure covered then or covers now, and lists
// them as rectangles (s.rects; s.picture_whole when everything must go out): converting
// and sending the whole picture is most of what a present costs when the editor changes
// a few cells.
void update_picture() {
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
    s.rects.clear();
    if (!src) {  // a frame out of step with its size shows black, never garbage
        std::fill(s.argb.begin(), s.argb.end(), 0xff000000u);
        s.texture_valid = false;
        s.picture_whole = true;
        return;
    }
    const bool all = !s.texture_valid || s.texture_text != k.text_mode ||
                     (!k.text_mode && s.texture_palette != k.palette_serial) || s.texture_index.size() != n;
    s.picture_whole = all;
    if (s.texture_index.size() != n) s.texture_index.assign(n, 0);
    s.row_x1.assign(static_cast<size_t>(h), w);
    s.row_x2.assign(static_cast<size_t>(h), -1);
    for (int y = 0; y < h; ++y) {
        const size_t at = static_cast<size_t>(y) * w;
        int x1 = 0, x2 = w - 1;
        if (!all && !changed_span(src + at, s.texture_index.data() + at, w, &x1, &x2)) x1 = w, x2 = -1;
        // The figure's old box shows the figure, not the frame: it is made anew.
        if (!all && y >= s.overlay_y1 && y <= s.overlay_y2) {
            x1 = std::min(x1, s.overlay_x1);
            x2 = std::max(x2, s.overlay_x2);
        }
        if (x1 > x2) continue;
        std::memcpy(s.texture_index.data() + at + x1, src + at + x1, static_cast<size_t>(x2 - x1 + 1));
        uint32_t* out = s.argb.data() + at;
        for (int x = x1; x <= x2; ++x) out[x] = lut[src[at + x]];
        s.row_x1[y] = x1;
        s.row_x2[y] = x2;
    }
    // The box the figure newly covers holds the frame as it is now, so drawing over it is
    // right.
    compose_overlay(&s.overlay_x1, &s.overlay_y1, &s.overlay_x2, &s.overlay_y2);
    for (int y = std::max(s.overlay_y1, 0); y <= std::min(s.overlay_y2, h - 1); ++y) {
        s.row_x1[y] = std::min(s.row_x1[y], std::max(s.overlay_x1, 0));
        s.row_x2[y] = std::max(s.row_x2[y], std::min(s.overlay_x2, w - 1));
    }
    s.texture_valid = true;
    s.texture_text = k.text_mode;
    s.texture_palette = k.palette_serial;
    if (!all) collect_rects();
}

// Copies picture rectangle r into the window surface at the view's scale, clipped to the
// surface; the surface rectangle it covered goes to *out (false: none of it shows).
bool scale_into(SDL_Surface* surface, const SDL_Rect& r, SDL_Rect* out) {
    Sdl& s = sdl();
    const int k = s.pic_w > 0 ? std::max(s.dest.w / s.pic_w, 1) : 1;
    const SDL_Rect full{s.dest.x + r.x * k, s.dest.y + r.y * k, r.w * k, r.h * k};
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    SDL_Rect d;
    if (!SDL_IntersectRect(&full, &bounds, &d)) return false;
    *out = d;
    const uint32_t f = surface->format->format;
    if (f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) {
        // Any other layout goes through SDL's own converting blit, nearest pixel.
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(s.argb.data(), s.pic_w, s.pic_h, 32,
                                                               s.pic_w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!from) return false;
        SDL_Rect src = r, dst = full;
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(from, &src, surface, &dst);
        SDL_FreeSurface(from);
        return true;
    }
    // Same bits as the picture's (the unused top byte of RGB888 included): each picture
    // pixel becomes k copies along a row, and each row k copies of that row.
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int oy = d.y; oy < d.y + d.h; ++oy) {
        const int py = (oy - s.dest.y) / k;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(oy) * surface->pitch);
        if (oy > d.y && (oy - s.dest.y) % k != 0) {
            std::memcpy(
                row + d.x,
                reinterpret_cast<uint32_t*>(base + static_cast<size_t>(oy - 1) * surface->pitch) + d.x,
                static_cast<size_t>(d.w) * 4);
            continue;
        }
        const uint32_t* in = s.argb.data() + static_cast<size_t>(py) * s.pic_w;
        for (int ox = d.x; ox < d.x + d.w; ++ox) row[ox] = in[(ox - s.dest.x) / k];
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

// The software path: the window's own surface gets the changed rectangles, scaled, and
// the X server only those; a window that changed (size, exposure) gets everything. False
// when the window has no surface to draw into now.
bool present_to_surface() {
    Sdl& s = sdl();
    SDL_Surface* surface = SDL_GetWindowSurface(s.window);
    if (!surface) return false;
    const bool fresh = surface != s.surface || surface->w != s.surface_w || surface->h != s.surface_h;
    if (fresh) {
        compute_view();
        s.surface = surface;
        s.surface_w = surface->w;
        s.surface_h = surface->h;
    }
    if (fresh || s.view_dirty || s.picture_whole) {
        if (!s.dest_fills) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_Rect d;
        scale_into(surface, SDL_Rect{0, 0, s.pic_w, s.pic_h}, &d);
        SDL_UpdateWindowSurface(s.window);
        ++s.updates_whole;
        if (tracing_presents()) std::fprintf(stderr, "window update: whole\n");
        return true;
    }
    if (s.rects.empty()) return true;  // nothing the window shows has changed
    s.out_rects.clear();
    for (const SDL_Rect& r : s.rects) {
        SDL_Rect d;
        if (!scale_into(surface, r, &d)) continue;
        s.out_rects.push_back(d);
        s.partial_pixels += static_cast<uint64_t>(d.w) * d.h;
    }
    if (s.out_rects.empty()) return true;
    SDL_UpdateWindowSurfaceRects(s.window, s.out_rects.data(), static_cast<int>(s.out_rects.size()));
    ++s.updates_partial;
    if (tracing_presents()) {
        SDL_Rect box = s.rects[0];
        for (const SDL_Rect& r : s.rects) SDL_UnionRect(&box, &r, &box);
        // Each rectangle too, so that a program can send the window the same presents.
        std::fprintf(stderr, "window update: %zu rectangles in screen %d,%d %dx%d:", s.out_rects.size(),
                     box.x, box.y, box.w, box.h);
        for (const SDL_Rect& r : s.rects) std::fprintf(stderr, " %d,%d %dx%d", r.x, r.y, r.w, r.h);
        std::fputc('\n', stderr);
    }
    return true;
}

// The accelerated path: the texture gets the changed rectangles; a present shows it whole.
void present_to_renderer() {
    Sdl& s = sdl();
    if (!s.texture) return;
    if (s.picture_whole) {
        SDL_UpdateTexture(s.texture, nullptr, s.argb.data(), s.pic_w * 4);
    } else {
        if (s.rects.empty() && !s.view_dirty) return;
        for (const SDL_Rect& r : s.rects)
            SDL_UpdateTexture(s.texture, &r, s.argb.data() + static_cast<size_t>(r.y) * s.pic_w + r.x,
                              s.pic_w * 4);
    }
    if (!s.dest_fills) {  // the letterbox's bars
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
        SDL_RenderClear(s.renderer);
    }
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &s.dest);
    SDL_RenderPresent(s.renderer);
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
    if (w == s.pic_w && h == s.pic_h && (s.texture || !s.renderer) && !s.argb.empty()) return;
    if (s.renderer) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture =
            SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!s.texture) std::fprintf(stderr, "cannot make the window's picture: %s\n", SDL_GetError());
        // The picture is opaque: copied, not blended, so a present costs a copy.
        else SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
    }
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
    if (s.renderer && !s.texture) return;
    update_picture();
    bool sent = true;
    if (s.renderer) present_to_renderer();
    else sent = present_to_surface();
    s.must_pump = true;  // drawing talks to X and may take in its events
    s.shown = current_state();
    // A window without a surface just now (in the middle of a resize) gets the whole
    // picture at the next present instead of losing this one's changes.
    s.view_dirty = !sent;
    if (!sent) s.texture_valid = false;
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
