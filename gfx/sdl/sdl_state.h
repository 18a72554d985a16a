// The state the SDL display's parts share: window, picture, cursor, input and sound. For
// those parts only, as gfx/kit_state.h is for the kit.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "gfx/cursor_shape.h"
#include "gfx/kit_state.h"
#include "gfx/rgb.h"

namespace gfx::sdl_detail {

// The sample rate asked of the sound device (it may give another).
constexpr int AUDIO_RATE = 22050;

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
    SDL_Renderer* renderer = nullptr;  // only on the accelerated path
    SDL_Texture* texture = nullptr;    // the renderer's copy of the picture
    // The software path draws into the window's own surface: the one last drawn into, and
    // its size, so that a new or resized surface gets the whole picture.
    SDL_Surface* surface = nullptr;
    int surface_w = 0, surface_h = 0;
    int pic_w = 0, pic_h = 0;    // the picture: the frame, or the text screen
    std::vector<uint32_t> argb;  // the picture as presented, cursor mode included
    std::vector<uint8_t> text_pixels;
    uint32_t lut[256] = {};
    uint64_t lut_serial = ~uint64_t{0};
    uint32_t text_lut[256] = {};  // text pixels: bit 0 is ink

    // What argb was made from, so a present sends only what changed: the colour numbers
    // (or text pixels), through which table, and the box the cursor mode's figure covered
    // (none when overlay_y1 > overlay_y2).
    bool texture_valid = false;
    bool texture_text = false;
    uint64_t texture_palette = 0;
    std::vector<uint8_t> texture_index;
    int overlay_x1 = 1, overlay_y1 = 1, overlay_x2 = 0, overlay_y2 = 0;
    // Of the present being made: each row's changed span (x1 > x2: none), the picture's
    // rectangles they make, the window's rectangles those became, and whether the whole
    // picture must go out instead.
    std::vector<int> row_x1, row_x2;
    std::vector<SDL_Rect> rects, out_rects;
    bool picture_whole = true;
    // Window updates that sent the whole window, those that sent rectangles, and the
    // window pixels these held (told on closing with PLANDEX_TRACE_PRESENTS set).
    uint64_t updates_whole = 0, updates_partial = 0, partial_pixels = 0;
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
    // The keys held down and the PC codes they were pressed with, for their releases.
    static constexpr int HELD_KEYS = 8;
    SDL_Keycode held_sym[HELD_KEYS] = {};
    int held_code[HELD_KEYS] = {};
    int held_count = 0;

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

// Inline, as kit() is, so that the display's parts share it without a call each.
inline Sdl& sdl() {
    static Sdl s;
    return s;
}

// Kit time (milliseconds since the display opened) of an SDL time stamp.
inline int32_t since_open(uint32_t sdl_ticks) { return static_cast<int32_t>(sdl_ticks - sdl().open_ticks); }

// The mouse is the editor's pointer: graphics mode with the mouse on.
inline bool graphics_pointer() { return !kit().text_mode && kit().mouse_on; }

}  // namespace gfx::sdl_detail
