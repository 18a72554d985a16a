// The mouse and keyboard event queue, the mouse and its cursors.
#pragma once
#include <string>
#include <cstdint>

#include "gfx/cursor_shape.h"
#include "gfx/event_record.h"

namespace gfx {

// Starts and stops the buffered event queue.
void event_init();
void event_uninit();
// The next event whose bits are in `wanted`. With EV_NOWAIT it returns at once and, when
// nothing is pending, gives flags 0 with the current position and buttons. Without it,
// it waits (the display stays live); a window close request then ends the program with
// status 0 in text mode, and in graphics mode ends the wait as an Escape key press,
// leaving the request to be taken.
void next_event(Event* ev, int wanted);
// The main-loop passes the last next_event stands for: 1, or more after a poll that found
// nothing and slept (one pass per 2 ms slept), so that work counted in passes (the
// statistics rows, the pick counts) keeps its pace while an idle editor sleeps. Always 1
// in the headless display, whose time is virtual.
int last_poll_passes();
// Puts an event at the end of the queue (tests, and the displays themselves).
void push_event(const Event& ev);
// A turn of the mouse wheel by `steps` notches (positive away from the user). In graphics
// mode with the mouse on, each notch is a press of the one-step key Up (584) or Down (592)
// with its `wheel` set, at most 10 a turn; nothing otherwise. The displays call it.
void wheel_turned(int steps);
// A file dropped on the window: the displays raise it with its path, the editor takes it
// (once); a second drop before the first is taken replaces it.
void file_dropped(const std::string& path);
bool take_dropped_file(std::string* path);
// A window close request: the displays raise it, the editor takes it (once) on its polls.
void request_quit();
bool take_quit_request();

// Mouse: on (limits = screen, pointer in the middle, cursor shown), off, limits, warp.
void mouse_init();
void mouse_uninit();
void mouse_set_limits(int x1, int y1, int x2, int y2);
// Keeps the pointer within the rectangle while a button is held: the display puts the
// limits before back at the event that lets the last button go, so every motion after it
// is seen where it goes. Nothing when no button is held any more (its release is in the
// queue already). mouse_set_limits ends it.
void mouse_confine_while_held(int x1, int y1, int x2, int y2);
// The displays call it after each change of the held buttons (kit state `buttons`).
void mouse_buttons_changed();
void mouse_get_limits(int* x1, int* y1, int* x2, int* y2);
void mouse_warp(int x, int y);

// A cursor of the shape (cursor_shape.h). Null when the size is out of range. Caller owns it.
Cursor* build_cursor(const uint8_t* pixels, int pitch, int w, int h, int hot_x, int hot_y, const int* colours,
                     int colour_count);
// The kit's default arrow (owned by the kit).
Cursor* default_cursor();
void set_default_cursor_colours(int fg, int bg);
// Makes c the mouse cursor (null: the default). The kit keeps a copy.
void set_cursor(const Cursor* c);

// The figure the cursor mode draws (cursor_shape.h), and its corners and colour.
void set_cursor_mode(int mode, int x = 0, int y = 0, int colour = 0, int x2 = 0, int y2 = 0);

// Hiding nests: the cursor shows when every hide has been matched by a show. The display
// composes the cursor over the frame, so drawing never damages it either way.
void hide_cursor();
void show_cursor();

}  // namespace gfx
