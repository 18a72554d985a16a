/*
 * Keeps label, value and colour for each row, and each setter writes its arrays first and then
 * redraws what changed from them. The constructor fixes where values of the chosen kind start, and
 * the draw methods work in the panel's own context and select the null context again when done.
 * Switching between decimal and hex takes two steps: check_click notes a key or press in pending,
 * then handle_click settles it and redraws. Calling handle_click without a noted event changes
 * nothing.
 */
#include "ui/value_field_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shell/cursors.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"

namespace {

// Tests against the array size, not row_count: a setter may store and draw a row beyond row_count,
// but draw_all leaves that row out.
bool valid_row(int row) { return row >= 0 && row < VALUE_ROWS; }

// Longer text is cut to 80 characters and still terminated; null becomes an empty string.
void copy_bounded(char* dst, const char* src) { std::snprintf(dst, VALUE_TEXT_SIZE, "%s", src ? src : ""); }

}  // namespace

ValueFieldPanel::ValueFieldPanel(const WindowStyle& style, WindowRect rect, gfx::Context* parent,
                                 int row_count_, int hex_, int value_kind_)
    : Window(style, rect, parent),
      default_row_colour(text_colour),
      row_count(std::clamp(row_count_, 0, VALUE_ROWS)),
      margin_x(border_x),
      margin_y(border_y),
      hex(hex_),
      value_kind(value_kind_) {
    // 80 spaces, from which draw_value takes as many as it needs to wipe an old text.
    std::memset(blank, ' ', VALUE_TEXT_SIZE - 1);
    blank[VALUE_TEXT_SIZE - 1] = '\0';
    for (int i = 0; i < VALUE_ROWS; ++i) {
        labels[i][0] = '\0';
        texts[i][0] = '\0';
        row_colours[i] = text_colour;
        row_visible[i] = 1;
    }
    // The start columns put the widest usual text against the right margin: "0x002a" takes 6
    // cells, "   42" takes 5, "(0x001, 0x002)" takes 14 and "(001, 002)" takes 10. With w 200,
    // cells of 8 and a margin of 4, a hex number starts at 200 - 48 - 4 = 148.
    const int w = x2 - x1;
    if (value_kind == VALUE_NUMBER) {
        number_x_hex = w - 6 * char_width - margin_x;
        number_x_dec = w - 5 * char_width - margin_x;
    } else if (value_kind == VALUE_PAIR) {
        number_x_hex = w - 14 * char_width - margin_x;
        number_x_dec = w - 10 * char_width - margin_x;
    } else if (char_width > 0) {
        // Whole cells between the margins. It stays 0 when char_width is not positive, and
        // draw_value then finds no room and draws no text.
        text_cells = (w - 2 * margin_x) / char_width;
    }
    text_options = main_font_options(text_colour, interior_colour, gfx::ALIGN_LEFT, gfx::ALIGN_TOP);
}

// Rows are one pixel further apart than the characters are high: with char_height 16 and margin_y
// 4, row 3 starts at 48 + 4 + 3 + 2 = 57.
int ValueFieldPanel::row_y(int row) const { return row * char_height + margin_y + row + 2; }

// show() must come first, since it copies the pixels beneath before anything is drawn over them.
void ValueFieldPanel::show_panel() {
    show();
    draw_all();
}

// The frame clears the whole window, so the rows have to be drawn again after it.
void ValueFieldPanel::draw_all() {
    draw_frame();
    for (int row = 0; row < row_count; ++row) draw_row(row);
}

void ValueFieldPanel::draw_row(int row) {
    draw_label(row);
    draw_value(row);
}

// Looks at neither row_visible nor shown, so a label stays when its value is hidden.
void ValueFieldPanel::draw_label(int row) {
    if (!valid_row(row)) return;
    gfx::set_context(context);
    gfx::hide_cursor();
    gfx::TextOptions o = text_options;
    o.fg = row_colours[row];
    gfx::draw_text(labels[row], -1, margin_x + 2, row_y(row), o);
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

// Both flags must be exactly 1; another nonzero value hides the value too.
void ValueFieldPanel::draw_value(int row) {
    if (!valid_row(row) || row_visible[row] != 1 || shown != 1) return;
    gfx::set_context(context);
    gfx::hide_cursor();
    gfx::TextOptions o = text_options;
    o.fg = row_colours[row];
    const int y = row_y(row);
    char text[64];
    if (value_kind == VALUE_NUMBER) {
        // "%05.1d" prints the same: a precision overrides the 0 flag, so the field is five
        // wide and padded with blanks. Written without the ignored flag.
        std::snprintf(text, sizeof text, hex ? "0x%04x" : "%5.1d", values[row]);
        gfx::draw_text(text, -1, hex ? number_x_hex : number_x_dec, y, o);
    } else if (value_kind == VALUE_PAIR) {
        std::snprintf(text, sizeof text, hex ? "(0x%03x, 0x%03x)" : "(%03d, %03d)", values[row],
                      values2[row]);
        gfx::draw_text(text, -1, hex ? number_x_hex : number_x_dec, y, o);
    } else {
        // One cell more than the label is long, which sets the text off from it. A label of 4
        // characters gives 5; with text_cells 30, m is 26 and the text starts 5 cells from the
        // window's left edge.
        const int label_cells = int(std::strlen(labels[row])) + 1;
        const int x = label_cells * char_width;
        const int m = std::min(text_cells - label_cells + 1, VALUE_TEXT_SIZE - 1);
        if (m > 0) {
            // Blanks go first, so that a shorter text leaves no tail of a longer one.
            gfx::draw_text(blank, m, x, y, o);
            const int n = std::min(m, int(std::strlen(texts[row])));
            gfx::draw_text(texts[row], n, x, y, o);
        }
    }
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

void ValueFieldPanel::set_row_label(int row, const char* text) {
    if (!valid_row(row)) return;
    copy_bounded(labels[row], text);
    draw_label(row);
}

void ValueFieldPanel::set_value(int row, int value) {
    if (!valid_row(row)) return;
    values[row] = value;
    draw_value(row);
}

void ValueFieldPanel::set_pair(int row, int value, int value2) {
    if (!valid_row(row)) return;
    values[row] = value;
    values2[row] = value2;
    draw_value(row);
}

void ValueFieldPanel::set_text(int row, const char* text) {
    if (!valid_row(row)) return;
    copy_bounded(texts[row], text);
    draw_value(row);
}

void ValueFieldPanel::set_row_colour(int row, int colour) {
    if (!valid_row(row)) return;
    row_colours[row] = colour;
    draw_row(row);
}

void ValueFieldPanel::reset_row_colour(int row) { set_row_colour(row, default_row_colour); }

void ValueFieldPanel::set_hex(int flag) {
    hex = flag;
    draw_all();
}

// Hiding needs the full redraw: draw_value merely returns for a hidden row, and it is the frame's
// clearing that removes the old value.
int ValueFieldPanel::set_row_visible(int row, int flag) {
    if (row < 0 || row >= row_count) return 0;
    row_visible[row] = flag;
    draw_all();
    return 1;
}

void ValueFieldPanel::set_shown(int flag) {
    shown = flag;
    draw_all();
}

void ValueFieldPanel::set_toggle_keys(int key_1, int key_2, int mask) {
    toggle_key_1 = key_1;
    toggle_key_2 = key_2;
    toggle_mask = mask;
}

// Key events return early, so the mouse position counts only for other events.
int ValueFieldPanel::check_click(const InputState& in) {
    if (in.kind() & gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        // Unset toggle keys are 0, so a key of 0 must not match them.
        if (key != 0 && (key == toggle_key_1 || key == toggle_key_2)) {
            pending = 2;
            return 1;
        }
        return 0;
    }
    if (contains(in)) {
        select_cursor(1);
        if (in.kind() & toggle_mask) {
            pending = 1;
            return 1;
        }
    }
    return 0;
}

// A hot key counts at once. A click waits in a modal loop for a button release, and releasing
// outside the panel cancels it.
void ValueFieldPanel::handle_click(InputState& in) {
    bool counts = pending == 2;
    if (pending == 1) {
        run_modal(in, [&](InputState& in) {
            if (in.kind() & (gfx::EV_LEFT_UP | gfx::EV_RIGHT_UP | gfx::EV_MIDDLE_UP)) {
                counts = contains(in) == 1;
                return ModalStep::Done;
            }
            // A window close while the button is held goes on to the main loop.
            return in.command() == COMMAND_EXIT ? ModalStep::Done : ModalStep::Continue;
        });
    }
    if (counts) {
        // 1 becomes 0; every other value becomes 1.
        hex = hex == 1 ? 0 : 1;
        draw_all();
    }
    pending = 0;
}
