// The baseline of bench/docked_view_cpu.sh: a bare SDL2 program with a window of the
// editor's size that, at every mouse button press, changes and presents the next of the
// rectangles it was given (screen pixels of 640 x 480, shown at the scale given), as many
// a press as the editor's window updates were a click (the list's length over CLICKS, the
// list taken again from its start when it runs out), each an update of its own through the
// window's own surface, as the editor's window display sends them. Quits at a window close
// or a key. Between events it sleeps on the X connection, as the editor's display does
// (SDL_WaitEvent would wake every few milliseconds and be counted as presenting).
// Usage: bench_bare_present SCALE CLICKS X,Y,W,H ...
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_bare_present SCALE CLICKS X,Y,W,H ...\n");
        return 2;
    }
    const int scale = std::atoi(argv[1]), clicks = std::atoi(argv[2]);
    if (scale < 1 || clicks < 1) return 2;
    std::vector<SDL_Rect> rects;
    for (int i = 3; i < argc; ++i) {
        SDL_Rect r{};
        if (std::sscanf(argv[i], "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4) return 2;
        rects.push_back({r.x * scale, r.y * scale, r.w * scale, r.h * scale});
    }
    // The window's own surface in memory, as the editor's display has it: no renderer
    // behind it.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("Bare", 0, 0, 640 * scale, 480 * scale, SDL_WINDOW_SHOWN);
    if (!w) return 1;
    SDL_Surface* s = SDL_GetWindowSurface(w);
    SDL_FillRect(s, nullptr, 0);
    SDL_UpdateWindowSurface(w);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const int x_fd = SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11
                         ? ConnectionNumber(info.info.x11.display)
                         : -1;
    Uint32 colour = 0x406080;
    const size_t per_press = std::max<size_t>(1, (rects.size() + clicks - 1) / clicks);
    size_t next = 0;
    for (bool running = true; running;) {
        SDL_Event e;
        if (!SDL_PollEvent(&e)) {
            if (x_fd < 0) {
                SDL_Delay(1);
            } else {
                pollfd p{x_fd, POLLIN, 0};
                poll(&p, 1, 100);
            }
            continue;
        }
        if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) running = false;
        if (e.type != SDL_MOUSEBUTTONDOWN) continue;
        colour ^= 0x00ffff;
        s = SDL_GetWindowSurface(w);
        for (size_t i = 0; i < per_press; ++i, next = (next + 1) % rects.size()) {
            SDL_FillRect(s, &rects[next], colour);
            SDL_UpdateWindowSurfaceRects(w, &rects[next], 1);
        }
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
