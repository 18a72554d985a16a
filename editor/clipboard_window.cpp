/*
 * Shows the region clipboard in a window that lives for one call, then waits in a modal loop. A
 * heading gives the region's size or says that it is empty, and the cells are drawn between it and
 * the closing line. They go through a temporary subcontext placed in the middle of that space,
 * using the map view's current display options.
 */
#include "editor/clipboard_window.h"

#include <algorithm>
#include <cstdio>

#include "editor/region_clipboard.h"
#include "editor/popup_style.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "mapview/map_view.h"
#include "mapview/region_drawing.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "ui/window.h"

namespace {

// Larger cells would only show a small region as a few blocks.
constexpr int LARGEST_CELL = 16;

}  // namespace

// The tighter direction decides: 40 x 20 cells in 400 x 300 pixels give min(10, 15) = 10. A 2 x 2
// region there would give 150 and is held to 16.
int clipboard_cell_size(int width, int height, int area_width, int area_height) {
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0 || height <= 0) return 1;
    return std::clamp(std::min(area_width / width, area_height / height), 1, LARGEST_CELL);
}

void show_clipboard_window(InputState& in) {
    const int W = gfx::screen_width() - 1, H = gfx::screen_height() - 1;
    const int ch = char_height;
    const int half_w = W / 3, half_h = H / 3 + ch;
    Window window(POPUP_STYLE, WindowRect{W / 2 - half_w, H / 2 - half_h, W / 2 + half_w, H / 2 + half_h},
                  nullptr);
    window.show();
    gfx::Context* context = window.get_context();
    gfx::set_context(context);
    gfx::hide_cursor();
    gfx::TextOptions text = main_font_options(0, 17, gfx::ALIGN_CENTER, gfx::ALIGN_TOP);
    const int cx = window.width / 2;
    const Region& r = region_clipboard();
    char line[64];
    if (region_empty(r)) std::snprintf(line, sizeof line, "The Clipboard is Empty");
    else std::snprintf(line, sizeof line, "Clipboard: %d x %d cells", r.width, r.height);
    gfx::draw_text(line, -1, cx, 8, text);
    // Leaves two text heights and 8 pixels free above and below for the two text lines.
    const int top = 8 + 2 * ch, bottom = window.height - 8 - 2 * ch, left = 10, right = window.width - 10;
    // On a window too small to leave any space, only the texts are drawn.
    if (!region_empty(r) && bottom > top && right > left) {
        const int size = clipboard_cell_size(r.width, r.height, right - left, bottom - top);
        // Half of the unused space goes on each side: 32 pixels of cells in 400 start 184 in.
        const int x = left + (right - left - size * r.width) / 2,
                  y = top + (bottom - top - size * r.height) / 2;
        // The corners are inclusive, hence the - 1.
        gfx::Context* area =
            gfx::create_subcontext(x, y, x + size * r.width - 1, y + size * r.height - 1, context);
        gfx::set_context(area);
        gfx::clear_context(table_colour(0));
        draw_region_cells(r, map_view.options, 0, 0, size, r.width, r.height);
        // The window's context is current again before the subcontext goes, and the closing line
        // is placed in window coordinates.
        gfx::set_context(context);
        gfx::destroy_context(area);
    }
    gfx::draw_text("-- Any Key to Exit --", -1, cx, window.height - 8 - ch, text);
    gfx::show_cursor();
    run_modal(in, [](InputState& in) {
        return in.close_requested() || in.kind() == gfx::EV_KEY ||
                       (in.kind() & (gfx::EV_LEFT_DOWN | gfx::EV_RIGHT_DOWN))
                   ? ModalStep::Done
                   : ModalStep::Continue;
    });
    window.hide();
    gfx::set_context(nullptr);
}
