#include "ui/button.h"

#include <cstdio>
#include <cstring>

#include "app/shell/input_state.h"
#include "app/shell/screen_globals.h"
#include "gfx/event.h"
#include "ui/text_buffer.h"

Button::Button(const WindowStyle& s, WindowRect r, gfx::Context* parent, const ButtonCaption& c)
    : Button(s.frame_width, s.outline_colour, s.bevel_colour, s.bevel_style, s.framed, s.save_under,
             s.text_colour, s.interior_colour, s.back_colour, c.highlighted, r.x1, r.y1, r.x2, r.y2,
             s.border_x, s.border_y, parent, c.caption_style, c.label, c.hot_key_1, c.hot_key_2,
             c.button_mask) {}

Button::Button(int frame_width_, int outline_colour_, int bevel_colour_, int bevel_style_,
               int framed_, int save_under_, int text_colour_, int interior_colour_,
               int back_colour_, int highlighted_, int x1_, int y1_, int x2_, int y2_,
               int border_x_, int border_y_, gfx::Context* parent, int caption_style_,
               const char* label_, int hot_key_1_, int hot_key_2_, int button_mask_)
    : Window(frame_width_, outline_colour_, bevel_colour_, bevel_style_, framed_, save_under_,
             text_colour_, interior_colour_, back_colour_, x1_, y1_, x2_, y2_, border_x_,
             border_y_, parent),
      caption_style(caption_style_),
      highlighted(highlighted_),
      hot_key_1(hot_key_1_),
      hot_key_2(hot_key_2_),
      button_mask(button_mask_) {
    copy_text(label, sizeof label, label_);
    text_options = main_font_options(text_colour, back_colour, gfx::ALIGN_CENTER, gfx::ALIGN_CENTER);
}

int Button::show() {
    Window::show();
    draw_caption();
    return 1;
}

void Button::draw_caption() {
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
        if (key != 0 && (key == hot_key_1 || key == hot_key_2)) press = 2;
    } else if ((kind & button_mask) && contains(in)) {
        press = 1;
    }
    return press;
}

int Button::wait_release(InputState& in) {
    int result = 0;
    if (press == 1) {
        for (;;) {
            in.poll();
            if (in.kind() & (gfx::EV_LEFT_UP | gfx::EV_RIGHT_UP | gfx::EV_MIDDLE_UP)) {
                result = contains(in);
                break;
            }
        }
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
