/*
 * Shows a long text in a modal window and scrolls it by keys or by the mouse. The constructor lays
 * out nested windows, and run shows them and then handles events: hit decides whether an event
 * concerns the viewer, action turns it into a HelpAction, and run changes its line and column
 * offsets and calls draw_page. The text is never split into lines beforehand; the member cursor
 * points at the top line shown, and lines are found by scanning for line feeds. Moving down
 * therefore scans on from cursor, while other redraws start again from the beginning of the text.
 */
#include "ui/help_viewer.h"

#include <cstring>

#include "shell/cursors.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "ui/pull_down_menu.h"

namespace {

using gfx::CURSOR_BLOCK;
using gfx::is_cursor_key;
using gfx::KEY_ALT_Q;
using gfx::KEY_CTRL_DOWN;
using gfx::KEY_CTRL_LEFT;
using gfx::KEY_CTRL_RIGHT;
using gfx::KEY_CTRL_UP;
using gfx::KEY_DOWN;
using gfx::KEY_ENTER;
using gfx::KEY_ESCAPE;
using gfx::KEY_LEFT;
using gfx::KEY_PAGE_DOWN;
using gfx::KEY_PAGE_UP;
using gfx::KEY_RIGHT;
using gfx::KEY_UP;

// The viewer's inner windows: flat frames in its window, which alone keeps the screen
// beneath. The title bar and the text pane are grey on dark grey, the scroll bar the other
// way round.
constexpr WindowStyle pane_style(int interior, int back) {
    return {.framed = 1, .interior_colour = interior, .back_colour = back, .border_x = 4, .border_y = 4};
}
constexpr WindowStyle PANE_STYLE = pane_style(17, 24);
constexpr WindowStyle SCROLL_STYLE = pane_style(24, 17);

constexpr char UP_ARROW[] = {30, 0};
constexpr char DOWN_ARROW[] = {31, 0};
// The cast is needed where char is signed: 254 does not fit there, and a braced initialiser
// rejects the narrowing.
constexpr char SMALL_SQUARE[] = {static_cast<char>(254), 0};

// The action of a viewer key, 0 for other keys.
int key_action(int key) {
    // Up and Down are left out because the two arrow push buttons are given those key codes, so a
    // line step comes through their check and click.
    const struct {
        int code, action;
    } keys[] = {
        {KEY_PAGE_UP, HELP_PAGE_UP},     {KEY_PAGE_DOWN, HELP_PAGE_DOWN}, {KEY_CTRL_UP, HELP_HALF_UP},
        {KEY_CTRL_DOWN, HELP_HALF_DOWN}, {KEY_LEFT, HELP_LEFT},           {KEY_RIGHT, HELP_RIGHT},
        {KEY_CTRL_LEFT, HELP_LEFT_10},   {KEY_CTRL_RIGHT, HELP_RIGHT_10},
    };
    if (key == KEY_ENTER || key == KEY_ESCAPE) return HELP_CLOSE;
    for (const auto& k : keys)
        if (is_cursor_key(key, k.code)) return k.action;
    return HELP_NONE;
}

int event_key(const InputState& in) {
    // A request to close the program's window is treated as Escape, which key_action maps to
    // HELP_CLOSE.
    if (in.close_requested()) return KEY_ESCAPE;
    int key = 0;
    if (in.kind() & gfx::EV_KEY) in.key(&key);
    return key;
}

}  // namespace

// Works on a copy of the pointer and stores it only on success. In "ab\ncd" the first call moves
// to "cd"; a second finds no line feed and leaves the position there.
int skip_past(const char** position, char character) {
    for (const char* p = *position; *p; ++p) {
        if (*p == character) {
            *position = p + 1;
            return 1;
        }
    }
    return 0;
}

int take_field(const char** position, char separator, char* out, int out_size) {
    const char* p = *position;
    int n = 0;
    // The scan goes on after out is full, so an overlong line is cut but the position still
    // reaches the next one: of 200 characters, a 128-byte buffer keeps 127 and the other 73 are
    // skipped.
    for (; *p && *p != separator; ++p)
        if (n < out_size - 1) out[n++] = *p;
    if (out_size > 0) out[n] = 0;
    if (*p != separator) return 0;
    *position = p + 1;
    return 1;
}

// Windows are built from the outside in, because each child needs the context of its parent. The
// member text is declared before cursor, so it is already set, with null replaced by an empty
// string, when cursor copies it.
HelpViewer::HelpViewer(int rows, int columns, const char* title, const char* text_, gfx::Context* parent)
    : text_colour(menu_style.text_colour),
      interior_colour(menu_style.interior_colour),
      back_colour(menu_style.back_colour),
      text(text_ ? text_ : ""),
      cursor(text) {
    const int cw = char_width, ch = char_height;
    const int sw = gfx::screen_width(), sh = gfx::screen_height();
    text_options = main_font_options(text_colour, interior_colour, gfx::ALIGN_CENTER, gfx::ALIGN_CENTER);

    // With 8x8 characters, 50 rows and 83 columns ask for 672 by 424 pixels. On a 640x480 screen
    // the height stays, the width is cut to 640, and the window spans 0 to 640 across and 28 to
    // 452 down.
    width = columns * cw + 8;
    int height = rows * ch + 2 * ch + 8;
    centre_x = sw / 2;
    centre_y = sh / 2;
    if (sh < height / 2 + centre_y) height = sh;
    visible_lines = ch > 0 ? height / ch : 0;
    if (sw < width) width = sw;
    half_width = width / 2;
    const int vx1 = centre_x - width / 2, vx2 = centre_x + width / 2;
    const int vy1 = centre_y - height / 2, vy2 = centre_y + height / 2;
    // From here centre_x is relative to the window, no longer to the screen, so the edges must be
    // worked out before this.
    centre_x = width / 2;
    // Taken from the edges because halving drops an odd pixel: a width of 673 gives edges 672
    // apart.
    const int w = vx2 - vx1, h = vy2 - vy1;

    main_window = std::make_unique<Window>(menu_window_style(4), WindowRect{vx1, vy1, vx2, vy2}, parent);
    main_context = main_window->get_context();

    title_button = std::make_unique<Button>(
        PANE_STYLE, WindowRect{1, 1, w - 1, 3 * ch}, main_context,
        ButtonCaption{.label = title, .caption_style = BEVEL_SUNKEN, .button_mask = 0});
    title_context = title_button->get_context();
    title_width = w - 2;
    title_height = 3 * ch - 1;

    // The scroll bar is two and a half characters wide: with w at 640 and 8-pixel characters it
    // starts at 619, and the text pane ends one pixel before it.
    const int scroll_x1 = (w - 1) - 2 * cw - cw / 2;
    scroll_window =
        std::make_unique<Window>(SCROLL_STYLE, WindowRect{scroll_x1, 3 * ch + 1, w - 1, h - 1}, main_context);
    scroll_context = scroll_window->get_context();
    const int sw_ = scroll_window->width, sh_ = scroll_window->height;
    up_button = std::make_unique<PushButton>(sw_ / 2, ch + ch / 2, UP_ARROW, scroll_context, KEY_UP,
                                             KEY_UP + CURSOR_BLOCK, gfx::EV_LEFT_DOWN);
    down_button = std::make_unique<PushButton>(sw_ / 2, sh_ - ch - ch / 2, DOWN_ARROW, scroll_context,
                                               KEY_DOWN, KEY_DOWN + CURSOR_BLOCK, gfx::EV_LEFT_DOWN);
    close_button = std::make_unique<PushButton>(cw + cw / 2, title_height / 2, SMALL_SQUARE, title_context,
                                                KEY_ALT_Q, KEY_ESCAPE, gfx::EV_LEFT_DOWN);

    text_window =
        std::make_unique<Window>(PANE_STYLE, WindowRect{3, 3 * ch + 1, scroll_x1 - 1, h - 3}, main_context);
    text_context = text_window->get_context();
    // Replaces the earlier estimate, made from the whole window, with the lines of the text pane
    // alone; drawing and paging both use this count.
    visible_lines = ch > 0 ? (text_window->y2 - text_window->y1) / ch : 0;
}

HelpViewer::~HelpViewer() {
    // The push buttons go first, while the windows whose contexts they were made in still exist.
    up_button.reset();
    down_button.reset();
    close_button.reset();
    main_window->hide();
}

void HelpViewer::show() {
    select_cursor(1);
    // Outer windows come before what lies on them, so that a parent is not painted over its
    // children.
    main_window->show();
    title_button->show();
    scroll_window->show();
    text_window->show();
    up_button->draw(1);
    down_button->draw(1);
    close_button->draw(2);
}

// Moves cursor down by skip lines for good, then draws from a separate pointer, so that cursor
// still marks the top line for the next call. left is the number of characters hidden at the left
// edge.
void HelpViewer::draw_page(int skip, int left) {
    gfx::set_context(text_context);
    const int kept_align = text_options.x_align;
    // The constructor set centred text; lines need a common left edge, and the old setting is put
    // back at the end.
    text_options.x_align = gfx::ALIGN_LEFT;
    char blanks[HELP_LINE_SIZE + 1];
    std::memset(blanks, ' ', HELP_LINE_SIZE);
    blanks[HELP_LINE_SIZE] = 0;
    for (int i = 0; i < skip; ++i)
        if (!skip_past(&cursor, '\n')) break;
    const char* p = cursor;
    char line[HELP_LINE_SIZE];
    gfx::hide_cursor();
    for (int r = 0; r < visible_lines; ++r) {
        const int y = r * char_height + 10;
        // Blanks the row first, or the tail of a longer old line would remain beside a shorter new
        // one.
        gfx::draw_text(blanks, HELP_LINE_SIZE, 5, y, text_options);
        if (take_field(&p, '\n', line, sizeof line)) {
            const int length = static_cast<int>(std::strlen(line));
            // A 20-character line with left at 5 shows its last 15 characters; one no longer than
            // left leaves the row blank.
            if (left >= 0 && left < length) gfx::draw_text(line + left, length - left, 5, y, text_options);
        }
    }
    gfx::show_cursor();
    text_options.x_align = kept_align;
}

int HelpViewer::hit(InputState& in) {
    const int key = event_key(in);
    // Keys with an action are tested before the buttons, in the same order as in action, so both
    // methods read an event alike.
    if (key && key_action(key) != HELP_NONE) {
        last_hit = 2;
    } else {
        last_hit = up_button->check(in);
        if (!last_hit) last_hit = down_button->check(in);
        if (!last_hit) last_hit = close_button->check(in);
    }
    return last_hit;
}

int HelpViewer::action(InputState& in) {
    const int key = event_key(in);
    int a = key ? key_action(key) : HELP_NONE;
    if (a == HELP_NONE) {
        if (up_button->check(in) && up_button->click(in)) a = HELP_LINE_UP;
        if (down_button->check(in) && down_button->click(in)) a = HELP_LINE_DOWN;
        if (close_button->check(in) && close_button->click(in)) a = HELP_CLOSE;
    }
    // Nothing came of the event, as when a button claimed it but its click did not count, so
    // another poll is made here.
    if (a == HELP_NONE) in.poll();
    return a;
}

void HelpViewer::run(InputState& in) {
    cursor = text;
    show();
    int top = 0, left = 0, delta = 0;
    bool redraw = true;
    // The page as the last action left it, before the next event is taken.
    const auto draw = [&] {
        gfx::set_context(text_context);
        if (!redraw) return;
        if (delta > 0) {
            draw_page(delta, left);
        } else {
            cursor = text;
            draw_page(top, left);
        }
        // Cleared once used, or a following sideways move would skip the same lines again.
        delta = 0;
        redraw = false;
    };
    draw();
    run_modal(in, [&](InputState& in) {
        if (!hit(in)) {
            draw();
            return ModalStep::Continue;
        }
        const int v = visible_lines;
        redraw = true;
        // Moves up below the first line stop at the top.
        const auto up = [&](int lines) {
            top -= lines;
            delta = -lines;
            if (top < 0) top = 0, delta = 0;
        };
        const auto down = [&](int lines) {
            top += lines;
            delta = lines;
        };
        switch (action(in)) {
            case HELP_LINE_UP: up(1); break;
            case HELP_LINE_DOWN: down(1); break;
            case HELP_CLOSE: return ModalStep::Done;
            // One line less than a page, so that a line carries over: with 40 visible, the top
            // moves by 39 and the old top line ends up last.
            case HELP_PAGE_UP: up(v - 1); break;
            case HELP_PAGE_DOWN: down(v - 1); break;
            case HELP_HALF_UP: up(v / 2 - 1); break;
            case HELP_HALF_DOWN: down(v / 2 - 1); break;
            case HELP_LEFT: left = left > 0 ? left - 1 : 0; break;
            case HELP_RIGHT: ++left; break;
            // Stops at the left edge: 25 becomes 15, and 7 becomes 0.
            case HELP_LEFT_10: left = left > 10 ? left - 10 : 0; break;
            case HELP_RIGHT_10: left += 10; break;
            // The event led to no action, so the page on screen is still right.
            default: redraw = false; break;
        }
        draw();
        return ModalStep::Continue;
    });
}
