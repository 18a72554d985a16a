/*
 * Draws a window with a caption and turns input events into clicks in two steps. check() sorts one
 * event into a click inside, a hot key or nothing and leaves that code in press; wait_release()
 * then reads press, waits for the mouse button to come up if it was a click, and clears it. So
 * check() must run first, and its code serves one wait_release() only. The caption is drawn whole
 * from the stored fields, which is why the label, style and enabled setters just store a value and
 * call draw_caption().
 */
#include "ui/button.h"

#include <cstdio>
#include <cstring>

#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "ui/text_buffer.h"

Button::Button(const WindowStyle& s, WindowRect r, gfx::Context* parent, const ButtonCaption& c)
    : Window(s, r, parent),
      caption_style(c.caption_style),
      highlighted(c.highlighted),
      hot_key_1(c.hot_key_1),
      hot_key_2(c.hot_key_2),
      button_mask(c.button_mask) {
    copy_text(label, sizeof label, c.label);
    text_options = main_font_options(text_colour, back_colour, gfx::ALIGN_CENTER, gfx::ALIGN_CENTER);
}

int Button::show() {
    Window::show();
    draw_caption();
    return 1;
}

void Button::draw_caption() {
    // Worked out anew at each draw, so a changed caption_style shows without any other step.
    caption_frame_colours =
        bevel_colours(caption_style, table_colour(back_colour), table_colour(bevel_colour));
    gfx::set_context(context);
    gfx::hide_cursor();
    gfx::framed_box(border_x + 3, border_y + 3, width - border_x - 3, height - border_y - 3, 2,
                    caption_frame_colours);
    char text[BUTTON_LABEL_SIZE];
    std::snprintf(text, sizeof text, "%s", label);
    if (!enabled) {
        text_options.fg = table_colour(24);
        text_options.bg = table_colour(interior_colour);
        gfx::draw_text(text, -1, centre_x, border_y + char_height, text_options);
        text_options.fg = table_colour(text_colour);
    } else if (highlighted) {
        text_options.fg = table_colour(1);
        text_options.bg = table_colour(0);
        gfx::draw_text(text, -1, centre_x, border_y + char_height, text_options);
        text_options.fg = table_colour(text_colour);
        text_options.bg = table_colour(interior_colour);
    } else {
        gfx::draw_text(text, -1, centre_x, centre_y, text_options);
    }
    gfx::show_cursor();
}

void Button::set_label(const char* text) {
    copy_text(label, sizeof label, text);
    draw_caption();
}

void Button::set_caption_style(int style) {
    caption_style = style;
    draw_caption();
}

void Button::set_enabled(int flag) {
    enabled = flag;
    draw_caption();
}

int Button::check(const InputState& in) {
    press = 0;
    const int kind = in.kind();
    if (kind & gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        // An unused hot key is 0, so without the key != 0 test a key event that yields 0 would
        // match it.
        if (key != 0 && (key == hot_key_1 || key == hot_key_2)) press = 2;
    } else if ((kind & button_mask) && contains(in)) {
        press = 1;
    }
    return press;
}

int Button::wait_release(InputState& in) {
    int result = 0;
    // A click counts by where it ends: pressed inside and released outside gives 0. A hot key has
    // no release to wait for and gives 1 at once.
    if (press == 1) {
        run_modal(in, [&](InputState& in) {
            if (in.kind() & (gfx::EV_LEFT_UP | gfx::EV_RIGHT_UP | gfx::EV_MIDDLE_UP)) {
                result = contains(in);
                return ModalStep::Done;
            }
            // A close request is as a release away from the button.
            return in.close_requested() ? ModalStep::Done : ModalStep::Continue;
        });
    } else if (press == 2) {
        result = 1;
    }
    press = 0;
    return result;
}

void Button::set_hot_keys(int key_1, int key_2, int mask) {
    hot_key_1 = key_1;
    hot_key_2 = key_2;
    button_mask = mask;
}
