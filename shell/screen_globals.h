// What the screen start-up sets once for every later drawing: the full-screen context,
// the text options and character cell of the mode's font, and the menus' look.
#pragma once
#include "gfx/context.h"
#include "gfx/font.h"

// The look of the pull-down menus and the help viewer (colour-table indexes).
struct MenuStyle {
    int frame_width = 1;
    int outline_colour = 0;
    int bevel_colour = 24;
    int bevel_style = 0;  // flat
    int text_colour = 0;
    int interior_colour = 17;
    int back_colour = 24;
};

// A context over the whole screen, made once the screen mode is set: the parent of the
// dialogs and of the main screen's panels. Owned by the entry point; null before.
extern gfx::Context* screen_context;

extern gfx::TextOptions main_text_options;  // the mode's text font, left/top aligned
extern gfx::TextOptions draw_text_options;  // "draw.fnt", centred
extern int char_width;
extern int char_height;
extern MenuStyle menu_style;
