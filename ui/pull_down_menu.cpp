/*
 * Measures an item table, finds a place on the screen for it, and runs it as a menu until
 * something is chosen or it is dismissed. The constructor does the measuring and placing, and
 * run() then opens the window, handles events in a modal loop, closes the window and stores the
 * result in the input state. The highlight is held twice, as an index in the menu and as a flag in
 * the item that draw_item reads, so the two must change together. The items belong to the caller
 * and outlive the menu, so flags left in them would show at the next opening.
 */
#include "ui/pull_down_menu.h"

#include <cstdio>
#include <cstring>

#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/font.h"
#include "gfx/key_codes.h"
#include "gfx/system.h"
#include "ui/window.h"

namespace {

using gfx::KEY_DOWN;
using gfx::KEY_ENTER;
using gfx::KEY_ESCAPE;
using gfx::KEY_UP;

// A press or release of any of the three buttons counts the same.
constexpr int BUTTON_DOWN_BITS = gfx::EV_LEFT_DOWN | gfx::EV_RIGHT_DOWN | gfx::EV_MIDDLE_DOWN;
constexpr int BUTTON_UP_BITS = gfx::EV_LEFT_UP | gfx::EV_RIGHT_UP | gfx::EV_MIDDLE_UP;

void refusal_sound() {
    // The wait lies between on and off, so the menu handles no events until the tone ends.
    gfx::tone_on(2000);
    gfx::wait_ms(200);
    gfx::tone_off();
}

}  // namespace

// The colours are read from menu_style at each call, so a change there reaches the windows made
// afterwards.
WindowStyle menu_window_style(int border) {
    return {.frame_width = menu_style.frame_width,
            .outline_colour = menu_style.outline_colour,
            .bevel_colour = menu_style.bevel_colour,
            .bevel_style = menu_style.bevel_style,
            .framed = 1,
            .save_under = 1,
            .text_colour = menu_style.text_colour,
            .interior_colour = menu_style.interior_colour,
            .back_colour = menu_style.back_colour,
            .border_x = border,
            .border_y = border};
}

PullDownMenu::PullDownMenu(int anchor_x1_, int anchor_y_, int anchor_x2_, int placement_, int check_column_,
                           int count_, MenuItem* items_, gfx::Context* parent_)
    : count(count_ < 0 ? 0 : count_),
      item_height(char_height + 10),
      text_x(8),
      line_offset(char_height + 2),
      parent(parent_),
      placement(placement_),
      check_column(check_column_),
      items(items_),
      anchor_x1(anchor_x1_),
      anchor_x2(anchor_x2_),
      anchor_y(anchor_y_) {
    // strnlen stops at the field's size, so a text that fills it without a terminator is not read
    // past its end.
    for (int i = 0; i < count; ++i) {
        const int n = static_cast<int>(strnlen(items[i].text, MENU_TEXT_SIZE));
        if (n > longest) longest = n;
    }
    // With a longest text of 16 and char_width 8 this is 128 + 14 = 142, or 152 with the check
    // column.
    const int w = longest * char_width + 14 + (check_column ? 10 : 0);
    const int h = count * item_height;
    // Must come before the window is made, because it sets x1 to y2. Its result is not used: when
    // nothing fits, the menu opens at the last rectangle tried.
    place(h, w);
    window = std::make_unique<Window>(menu_window_style(2), WindowRect{x1, y1, x2, y2}, parent);
    context = window->get_context();
    // Hit tests use this screen rectangle, taken from the context's offset, and not x1 to y2.
    screen_x1 = context->x_offset;
    screen_x2 = screen_x1 + w;
    screen_y1 = context->y_offset;
    screen_y2 = screen_y1 + h;
}

PullDownMenu::~PullDownMenu() = default;

// Tries placements in the order 1, 4, 6, 2, 3, 7, 5, 8, 0, beginning at the current one, and
// leaves `placement` at the one that fits. Nine tries go once round the ring from any of them. On
// a 640-pixel screen, a menu 152 wide under a title from 584 to 636 fails placement 1, as it would
// end at 736, and then fits placement 4, from 484 to 636.
int PullDownMenu::place(int h, int w) {
    const int sw = gfx::screen_width(), sh = gfx::screen_height();
    const int ax1 = anchor_x1, ax2 = anchor_x2, ay = anchor_y;
    x1 = ax1;
    y1 = ay;
    x2 = ax1 + w;
    y2 = ay + h;
    for (int tries = 0; tries < 9; ++tries) {
        bool fails = true;
        int next = 1;
        switch (placement) {
            case 1:
                x1 = ax1, y1 = ay, x2 = ax1 + w, y2 = ay + h;
                fails = sw < x2 || sh < y2, next = 4;
                break;
            case 4:
                x1 = ax2 - w, y1 = ay, x2 = ax2, y2 = ay + h;
                fails = x1 < 0 || sh < y1, next = 6;
                break;
            case 6:
                x1 = ax1 - w, y1 = ay - h, x2 = ax1, y2 = ay;
                fails = x1 < 0 || y2 < 0, next = 2;
                break;
            case 2:
                x1 = ax1 - w, y1 = ay, x2 = ax1, y2 = ay + h;
                fails = x1 < 0 || sh < y2, next = 3;
                break;
            case 3:
                x1 = ax2, y1 = ay, x2 = ax2 + w, y2 = ay + h;
                fails = sw < x1 || sh < y2, next = 7;
                break;
            case 7:
                x1 = ax2, y1 = ay - h, x2 = ax2 + w, y2 = ay;
                fails = sw < x1 || y2 < 0, next = 5;
                break;
            case 5:
                x1 = ax1, y1 = ay - h, x2 = ax1 + w, y2 = ay;
                fails = sw < x1 || y2 < 0, next = 8;
                break;
            case 8:
                x1 = ax2 - w, y1 = ay - h, x2 = ax2, y2 = ay;
                fails = x1 < 0 || y2 < 0, next = 0;
                break;
            default:  // 0, and anything unknown, never fits
                break;
        }
        if (!fails) return 1;
        placement = next;
    }
    return 0;
}

void PullDownMenu::draw_item(int i) {
    if (i < 0 || i >= count) return;
    const MenuItem& item = items[i];
    gfx::set_context(context);
    // main_text_options is shared with other drawing, so both colours are put back after the text.
    const int kept_fg = main_text_options.fg, kept_bg = main_text_options.bg;
    // With char_height 16 the rows are 26 apart, so the text of row 2 starts at 57.
    const int y = i * item_height + 5;
    const int w = x2 - x1;
    int bar = kept_bg;
    if (item.highlighted) {
        main_text_options.fg = kept_bg;
        main_text_options.bg = kept_fg;
        bar = table_colour(0);
    }
    gfx::hide_cursor();
    gfx::filled_box(text_x - 5, y - 2, w - 3, y + char_height + 2, bar);
    // Comes after the swap, so a disabled item keeps its own text colour even when highlighted.
    if (!item.enabled) main_text_options.fg = table_colour(24);
    char text[MENU_TEXT_SIZE + 4];
    char label[MENU_TEXT_SIZE];
    // The precision stops the read at 31 characters, even if the text has no terminator. With the
    // two-character prefix and the terminator that makes 34 bytes, within the 36 of `text`.
    std::snprintf(label, sizeof label, "%.*s", MENU_TEXT_SIZE - 1, item.text);
    if (!check_column) std::snprintf(text, sizeof text, "%s", label);
    else if (item.check == 2) std::snprintf(text, sizeof text, "%c %s", 'x', label);
    else std::snprintf(text, sizeof text, "  %s", label);
    gfx::draw_text(text, -1, text_x, y, main_text_options);
    main_text_options.fg = kept_fg;
    main_text_options.bg = kept_bg;
    // The lines start at the lower edge of the filled box (y + 18 for char_height 16), so they
    // have to be drawn after it.
    const int l = y + line_offset;
    const int c = table_colour(menu_style.outline_colour);
    switch (item.separator) {
        case 1: gfx::line(0, l + 1, w, l + 1, c); break;
        case 3:
            gfx::line(0, l, w, l, c);
            gfx::line(0, l + 1, w, l + 1, c);
            break;
        case 4:
            gfx::line(0, l, w, l, c);
            gfx::line(0, l + 2, w, l + 2, c);
            break;
        default: break;
    }
    gfx::show_cursor();
}

void PullDownMenu::redraw(int i) {
    if (i == MENU_NO_HIGHLIGHT) {
        window->draw_frame();
        for (int k = 0; k < count; ++k) draw_item(k);
    } else {
        draw_item(i);
    }
}

void PullDownMenu::open() {
    window->show();
    redraw(MENU_NO_HIGHLIGHT);
}

void PullDownMenu::close() { window->hide(); }

// `i` must be a valid index. An earlier highlight is not taken off, so callers clear it first.
void PullDownMenu::set_highlight(int i) {
    highlight = i;
    items[i].highlighted = 1;
    draw_item(i);
}

void PullDownMenu::clear_highlight() {
    if (highlight >= 0 && highlight < count) {
        // The flag goes first, because draw_item chooses the colours by it.
        items[highlight].highlighted = 0;
        draw_item(highlight);
    }
    highlight = MENU_NO_HIGHLIGHT;
}

// With nothing highlighted, Down starts at the first item and Up at the last. Of five items, Down
// from 4 gives 5 % 5 = 0 and Up from 0 gives 4 % 5 = 4. Disabled items are not skipped. The early
// return also keeps the remainder from dividing by zero.
void PullDownMenu::move_highlight(int direction) {
    if (count <= 0) return;
    int next;
    if (highlight < 0 || highlight >= count) {
        next = direction ? 0 : count - 1;
    } else {
        next = direction ? (highlight + 1) % count : (highlight + count - 1) % count;
        // Has to follow the sum above, since it resets `highlight`.
        clear_highlight();
    }
    set_highlight(next);
}

int PullDownMenu::contains(const InputState& in) const {
    int x = 0, y = 0;
    in.position(&x, &y);
    return screen_x1 <= x && x <= screen_x2 && screen_y1 <= y && y <= screen_y2;
}

int PullDownMenu::run(InputState& in) {
    open();
    int result = MENU_NO_CHOICE;
    bool done = false;
    // The display's close button reaches the editor as the exit command, set by a poll; a
    // menu left open must not swallow it.
    const int command_before = in.command();
    const auto close_requested = [&] {
        // An exit command that was already there when the menu opened is not taken as a new
        // request.
        return in.command() == COMMAND_EXIT && command_before != COMMAND_EXIT;
    };
    run_modal(in, [&](InputState& in) {
        if (close_requested()) {
            result = COMMAND_EXIT;
            return ModalStep::Done;
        }
        const int kind = in.kind();
        if (kind & BUTTON_DOWN_BITS) {
            // A press outside dismisses the menu with MENU_NO_CHOICE.
            if (!contains(in)) return ModalStep::Done;
            int mx = 0, my = 0;
            in.position(&mx, &my);
            // Rows are counted from the bottom edge. With five rows of 26 and screen_y1 24,
            // screen_y2 is 154: y 25 gives 5 - 129 / 26 - 1 = 0, y 51 gives row 1 and y 154 gives
            // row 4.
            const int row = count - (screen_y2 - my) / item_height - 1;
            clear_highlight();
            // A press on the top pixel row gives row -1: nothing is highlighted.
            if (row >= 0 && row < count) set_highlight(row);
            // Held until it is let go.
            run_modal(in, [&](InputState& in) {
                if (close_requested()) {
                    result = COMMAND_EXIT;
                    // Done ends only the inner loop; this flag carries the end to the outer one.
                    done = true;
                    return ModalStep::Done;
                }
                return (in.kind() & BUTTON_UP_BITS) ? ModalStep::Done : ModalStep::Continue;
            });
            if (done) return ModalStep::Done;
            // The highlight stays on the pressed row while the button is held, so a release
            // anywhere inside the menu chooses that row. Otherwise the highlight goes and the menu
            // stays open.
            if (contains(in) && highlight != MENU_NO_HIGHLIGHT && items[highlight].enabled) {
                result = items[highlight].command;
                done = true;
            } else {
                clear_highlight();
            }
        } else if (kind & gfx::EV_KEY) {
            int key = 0;
            in.key(&key);
            bool moved = false;
            for (int i = 0; i < count; ++i) {
                const MenuItem& item = items[i];
                // Key 0 is ruled out because it stands for no key in the items and would match
                // them. The loop doesn't stop at a match, so the last enabled item with the key
                // wins.
                if (key != 0 && (key == item.key_upper || key == item.key_lower) && item.enabled) {
                    result = item.command;
                    done = true;
                }
            }
            if (!done) {
                if (key == KEY_ESCAPE) {
                    result = MENU_NO_CHOICE;
                    done = true;
                } else if (key == KEY_ENTER && highlight != MENU_NO_HIGHLIGHT && items[highlight].enabled) {
                    result = items[highlight].command;
                    done = true;
                } else if (gfx::is_cursor_key(key, KEY_DOWN)) {
                    move_highlight(1);
                    moved = true;
                } else if (gfx::is_cursor_key(key, KEY_UP)) {
                    move_highlight(0);
                    moved = true;
                }
            }
            // Enter on a disabled item, or with nothing highlighted, ends here too, and the menu
            // stays open.
            if (!done && !moved) refusal_sound();
        }
        return done ? ModalStep::Done : ModalStep::Continue;
    });
    close();
    if (highlight != MENU_NO_HIGHLIGHT) {
        // Only the flag is cleared, with no redraw: the window is already hidden, and drawing
        // would spoil the screen put back beneath.
        if (highlight >= 0 && highlight < count) items[highlight].highlighted = 0;
        highlight = MENU_NO_HIGHLIGHT;
    }
    // A dismissal is stored as well, so the command held before the menu opened is replaced by
    // MENU_NO_CHOICE.
    in.set_command(result);
    return result;
}

int PullDownMenu::set_item_enabled(int i, int flag) {
    if (i < 0 || i >= count || items[i].command == 0) return 0;
    // Only the table changes; an open menu shows it once the item is redrawn.
    items[i].enabled = flag;
    return 1;
}

int PullDownMenu::set_item_check(int i, int on) {
    // Check 0 marks an item that takes no tick, so it is never turned into 1 or 2.
    if (!check_column || i < 0 || i >= count || items[i].check == 0) return 0;
    items[i].check = on ? 2 : 1;
    return 1;
}
