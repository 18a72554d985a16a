#include "ui/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell/cursors.h"
#include "app/shell/input_state.h"
#include "app/shell/screen_globals.h"
#include "gfx/colour.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "ui/push_button.h"
#include "ui/text_buffer.h"
#include "ui/text_edit.h"
#include "ui/window.h"

using gfx::KEY_ALT_C;
using gfx::KEY_ALT_N;
using gfx::KEY_ALT_O;
using gfx::KEY_ALT_Y;
using gfx::KEY_BACKSPACE;
using gfx::KEY_DELETE;
using gfx::KEY_ENTER;
using gfx::KEY_ESCAPE;
using gfx::KEY_LEFT;
using gfx::KEY_RIGHT;
using gfx::is_cursor_key;

Dialog::Dialog(int text_colour_, int interior_colour_, int back_colour_, const char* title_,
               const char* message_, int kind_, int has_input_, gfx::Context* parent)
    : has_input(has_input_), kind(kind_), text_colour(text_colour_),
      interior_colour(interior_colour_), back_colour(back_colour_) {
    copy_text(title, sizeof title, title_);
    copy_text(message, sizeof message, message_);
    field_text[0] = 0;
    int n = static_cast<int>(std::strlen(message));
    if (n < 30) n = 30;
    const int title_length = static_cast<int>(std::strlen(title));
    if (n < title_length) n = title_length;
    width = (n + 8) * char_width + 8;
    const int rows = has_input ? 11 : 7;
    const int height = rows * char_height + 8;
    const int sw = gfx::screen_width(), sh = gfx::screen_height();
    if (sw < width) width = sw;
    centre_x = width / 2;

    text_options = main_font_options(text_colour, interior_colour, gfx::ALIGN_CENTER, gfx::ALIGN_CENTER);
    input_text_options = text_options;

    window = new Window(1, 0, 24, 0, 1, 1, text_colour, interior_colour, back_colour,
                        sw / 2 - width / 2, sh / 2 - height / 2, sw / 2 + width / 2,
                        sh / 2 + height / 2, 4, 4, parent);
    context = window->get_context();

    const int w = width, c = centre_x;
    const int y = (rows - 1) * char_height;
    switch (kind) {
        case DIALOG_OK_CANCEL:
            ok_button = new PushButton(c - 3 * (w / 24), y, "O^k", context, KEY_ALT_O, KEY_ENTER, 2);
            cancel_button = new PushButton(c + 3 * (w / 24), y, "C^ancel", context, KEY_ALT_C, KEY_ESCAPE, 2);
            break;
        case DIALOG_YES_NO_CANCEL:
            ok_button = new PushButton(c - 7 * (w / 48), y, "Y^es", context, KEY_ALT_Y, KEY_ENTER, 2);
            no_button = new PushButton(c, y, "N^o", context, KEY_ALT_N, 0, 2);
            cancel_button = new PushButton(c + 4 * (w / 24), y, "C^ancel", context, KEY_ALT_C, KEY_ESCAPE, 2);
            break;
        default:
            kind = DIALOG_OK;
            ok_button = new PushButton(c, y, "O^k", context, KEY_ALT_O, KEY_ENTER, 2);
            break;
    }
}

Dialog::~Dialog() {
    delete ok_button;
    delete no_button;
    delete cancel_button;
    delete field;
    window->hide();
    delete window;
}

namespace {
// PLANDEX_TRACE_DIALOGS=1 prints each dialog's title and message as it opens, so a script
// run can tell which box it answered.
bool trace_dialogs() {
    const char* v = std::getenv("PLANDEX_TRACE_DIALOGS");
    return v && *v && std::strcmp(v, "0") != 0;
}
}  // namespace

int Dialog::show() {
    if (trace_dialogs()) std::fprintf(stderr, "dialog %s | %s\n", title, message);
    gfx::set_context(context);
    select_cursor(1);
    window->show();
    ok_button->draw(1);
    if (cancel_button) cancel_button->draw(1);
    if (no_button) no_button->draw(1);
    draw_texts();
    return 1;
}

void Dialog::draw_texts() {
    gfx::set_context(context);
    gfx::hide_cursor();
    char text[DIALOG_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", title);
    gfx::draw_text(text, -1, centre_x, char_height + 3, text_options);
    std::snprintf(text, sizeof text, "%s", message);
    gfx::draw_text(text, -1, centre_x, 3 * char_height + 3, text_options);
    gfx::show_cursor();
}

int Dialog::set_input_text(const char* text) {
    if (!has_input) return 0;
    copy_text(field_text, sizeof field_text, text);
    return 1;
}

int Dialog::draw_input(int cursor) {
    if (!has_input || !field_context) return 0;
    gfx::set_context(field_context);
    gfx::hide_cursor();
    const int len = static_cast<int>(std::strlen(field_text));
    const int y = char_height + 3;
    for (int i = 0; i < len; ++i)
        gfx::draw_char(static_cast<unsigned char>(field_text[i]), (i + 1) * char_width + 2, y,
                       input_text_options);
    if (cursor >= 0 && cursor <= len) {
        gfx::TextOptions underlined = input_text_options;
        underlined.fg |= gfx::TEXT_UNDERLINE;
        // At the end the cursor is an underlined blank, character 0.
        const int ch = cursor < len ? static_cast<unsigned char>(field_text[cursor]) : 0;
        gfx::draw_char(ch, (cursor + 1) * char_width + 2, y, underlined);
    }
    gfx::show_cursor();
    return 1;
}

int Dialog::any_button_hit(const InputState& in) {
    hit = ok_button->check(in);
    if (!hit && kind > 1 && cancel_button) hit = cancel_button->check(in);
    if (!hit && kind > 2 && no_button) hit = no_button->check(in);
    return hit;
}

int Dialog::button_result(InputState& in) {
    int result = 0;
    if (in.kind() & gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        if (key == KEY_ENTER) result = ANSWER_OK;
        else if (key == KEY_ESCAPE) result = ANSWER_CANCEL;
    }
    if (ok_button->check(in) && ok_button->click(in)) result = ANSWER_OK;
    if (kind > 1 && cancel_button && cancel_button->check(in) && cancel_button->click(in))
        result = ANSWER_CANCEL;
    if (kind > 2 && no_button && no_button->check(in) && no_button->click(in)) result = ANSWER_NO;
    if (result == 0) in.poll();
    return result;
}

int Dialog::edit_input(InputState& in, int type, char* text, int max_len) {
    if (!has_input || !text) return 0;
    if (max_len < 0) max_len = 0;
    if (max_len > DIALOG_MAX_INPUT) max_len = DIALOG_MAX_INPUT;

    input_text_options.font = main_text_options.font;
    input_text_options.x_mag = input_text_options.y_mag = 1;
    input_text_options.direction = 0;
    input_text_options.x_align = gfx::ALIGN_CENTER;
    input_text_options.y_align = gfx::ALIGN_CENTER;

    int fw = (max_len + 2) * char_width;
    if (fw > width - 4 * char_width) fw = width - 4 * char_width;
    delete field;
    field = new Window(1, 0, 24, 2, 1, 0, 1, 0, back_colour, centre_x - fw / 2, 5 * char_height,
                       centre_x + fw / 2, 8 * char_height, 3, 3, context);
    field->show();
    field_context = field->get_context();

    const std::string kept = text;
    int len = static_cast<int>(std::strlen(text));
    int cursor = len;
    int replace = 1;

    // Untouched, the text shows in colour 0 on colour 1; once edited, 1 on 0.
    input_text_options.fg = table_colour(0);
    input_text_options.bg = table_colour(1);
    set_input_text(text);
    draw_input(cursor);

    int result = 0;
    for (;;) {
        in.poll();
        int pending = 0;
        if (in.kind() & gfx::EV_KEY) in.key(&pending);
        if (any_button_hit(in)) {
            result = button_result(in);
            if (result > 0) break;
            continue;
        }
        if (!pending) continue;
        input_text_options.fg = table_colour(1);
        input_text_options.bg = table_colour(0);
        const int key = pending;
        if (is_cursor_key(key, KEY_LEFT)) {
            if (cursor > 0) --cursor;
            replace = 0;
        } else if (is_cursor_key(key, KEY_RIGHT)) {
            if (cursor < len) ++cursor;
            replace = 0;
        } else if (key == KEY_BACKSPACE) {
            if (replace) {
                text[0] = 0;
                cursor = 0;
                replace = 0;
            }
            if (cursor > 0) {
                delete_char(text, cursor - 1);
                --cursor;
            }
        } else if (is_cursor_key(key, KEY_DELETE)) {
            if (cursor <= len) delete_char(text, cursor);
            replace = 0;
        } else {
            if (replace) {
                text[0] = 0;
                cursor = 0;
                len = 0;
            }
            if (len < max_len) {
                if (key_passes(type, key)) {
                    insert_char(key, text, cursor);
                    ++cursor;
                } else if ((type == INPUT_DECIMAL || type == INPUT_DECIMAL_TEXT) && replace) {
                    insert_char('-', text, cursor);
                    ++cursor;
                }
                replace = 0;
            }
        }
        len = static_cast<int>(std::strlen(text));
        if (cursor > len) cursor = len;
        set_input_text(text);
        field->draw_frame();
        draw_input(cursor);
    }
    if (result == ANSWER_CANCEL) {
        std::memcpy(text, kept.c_str(), kept.size() + 1);
        return 0;
    }
    return 1;
}
