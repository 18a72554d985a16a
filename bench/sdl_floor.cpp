// The floor of the editor's window: a bare SDL2 program that opens a window as the editor's
// SDL display does (the same hints, the same size for a picture of the same size at the
// same scale, drawn into the window's own surface), waits for events as a program with
// nothing to do, and on each input event sends the window the next present of a list the
// editor made (PLANDEX_TRACE_PRESENTS), the same changed rectangles scaled the same way.
// It draws nothing else: a present's rectangles are inverted in its picture, which is all
// the change a present needs to carry. What the editor spends above this, in its process
// and in the X server's, is its own.
//
// Usage: sdl_floor [--size WxH] [--presents FILE]
//   --size     the picture (default 640x480); PLANDEX_SCALE scales the window as for the
//              editor
//   --presents the editor's trace: every "window update:" line is one present ("whole",
//              or its rectangles after the colon as "x,y WxH"); other lines are skipped
// Events that take a present: pointer motion, a button or wheel, a key other than a
// modifier. F12 prints "floor: E events, P presents, L left" on standard output and ends;
// so does closing the window.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Present {
    bool whole = false;
    std::vector<SDL_Rect> rects;
};

// The editor's window update trace, one present a line; false when the file cannot be read.
bool read_presents(const char* path, std::vector<Present>* out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("window update: ");
        if (at == std::string::npos) continue;
        Present p;
        if (line.compare(at + 15, 5, "whole") == 0) {
            p.whole = true;
        } else {
            const size_t colon = line.find(": ", at + 15);
            if (colon == std::string::npos) continue;
            const char* s = line.c_str() + colon + 2;
            SDL_Rect r;
            int used = 0;
            while (std::sscanf(s, "%d,%d %dx%d%n", &r.x, &r.y, &r.w, &r.h, &used) == 4) {
                p.rects.push_back(r);
                s += used;
            }
            if (p.rects.empty()) continue;
        }
        out->push_back(std::move(p));
    }
    return true;
}

int scale_from_environment() {
    const char* v = std::getenv("PLANDEX_SCALE");
    const long n = v ? std::strtol(v, nullptr, 10) : 0;
    return n >= 1 && n <= 16 ? static_cast<int>(n) : 0;
}

struct Floor {
    SDL_Window* window = nullptr;
    int pic_w = 640, pic_h = 480;
    std::vector<uint32_t> argb;
    SDL_Rect dest{0, 0, 0, 0};
    std::vector<SDL_Rect> out;
};

// The editor's window size: the largest whole multiple of the picture that fits the
// desktop, PLANDEX_SCALE never more than fits.
void window_size(const Floor& f, int* ww, int* wh) {
    const int forced = scale_from_environment();
    int k = forced ? forced : 16;
    SDL_Rect b{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &b) == 0 && b.w > 0 && b.h > 0) {
        const int room_h = b.h > 96 ? b.h - 48 : b.h;
        k = std::min(k, std::min(b.w / f.pic_w, room_h / f.pic_h));
    } else if (!forced) {
        k = 1;
    }
    k = std::max(k, 1);
    *ww = f.pic_w * k;
    *wh = f.pic_h * k;
}

void place(Floor& f, const SDL_Surface* s) {
    const int k = std::max(1, std::min(s->w / f.pic_w, s->h / f.pic_h));
    const int w = f.pic_w * k, h = f.pic_h * k;
    f.dest = SDL_Rect{std::max((s->w - w) / 2, 0), std::max((s->h - h) / 2, 0), w, h};
}

// As the editor's display: each picture pixel k copies along a row, each row k rows.
bool scale_into(Floor& f, SDL_Surface* surface, const SDL_Rect& r, SDL_Rect* d) {
    const int k = std::max(f.dest.w / f.pic_w, 1);
    const SDL_Rect full{f.dest.x + r.x * k, f.dest.y + r.y * k, r.w * k, r.h * k};
    const SDL_Rect bounds{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&full, &bounds, d)) return false;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    for (int oy = d->y; oy < d->y + d->h; ++oy) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(oy) * surface->pitch);
        if (oy > d->y && (oy - f.dest.y) % k != 0) {
            std::memcpy(
                row + d->x,
                reinterpret_cast<uint32_t*>(base + static_cast<size_t>(oy - 1) * surface->pitch) + d->x,
                static_cast<size_t>(d->w) * 4);
            continue;
        }
        const uint32_t* in = f.argb.data() + static_cast<size_t>((oy - f.dest.y) / k) * f.pic_w;
        for (int ox = d->x; ox < d->x + d->w; ++ox) row[ox] = in[(ox - f.dest.x) / k];
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

void present(Floor& f, const Present& p) {
    SDL_Surface* surface = SDL_GetWindowSurface(f.window);
    if (!surface) return;
    place(f, surface);
    const std::vector<SDL_Rect> whole{SDL_Rect{0, 0, f.pic_w, f.pic_h}};
    const std::vector<SDL_Rect>& rects = p.whole ? whole : p.rects;
    f.out.clear();
    for (const SDL_Rect& r0 : rects) {
        SDL_Rect r;
        const SDL_Rect pic{0, 0, f.pic_w, f.pic_h};
        if (!SDL_IntersectRect(&r0, &pic, &r)) continue;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) f.argb[static_cast<size_t>(y) * f.pic_w + x] ^= 0xffffff;
        SDL_Rect d;
        if (scale_into(f, surface, r, &d)) f.out.push_back(d);
    }
    if (p.whole) SDL_UpdateWindowSurface(f.window);
    else if (!f.out.empty())
        SDL_UpdateWindowSurfaceRects(f.window, f.out.data(), static_cast<int>(f.out.size()));
}

bool takes_present(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL: return true;
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            return k != SDLK_LCTRL && k != SDLK_RCTRL && k != SDLK_LSHIFT && k != SDLK_RSHIFT &&
                   k != SDLK_LALT && k != SDLK_RALT;
        }
        default: return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Floor f;
    std::vector<Present> presents;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &f.pic_w, &f.pic_h) == 2 && f.pic_w > 0 && f.pic_h > 0 &&
            f.pic_w <= 8192 && f.pic_h <= 8192) {
            ++i;
        } else if (std::strcmp(argv[i], "--presents") == 0 && i + 1 < argc) {
            if (!read_presents(argv[++i], &presents)) {
                std::fprintf(stderr, "sdl_floor: cannot read %s\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: sdl_floor [--size WxH] [--presents FILE]\n");
            return 2;
        }
    }
    // The editor's hints, word for word (gfx/sdl/sdl_window.cpp).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
        return 1;
    }
    int ww, wh;
    window_size(f, &ww, &wh);
    f.window = SDL_CreateWindow("Plandex floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!f.window || !SDL_GetWindowSurface(f.window)) {
        std::fprintf(stderr, "sdl_floor: cannot open the window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(f.window);
    f.argb.assign(static_cast<size_t>(f.pic_w) * f.pic_h, 0);
    Present first;
    first.whole = true;
    present(f, first);

    size_t next = 0;
    long events = 0, sent = 0;
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        ++events;
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12)) break;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            present(f, first);  // the editor sends a changed window whole as well
            continue;
        }
        if (takes_present(e) && next < presents.size()) {
            present(f, presents[next++]);
            ++sent;
        }
    }
    std::printf("floor: %ld events, %ld presents, %zu left\n", events, sent, presents.size() - next);
    std::fflush(stdout);
    SDL_DestroyWindow(f.window);
    SDL_Quit();
    return 0;
}
