/*
 * Defines the shared drawing state; the context starts out null.
 */
#include "shell/screen_globals.h"

gfx::Context* screen_context = nullptr;
gfx::TextOptions main_text_options;
gfx::TextOptions draw_text_options;
int char_width = 0;
int char_height = 0;
MenuStyle menu_style;
