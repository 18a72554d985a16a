// The SDL display's window: opening it, its size, where the picture sits in it, and the
// pointer's coordinates between the two.
#pragma once

namespace gfx::sdl_detail {

// Starts SDL's video, makes the window (sized for the picture, titled window_title()) and
// its renderer, and shows it. False, with the reason on standard error, when there is no
// desktop or no window can be made; nothing is left open then.
bool open_window();

// The picture's size: the frame, or the text screen.
void picture_size(int* w, int* h);
// The window size for a picture of w x h: the largest whole multiple that fits the
// desktop (PLANDEX_SCALE asks for one, never more than fits), at least the picture itself.
void window_size_for(int w, int h, int* ww, int* wh);
// The smallest window that shows the picture whole at scale 1.
void set_minimum_size();
// Places the picture in the output: whole multiples where they fit, letterboxed.
void compute_view();

// Window coordinates to picture pixels (outside the picture: its nearest edge).
void window_to_picture(int wx, int wy, int* px, int* py);
// The window coordinate of a picture pixel's centre.
void picture_to_window(int px, int py, int* wx, int* wy);
// Keeps the window's pointer inside the kit's mouse limits.
void apply_mouse_rect();

}  // namespace gfx::sdl_detail
