// Screen start-up: the notice and mode screens, the title picture, the working graphics
// mode with its fonts, the palette, the main screen and the definition tables.
#pragma once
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

extern gfx::TextOptions main_text_options;  // the mode's text font, left/top aligned
extern gfx::TextOptions draw_text_options;  // "draw.fnt", centred
extern int char_width;
extern int char_height;
extern MenuStyle menu_style;

// The screen modes the mode screen offers.
struct ScreenMode {
    char key;
    int width, height;
    const char* font_file;
    int cell_width, cell_height;  // nominal cell of the font
};
// The mode chosen by key, or null for a key that chooses none.
const ScreenMode* screen_mode_for_key(int key);

// Runs the whole start-up. Returns 1 when the editor's screen is ready; does not return
// when a fatal error stops the program (wrong mode key, missing font or definition file).
int init_screen();

// The texts of the two text screens, as printed.
const char* notice_screen_text();
const char* mode_screen_text();
