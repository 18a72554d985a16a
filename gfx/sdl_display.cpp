// The display in a window: shows the kit's screen and feeds its queue from SDL.
#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "gfx/event.h"
#include "gfx/key_table.h"
#include "gfx/mode.h"
#include "gfx/kit_state.h"
#include "gfx/text_render.h"

namespace gfx {

namespace {

// Longest wait of a blocked caller before it looks at the frame again; input and frames
// that fall due end it sooner, so it only bounds how often a blocked editor wakes.
constexpr int WAIT_SLICE_MS = IDLE_NAP_MS;
// Asking SDL for events costs a dozen system calls on X, so idle polls watch the X
// connection instead and ask SDL only when it has data, or at least this often.
constexpr uint32_t PUMP_EVERY_MS = 50;
constexpr int AUDIO_RATE = 22050;
constexpr int TEXT_INK = 0xaaaaaa;

// What a present showed, so the next one can tell whether anything changed.
struct Shown {
    bool valid = false;
    bool text_mode = false;
    uint64_t screen = 0, palette = 0, text = 0;
    int text_row = 0, text_column = 0;
    // The composed cursor mode and the pointer it followed.
    int mode = CURSOR_NORMAL, mx = 0, my = 0, x = 0, y = 0, x2 = 0, y2 = 0, colour = 0;
};

// The window cursor built last, so that hide and show (which bump the cursor serial on
// every drawing sequence) do not rebuild it.
struct CursorBuilt {
    bool kit_shape = false;  // false: the system's arrow
    Cursor shape;
    Rgb colours[16];
    int cell = 0;  // window pixels per cursor pixel
    bool hidden = false;
};

struct Sdl {
    bool open = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int pic_w = 0, pic_h = 0;    // the picture: the frame, or the text screen
    std::vector<uint32_t> argb;  // the picture as presented, cursor mode included
    std::vector<uint8_t> text_pixels;
    uint32_t lut[256] = {};
    uint64_t lut_serial = ~uint64_t{0};
    uint32_t text_lut[256] = {};  // text pixels: bit 0 is ink

    // What the texture holds, so a present uploads only the rows that changed: the colour
    // numbers (or text pixels) it was made from, through which table, and the rows the
    // cursor mode's figure covered (none when overlay_y1 > overlay_y2).
    bool texture_valid = false;
    bool texture_text = false;
    uint64_t texture_palette = 0;
    std::vector<uint8_t> texture_index;
    std::vector<uint8_t> row_dirty;
    int overlay_y1 = 1, overlay_y2 = 0;
    uint32_t idle_ms_carry = 0;  // idle sleep not yet counted as passes

    SDL_Rect dest{};              // the picture's place in the output, in pixels
    bool dest_fills = false;      // it covers the whole output: no bars to clear
    double out_per_window = 1.0;  // output pixels per window coordinate
    bool view_dirty = true;       // the window changed: present again

    Shown shown;
    uint32_t last_present = 0;
    uint32_t refresh_ms = 16;

    SDL_Cursor* cursor = nullptr;
    CursorBuilt built;
    bool cursor_dirty = true;
    uint64_t cursor_serial_seen = ~uint64_t{0};
    uint64_t cursor_palette_seen = ~uint64_t{0};

    bool mouse_rect_set = false;

    // A key press that gave its code by itself: the text SDL may send for it is dropped.
    bool drop_text = false;
    SDL_Keycode drop_key = SDLK_UNKNOWN;

    int x_fd = -1;          // the X connection, -1 elsewhere (then SDL does the waiting)
    bool quiet = false;     // the last nap found nothing pending
    bool must_pump = true;  // SDL may hold events that the X connection no longer shows
    uint32_t last_pump = 0;

    uint32_t open_ticks = 0;

    bool audio_tried = false;
    SDL_AudioDeviceID audio = 0;
    int audio_rate = AUDIO_RATE;
    std::atomic<int> tone_hz{0};
    double phase = 0;  // audio thread only
};

Sdl& sdl() {
    static Sdl s;
    return s;
}

int32_t since_open(uint32_t sdl_ticks) { return static_cast<int32_t>(sdl_ticks - sdl().open_ticks); }

// ---- size and placement ----

void picture_size(int* w, int* h) {
    const KitState& k = kit();
    if (k.text_mode || k.screen_frame.width <= 0 || k.screen_frame.height <= 0) {
        *w = TEXT_PIXEL_WIDTH;
        *h = TEXT_PIXEL_HEIGHT;
    } else {
        *w = k.screen_frame.width;
        *h = k.screen_frame.height;
    }
}

int scale_from_environment() {
    const char* v = std::getenv("PLANDEX_SCALE");
    if (!v || !*v) return 0;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    if (*end || n < 1 || n > 16) {
        std::fprintf(stderr, "PLANDEX_SCALE must be a whole number from 1 to 16, not \"%s\"\n", v);
        return 0;
    }
    return static_cast<int>(n);
}

// The window size for a picture of w x h: the largest whole multiple that fits the
// desktop (PLANDEX_SCALE asks for one, never more than fits), at least the picture itself.
void window_size_for(int w, int h, int* ww, int* wh) {
    static const int forced = scale_from_environment();
    int k = forced ? forced : 16;
    SDL_Rect b{0, 0, 0, 0};
    const int display = sdl().window ? SDL_GetWindowDisplayIndex(sdl().window) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &b) == 0 && b.w > 0 && b.h > 0) {
        const int room_h = b.h > 96 ? b.h - 48 : b.h;  // the title bar and frame
        k = std::min(k, std::min(b.w / w, room_h / h));
    } else if (!forced) {
        k = 1;
    }
    k = std::max(k, 1);
    *ww = w * k;
    *wh = h * k;
}

// The smallest window that shows the picture whole at scale 1, in window coordinates.
void set_minimum_size() {
    Sdl& s = sdl();
    if (!s.window || s.pic_w <= 0 || s.pic_h <= 0) return;
    const double per = s.out_per_window > 0 ? s.out_per_window : 1.0;
    SDL_SetWindowMinimumSize(s.window, static_cast<int>(std::ceil(s.pic_w / per)),
                             static_cast<int>(std::ceil(s.pic_h / per)));
}

// Places the picture in the output: whole multiples where they fit, letterboxed.
void compute_view() {
    Sdl& s = sdl();
    int out_w = 0, out_h = 0, win_w = 0, win_h = 0;
    SDL_GetWindowSize(s.window, &win_w, &win_h);
    if (SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h) != 0 || out_w <= 0 || out_h <= 0) {
        out_w = win_w;
        out_h = win_h;
    }
    s.out_per_window = win_w > 0 ? static_cast<double>(out_w) / win_w : 1.0;
    if (s.pic_w <= 0 || s.pic_h <= 0 || out_w <= 0 || out_h <= 0) {
        s.dest = SDL_Rect{0, 0, std::max(out_w, 1), std::max(out_h, 1)};
        s.dest_fills = false;
        return;
    }
    // Never a fraction, which would garble the text: an output smaller than the picture
    // (a desktop smaller than the mode) shows it from its top-left corner at scale 1.
    const int k = std::max(1, std::min(out_w / s.pic_w, out_h / s.pic_h));
    const int w = s.pic_w * k, h = s.pic_h * k;
    s.dest = SDL_Rect{std::max((out_w - w) / 2, 0), std::max((out_h - h) / 2, 0), w, h};
    s.dest_fills = w >= out_w && h >= out_h;  // a picture larger than the output covers it too
}

// Window coordinates to picture pixels (outside the picture: its nearest edge).
void window_to_picture(int wx, int wy, int* px, int* py) {
    const Sdl& s = sdl();
    const double ox = wx * s.out_per_window, oy = wy * s.out_per_window;
    const int x = static_cast<int>(std::floor((ox - s.dest.x) * s.pic_w / s.dest.w));
    const int y = static_cast<int>(std::floor((oy - s.dest.y) * s.pic_h / s.dest.h));
    *px = std::clamp(x, 0, std::max(s.pic_w - 1, 0));
    *py = std::clamp(y, 0, std::max(s.pic_h - 1, 0));
}

// The window coordinate of a picture pixel's centre.
void picture_to_window(int px, int py, int* wx, int* wy) {
    const Sdl& s = sdl();
    const double ox = s.dest.x + (px + 0.5) * s.dest.w / s.pic_w;
    const double oy = s.dest.y + (py + 0.5) * s.dest.h / s.pic_h;
    *wx = static_cast<int>(ox / s.out_per_window);
    *wy = static_cast<int>(oy / s.out_per_window);
}

bool graphics_pointer() { return !kit().text_mode && kit().mouse_on; }

// The mouse limits become the window's mouse rectangle, so the pointer itself stays in
// them; limits covering the whole screen leave the pointer free to leave the window.
void apply_mouse_rect() {
    Sdl& s = sdl();
    const KitState& k = kit();
    const int x1 = std::min(k.limit_x1, k.limit_x2), x2 = std::max(k.limit_x1, k.limit_x2);
    const int y1 = std::min(k.limit_y1, k.limit_y2), y2 = std::max(k.limit_y1, k.limit_y2);
    const bool whole = x1 <= 0 && y1 <= 0 && x2 >= s.pic_w - 1 && y2 >= s.pic_h - 1;
    if (!graphics_pointer() || whole || s.pic_w <= 0) {
        if (s.mouse_rect_set) {
            SDL_SetWindowMouseRect(s.window, nullptr);
            s.must_pump = true;
        }
        s.mouse_rect_set = false;
        return;
    }
    int wx1, wy1, wx2, wy2;
    picture_to_window(std::max(x1, 0), std::max(y1, 0), &wx1, &wy1);
    picture_to_window(std::min(x2, s.pic_w - 1), std::min(y2, s.pic_h - 1), &wx2, &wy2);
    const SDL_Rect r{wx1, wy1, std::max(wx2 - wx1 + 1, 1), std::max(wy2 - wy1 + 1, 1)};
    SDL_SetWindowMouseRect(s.window, &r);
    s.mouse_rect_set = true;
    s.must_pump = true;
}

// ---- the picture ----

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

uint32_t argb_of(const Rgb& c) { return 0xff000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; }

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
        const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
        const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            plot(x1, y1);
            if (x1 == x2 && y1 == y2) break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x1 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y1 += sy;
            }
        }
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

bool picture_changed() {
    const Sdl& s = sdl();
    if (s.view_dirty) return true;
    int w, h;
    picture_size(&w, &h);
    return w != s.pic_w || h != s.pic_h || !same(s.shown, current_state());
}

// Milliseconds until a changed picture may be presented (0: now); -1 when nothing changed.
int present_due_in() {
    const Sdl& s = sdl();
    if (!picture_changed()) return -1;
    const uint32_t since = SDL_GetTicks() - s.last_present;
    return since >= s.refresh_ms ? 0 : static_cast<int>(s.refresh_ms - since);
}

// ---- the mouse cursor ----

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
    SDL_SetCursor(made);
    if (s.cursor) SDL_FreeCursor(s.cursor);
    s.cursor = made;
    s.built = want;
}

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

// ---- input ----

Event make_event(int flags, uint32_t timestamp) {
    const KitState& k = kit();
    Event ev;
    ev.flags = flags;
    ev.x = k.mouse_x;
    ev.y = k.mouse_y;
    ev.buttons = k.buttons;
    ev.shift_state = k.shift_state;
    ev.time = since_open(timestamp);
    return ev;
}

void push_key(int code, uint32_t timestamp) {
    Event ev = make_event(EV_KEY, timestamp);
    ev.key = code;
    push_event(ev);
}

// Moves the kit's pointer to where the window's pointer is; true when it moved.
bool track_pointer(int wx, int wy) {
    KitState& k = kit();
    int x, y;
    window_to_picture(wx, wy, &x, &y);
    clamp_to_limits(&x, &y);
    if (x == k.mouse_x && y == k.mouse_y) return false;
    k.mouse_x = x;
    k.mouse_y = y;
    return true;
}

void on_motion(const SDL_MouseMotionEvent& m) {
    if (!graphics_pointer() || !track_pointer(m.x, m.y)) return;
    KitState& k = kit();
    const Event ev = make_event(EV_MOTION, m.timestamp);
    // A run of motion queued behind an editor that is busy drawing becomes one step, so
    // the pointer does not trail behind.
    if (!k.queue.empty() && k.queue.back().flags == EV_MOTION) k.queue.back() = ev;
    else push_event(ev);
}

void on_button(const SDL_MouseButtonEvent& b) {
    if (!graphics_pointer() || b.which == SDL_TOUCH_MOUSEID) return;
    int bit = 0, down = 0;
    switch (b.button) {
        case SDL_BUTTON_LEFT:
            bit = BUTTON_LEFT;
            down = EV_LEFT_DOWN;
            break;
        case SDL_BUTTON_RIGHT:
            bit = BUTTON_RIGHT;
            down = EV_RIGHT_DOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = BUTTON_MIDDLE;
            down = EV_MIDDLE_DOWN;
            break;
        default: return;
    }
    KitState& k = kit();
    track_pointer(b.x, b.y);
    const bool pressed = b.state == SDL_PRESSED;
    if (pressed == ((k.buttons & bit) != 0)) return;  // no change (lost while unfocused)
    if (pressed) k.buttons |= bit;
    else k.buttons &= ~bit;
    push_event(make_event(pressed ? down : down << 1, b.timestamp));
}

void on_wheel(const SDL_MouseWheelEvent& w) {
    if (!graphics_pointer() || w.which == SDL_TOUCH_MOUSEID) return;
    const int y = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    wheel_turned(y);
}

bool is_modifier(SDL_Keycode key) {
    return (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_MODE || key == SDLK_CAPSLOCK ||
           key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK;
}

// True when the next event is the text of this key press turned into another character
// by the layout (AltGr on many keyboards reports as Alt), so the character is meant.
bool layout_made_character(SDL_Keycode key) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
        next.type != SDL_TEXTINPUT)
        return false;
    const unsigned char first = static_cast<unsigned char>(next.text.text[0]);
    if (!first) return false;
    const int base = key < 0x80 ? static_cast<int>(key) : -1;
    const int lower = first >= 'A' && first <= 'Z' ? first + 32 : first;
    return lower != base;
}

void on_key_down(const SDL_KeyboardEvent& e) {
    Sdl& s = sdl();
    KitState& k = kit();
    const SDL_Keycode key = e.keysym.sym;
    k.shift_state = translate_modifiers(e.keysym.mod);
    if (is_modifier(key)) return;
    const KeyRow* row = find_key_row(key);
    if (!row) {  // not ours: whatever text the layout makes of it is the key
        s.drop_text = false;
        return;
    }
    const bool printable = row->plain == 0;
    const bool held = (k.shift_state & (SHIFT_CTRL | SHIFT_ALT)) != 0;
    if (printable && (!held || ((k.shift_state & SHIFT_ALT) && layout_made_character(key)))) {
        s.drop_text = false;
        return;
    }
    s.drop_text = true;
    s.drop_key = key;
    const int code = translate_key(key, k.shift_state);
    if (code) push_key(code, e.timestamp);
}

void on_key_up(const SDL_KeyboardEvent& e) {
    Sdl& s = sdl();
    kit().shift_state = translate_modifiers(e.keysym.mod);
    if (s.drop_text && e.keysym.sym == s.drop_key) s.drop_text = false;
}

void on_text(const SDL_TextInputEvent& t) {
    if (sdl().drop_text) return;
    int32_t codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    const int n = text_key_codes(t.text, codes, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    for (int i = 0; i < n; ++i) push_key(codes[i], t.timestamp);
}

void on_window(const SDL_WindowEvent& w) {
    Sdl& s = sdl();
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            compute_view();
            apply_mouse_rect();
            s.cursor_dirty = true;
            s.view_dirty = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: s.view_dirty = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // The lock keys may have changed while another window had the keyboard.
            kit().shift_state = translate_modifiers(SDL_GetModState());
            break;
        default: break;
    }
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: request_quit(); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:  // an accelerated renderer lost what the texture held
            sdl().texture_valid = false;
            sdl().view_dirty = true;
            break;
        case SDL_WINDOWEVENT: on_window(e.window); break;
        case SDL_KEYDOWN: on_key_down(e.key); break;
        case SDL_KEYUP: on_key_up(e.key); break;
        case SDL_TEXTINPUT: on_text(e.text); break;
        case SDL_MOUSEMOTION: on_motion(e.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: on_button(e.button); break;
        case SDL_MOUSEWHEEL: on_wheel(e.wheel); break;
        case SDL_DROPFILE:
            if (e.drop.file) file_dropped(e.drop.file);
            SDL_free(e.drop.file);
            break;
        default: break;
    }
}

void drain() {
    Sdl& s = sdl();
    s.must_pump = false;
    s.last_pump = SDL_GetTicks();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) handle(e);
}

void present_if_due() {
    if (present_due_in() == 0) present_now();
}

// Waits up to ms for input, waking early for a present that falls due.
void nap(int ms) {
    const int due = present_due_in();
    if (due == 0) {
        present_now();
    } else if (due > 0 && due < ms) {
        ms = due;
    }
    if (ms <= 0) return;
    Sdl& s = sdl();
    if (s.x_fd < 0 || s.must_pump) {
        // A real event record: asked with none, SDL counts its own poll marker as an event.
        SDL_Event e;
        const bool found = SDL_WaitEventTimeout(&e, ms) != 0;
        s.quiet = !found;
        s.must_pump = found;  // the rest of what it found waits in SDL's queue
        s.last_pump = SDL_GetTicks();
        if (found) handle(e);
        return;
    }
    pollfd p{s.x_fd, POLLIN, 0};
    s.quiet = poll(&p, 1, ms) == 0;
}

// Whether a poll must ask SDL for events now.
bool pump_needed() {
    Sdl& s = sdl();
    if (s.x_fd < 0 || s.must_pump || SDL_GetTicks() - s.last_pump >= PUMP_EVERY_MS) return true;
    if (s.quiet) return false;
    pollfd p{s.x_fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
}

int x_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
#endif
    return -1;
}

// ---- sound ----

void audio_callback(void*, Uint8* stream, int len) {
    Sdl& s = sdl();
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int n = len / 2;
    const int hz = s.tone_hz.load(std::memory_order_relaxed);
    if (hz <= 0) {
        std::memset(stream, 0, len);
        s.phase = 0;
        return;
    }
    const double step = static_cast<double>(hz) / s.audio_rate;
    for (int i = 0; i < n; ++i) {
        out[i] = s.phase < 0.5 ? 3000 : -3000;
        s.phase += step;
        if (s.phase >= 1.0) s.phase -= std::floor(s.phase);
    }
}

// The sound libraries under SDL report a missing sound card or sound server on standard
// error, a screenful at a time; for a beep that then stays silent that is only noise.
struct QuietStderr {
    int kept = -1;
    QuietStderr() {
        std::fflush(stderr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null < 0) return;
        kept = fcntl(2, F_DUPFD_CLOEXEC, 3);
        if (kept >= 0) dup2(null, 2);
        close(null);
    }
    ~QuietStderr() {
        if (kept < 0) return;
        std::fflush(stderr);
        dup2(kept, 2);
        close(kept);
    }
};

void open_audio() {
    Sdl& s = sdl();
    s.audio_tried = true;
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: the tone is silent
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = audio_callback;
    s.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (s.audio) s.audio_rate = have.freq > 0 ? have.freq : AUDIO_RATE;
    else SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- the operations ----

// PLANDEX_RENDERER=accelerated lets SDL choose a 3-D renderer; unset or "software", the
// window's surface is drawn in software.
bool accelerated_renderer_wanted() {
    const char* v = std::getenv("PLANDEX_RENDERER");
    if (!v || !*v || std::strcmp(v, "software") == 0) return false;
    if (std::strcmp(v, "accelerated") == 0) return true;
    std::fprintf(stderr, "PLANDEX_RENDERER must be \"software\" or \"accelerated\", not \"%s\"\n", v);
    return false;
}

void no_desktop(const char* why) {
    std::fprintf(stderr,
                 "plandex: cannot open a window: no usable display (%s).\n"
                 "Start it on a desktop (check DISPLAY or WAYLAND_DISPLAY), or run it without a "
                 "window with PLANDEX_DISPLAY=headless.\n",
                 why && *why ? why : "unknown reason");
}

bool op_open() {
    Sdl& s = sdl();
    if (s.open) return true;
    // The editor decides what an interrupt means; SDL would turn it into a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // An 8-bit picture scaled by whole factors needs no 3-D stack: loading OpenGL (a
    // software one on many desktops, with its compiler and threads) would cost some 90 MB
    // and slower frames. The window's own surface is drawn by SDL's software renderer.
    const bool accelerated = accelerated_renderer_wanted();
    if (!accelerated) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // The drivers SDL tries and rejects on the way print their own complaints; what
    // counts is said once below.
    int video = 0;
    {
        const QuietStderr quiet;
        video = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (video != 0) {
        no_desktop(SDL_GetError());
        return false;
    }
    // These drivers open "windows" that nobody can see or type into.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        no_desktop(driver ? (std::string("only SDL's \"") + driver + "\" video driver is available").c_str()
                          : "no video driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    int w, h, ww, wh;
    picture_size(&w, &h);
    window_size_for(w, h, &ww, &wh);
    // Hidden until the renderer exists: making an accelerated renderer may replace the
    // window by a new one, and only the final window should ever appear.
    s.window = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww,
                                wh, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (s.window) {
        if (accelerated) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
        if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.window || !s.renderer) {
        std::fprintf(stderr, "cannot open the window: %s\n", SDL_GetError());
        if (s.window) SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_ShowWindow(s.window);
    SDL_DisplayMode dm;
    const int display = SDL_GetWindowDisplayIndex(s.window);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &dm) == 0 && dm.refresh_rate > 0)
        s.refresh_ms = static_cast<uint32_t>(std::max(1000 / dm.refresh_rate, 1));
    s.open_ticks = SDL_GetTicks();
    s.x_fd = x_connection(s.window);
    s.must_pump = true;
    SDL_StartTextInput();
    s.open = true;
    kit().shift_state = translate_modifiers(SDL_GetModState());
    fit_texture();
    return true;
}

void op_close() {
    Sdl& s = sdl();
    if (!s.open) return;
    if (s.audio) SDL_CloseAudioDevice(s.audio);
    s.audio = 0;
    s.audio_tried = false;
    s.tone_hz = 0;
    if (s.cursor) SDL_FreeCursor(s.cursor);
    s.cursor = nullptr;
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
    SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_Quit();
    s.pic_w = s.pic_h = 0;
    s.shown = Shown{};
    s.texture_valid = false;
    s.texture_index.clear();
    s.overlay_y1 = 1;
    s.overlay_y2 = 0;
    s.idle_ms_carry = 0;
    s.built = CursorBuilt{};
    s.mouse_rect_set = false;
    s.lut_serial = ~uint64_t{0};
    s.x_fd = -1;
    s.open = false;
}

void op_mode_changed() {
    Sdl& s = sdl();
    if (!s.open) return;
    const int old_w = s.pic_w, old_h = s.pic_h;
    fit_texture();
    if (s.pic_w != old_w || s.pic_h != old_h) {
        // A new size of picture gets a window of its own best size.
        int ww, wh;
        window_size_for(s.pic_w, s.pic_h, &ww, &wh);
        if (!(SDL_GetWindowFlags(s.window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
            SDL_SetWindowSize(s.window, ww, wh);
            SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        compute_view();
    }
    apply_mouse_rect();
    s.view_dirty = true;
    s.cursor_dirty = true;
    present_now();
}

void op_pump(bool waiting) {
    Sdl& s = sdl();
    if (!s.open) return;
    if (waiting) nap(WAIT_SLICE_MS);
    if (pump_needed()) drain();
    s.quiet = false;
    update_cursor();
}

int op_idle() {
    Sdl& s = sdl();
    if (!s.open) return 1;
    update_cursor();
    const uint64_t start = SDL_GetTicks64();
    nap(IDLE_NAP_MS);
    // The time slept becomes passes; a poll woken at once still counts as one.
    s.idle_ms_carry += static_cast<uint32_t>(std::min<uint64_t>(SDL_GetTicks64() - start, 1000));
    const int passes = std::max<int>(static_cast<int>(s.idle_ms_carry / PASS_MS), 1);
    s.idle_ms_carry -= std::min<uint32_t>(s.idle_ms_carry, static_cast<uint32_t>(passes) * PASS_MS);
    return passes;
}

void op_present() {
    if (!sdl().open) return;
    update_cursor();
    present_if_due();
}

void op_tone(int hz) {
    Sdl& s = sdl();
    if (!s.open) return;
    if (hz <= 0) {
        s.tone_hz = 0;
        if (s.audio) SDL_PauseAudioDevice(s.audio, 1);
        return;
    }
    if (!s.audio_tried) open_audio();
    if (!s.audio) return;
    s.tone_hz = hz;
    SDL_PauseAudioDevice(s.audio, 0);
}

void op_warp(int x, int y) {
    Sdl& s = sdl();
    if (!s.open || !graphics_pointer()) return;
    // Only a pointer over our window is ours to move.
    if (SDL_GetMouseFocus() != s.window) return;
    int wx, wy;
    picture_to_window(x, y, &wx, &wy);
    SDL_WarpMouseInWindow(s.window, wx, wy);
    s.must_pump = true;
}

void op_cursor_changed() {
    if (!sdl().open) return;
    sdl().cursor_dirty = true;
    apply_mouse_rect();
}

void op_limits_changed() {
    if (!sdl().open) return;
    apply_mouse_rect();
}

void op_sleep(int ms) {
    Sdl& s = sdl();
    if (!s.open) {
        SDL_Delay(ms > 0 ? ms : 0);
        return;
    }
    const uint32_t end = SDL_GetTicks() + static_cast<uint32_t>(ms > 0 ? ms : 0);
    for (;;) {
        drain();
        update_cursor();
        present_if_due();
        const int32_t left = static_cast<int32_t>(end - SDL_GetTicks());
        if (left <= 0) break;
        nap(std::min<int32_t>(left, WAIT_SLICE_MS));
    }
}

void op_title(const char* text) {
    if (sdl().open) SDL_SetWindowTitle(sdl().window, text);
}

int32_t op_ticks() {
    if (!sdl().open) return 0;
    return since_open(SDL_GetTicks());
}

}  // namespace

const DisplayOps& sdl_display() {
    static const DisplayOps ops = [] {
        DisplayOps d;
        d.name = "sdl";
        d.open = op_open;
        d.close = op_close;
        d.mode_changed = op_mode_changed;
        d.pump = op_pump;
        d.idle = op_idle;
        d.present = op_present;
        d.tone = op_tone;
        d.warp = op_warp;
        d.cursor_changed = op_cursor_changed;
        d.limits_changed = op_limits_changed;
        d.sleep = op_sleep;
        d.ticks = op_ticks;
        d.title = op_title;
        d.watched = true;
        return d;
    }();
    return ops;
}

}  // namespace gfx
