// Screen start-up: the notice and mode screens, the title picture, the working graphics
// mode with its fonts, the palette, the main screen and the definition tables.
#pragma once
#include "shell/screen_globals.h"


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
// `mode` 1..3 goes straight to that mode, without the notice, the mode screen and the
// title picture; 0 asks, with Enter taking the mode last chosen. The mode chosen is
// remembered in plandex.conf.
int init_screen(int mode = 0);

// Reads the definition tables from the current directory ("mapdata.kvr", "objdata.kvr",
// "infodata.kvr"), as init_screen does last. A file that cannot be read ends the program
// with its fatal report (kind 0, unit "def_file", line 126, 197 or 268).
void read_start_definitions();

// The texts of the two text screens, as printed.
const char* notice_screen_text();
const char* mode_screen_text();
