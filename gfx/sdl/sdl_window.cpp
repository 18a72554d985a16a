#include "gfx/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/kit_state.h"
#include "gfx/mode.h"
#include "gfx/sdl/quiet_stderr.h"
#include "gfx/sdl/sdl_state.h"
#include "gfx/text_render.h"

namespace gfx::sdl_detail {

namespace {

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

}  // namespace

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
    const int got = s.renderer ? SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h)
                               : (SDL_GetWindowSizeInPixels(s.window, &out_w, &out_h), 0);
    if (got != 0 || out_w <= 0 || out_h <= 0) {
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

bool open_window() {
    Sdl& s = sdl();
    // The editor decides what an interrupt means; SDL would turn it into a close request.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // An 8-bit picture scaled by whole factors needs no 3-D stack: loading OpenGL (a
    // software one on many desktops, with its compiler and threads) would cost some 90 MB
    // and slower frames. The window's own surface is drawn into directly, so that only
    // the rectangles that changed are sent to the X server.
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
    if (s.window && accelerated) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    // Without a renderer the window's surface is ours; an accelerated renderer that cannot
    // be made leaves the software path.
    if (s.window && !s.renderer && !SDL_GetWindowSurface(s.window)) {
        std::fprintf(stderr, "cannot draw into the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (!s.window) {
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
    return true;
}

}  // namespace gfx::sdl_detail
