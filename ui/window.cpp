/*
 * Gives each window a sub-context of its parent, and draws, saves and restores its pixels through
 * that. The constructor records the full clip box, from which select_full and select_inner set the
 * two clip areas used later. Drawing methods widen the clip to reach the border and end on the
 * inner area, so content drawn afterwards stays off the border. show() must run before hide() for
 * the saved pixels to mean anything.
 */
#include "ui/window.h"

#include <algorithm>

#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "resources/colour_table.h"

int table_colour(int index) { return index >= 0 && index < COLOUR_TABLE_SIZE ? ColourTable[index] : 0; }

// The font is taken from main_text_options at the time of the call, so that must be set up first.
gfx::TextOptions main_font_options(int text_index, int back_index, int x_align, int y_align) {
    gfx::TextOptions o;
    o.font = main_text_options.font;
    o.x_mag = o.y_mag = 1;
    o.fg = table_colour(text_index);
    o.bg = table_colour(back_index);
    o.direction = 0;
    o.x_align = x_align;
    o.y_align = y_align;
    o.char_type = 0;
    return o;
}

// All four sides start in the bevel colour, then two are lit: top and left for raised, right and
// bottom for sunken.
gfx::FrameColours bevel_colours(int style, int inside, int bevel) {
    const int light = table_colour(1);
    gfx::FrameColours c;
    c.inside = inside;
    c.top = c.right = c.bottom = c.left = bevel;
    if (style == 1) {
        c.top = c.left = light;
    } else if (style == 2) {
        c.right = c.bottom = light;
    }
    return c;
}

// Corners are inclusive, so width and height are one less than the pixel counts: x 10 to 19 gives
// width 9 for 10 pixels. That is why the save-under context adds 1, while drawing calls take width
// and height as the last coordinates.
Window::Window(const WindowStyle& s, WindowRect r, gfx::Context* parent)
    : framed(s.framed),
      save_under(s.save_under),
      text_colour(s.text_colour),
      interior_colour(s.interior_colour),
      back_colour(s.back_colour),
      x1(r.x1),
      y1(r.y1),
      x2(r.x2),
      y2(r.y2),
      width(r.x2 - r.x1),
      height(r.y2 - r.y1),
      border_x(s.border_x),
      border_y(s.border_y),
      centre_x((r.x2 - r.x1) / 2),
      centre_y((r.y2 - r.y1) / 2),
      frame_width(s.frame_width),
      outline_colour(s.outline_colour),
      bevel_colour(s.bevel_colour),
      bevel_style(s.bevel_style) {
    gfx::set_context(nullptr);
    // A failed creation leaves `under` null; show() and hide() then skip the copy.
    if (save_under) under = gfx::create_context(width + 1, height + 1);
    context = gfx::create_subcontext(x1, y1, x2, y2, parent);
    // The kit clips a new sub-context to the parent's current clip box, which is the inner
    // area when the parent is a window; a window's own area is bounded by the parent's
    // extent instead, so children may draw over the parent's border as they are placed.
    gfx::Context* p = parent ? parent : gfx::screen();
    // Limits are in the same coordinates as the context offsets. A window at offset 100, 50 wide,
    // in a parent at 90 that is 40 wide is clipped to 100..129.
    context->clip_x1 = std::max(context->x_offset, p->x_offset);
    context->clip_y1 = std::max(context->y_offset, p->y_offset);
    context->clip_x2 = std::min(context->x_offset + context->width - 1, p->x_offset + p->width - 1);
    context->clip_y2 = std::min(context->y_offset + context->height - 1, p->y_offset + p->height - 1);
    frame_colours = bevel_colours(bevel_style, table_colour(interior_colour), table_colour(bevel_colour));
    update_screen_rect();
    // Must be recorded before select_inner narrows the context's clip box, since both select
    // methods start from these values.
    clip_x1 = context->clip_x1;
    clip_x2 = context->clip_x2;
    clip_y1 = context->clip_y1;
    clip_y2 = context->clip_y2;
    select_inner();
}

Window::~Window() {
    gfx::destroy_context(under);
    gfx::destroy_context(context);
}

void Window::update_screen_rect() {
    screen_x1 = context->x_offset;
    screen_x2 = screen_x1 + width;
    screen_y1 = context->y_offset;
    screen_y2 = screen_y1 + height;
}

void Window::select_full() {
    context->clip_x1 = clip_x1;
    context->clip_y1 = clip_y1;
    context->clip_x2 = clip_x2;
    context->clip_y2 = clip_y2;
}

// Works from the recorded box, not the current one, so repeated calls don't shrink the area
// further.
void Window::select_inner() {
    context->clip_x1 = clip_x1 + border_x;
    context->clip_y1 = clip_y1 + border_y;
    context->clip_x2 = clip_x2 - border_x;
    context->clip_y2 = clip_y2 - border_y;
}

// The copy beneath is taken before the frame is drawn, with the full clip so that the border is
// included. Each call overwrites the earlier copy, so a repeated show() without hide() would save
// the window's own pixels.
int Window::show() {
    gfx::set_context(context);
    select_full();
    if (save_under && under) {
        gfx::hide_cursor();
        gfx::copy_rect(under, 0, 0, context, 0, 0, width, height);
        gfx::show_cursor();
    }
    draw_frame();
    select_inner();
    return 1;
}

int Window::hide() {
    gfx::set_context(context);
    select_full();
    clear();
    // clear() ends on the inner clip; without widening it again the border would not be restored.
    select_full();
    gfx::hide_cursor();
    if (save_under && under) gfx::copy_rect(context, 0, 0, under, 0, 0, width, height);
    gfx::show_cursor();
    select_inner();
    return 1;
}

int Window::clear() {
    gfx::set_context(context);
    select_full();
    gfx::filled_box(0, 0, width, height, table_colour(back_colour));
    select_inner();
    return 1;
}

// clear() leaves the inner clip, hence select_full after it. The framed box starts inside the
// border, leaving back_colour around it, and the outline goes last so that nothing covers it.
void Window::draw_frame() {
    gfx::set_context(context);
    clear();
    select_full();
    gfx::hide_cursor();
    if (framed) {
        gfx::framed_box(border_x, border_y, width - border_x, height - border_y, frame_width, frame_colours);
    } else {
        gfx::filled_box(0, 0, width, height, table_colour(back_colour));
    }
    gfx::box(0, 0, width, height, table_colour(outline_colour));
    select_inner();
    gfx::show_cursor();
}

// Reads the context's offset afresh before comparing, so a changed offset is taken into account.
int Window::contains(const InputState& in) {
    int x = 0, y = 0;
    in.position(&x, &y);
    update_screen_rect();
    return screen_x1 <= x && x <= screen_x2 && screen_y1 <= y && y <= screen_y2;
}

// Gives the rectangle as the constructor or the last contains() left it; it does not refresh it.
void Window::get_screen_rect(int* sx1, int* sx2, int* sy1, int* sy2) {
    *sx1 = screen_x1;
    *sx2 = screen_x2;
    *sy1 = screen_y1;
    *sy2 = screen_y2;
}

// Leaves the clip box alone, so the area last selected on the window applies.
WindowDrawing::WindowDrawing(Window& w) {
    gfx::set_context(w.get_context());
    gfx::hide_cursor();
}

WindowDrawing::~WindowDrawing() {
    gfx::show_cursor();
    gfx::set_context(nullptr);
}
