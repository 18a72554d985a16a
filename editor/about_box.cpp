/*
 * Draws a fixed-size box of text lines over the screen and holds control until a key or an exit
 * command ends it. The window and its text options are made once and reused by each showing. The
 * texts are built afresh every time, so the zoom setting and free memory are those of that moment.
 * Each function that sets a drawing context leaves none set.
 */
#include "editor/about_box.h"

#include <cstdio>
#include <memory>

#include "shell/command_table.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "editor/popup_style.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/system.h"
#include "mapview/map_view.h"
#include "ui/window.h"

namespace {

std::unique_ptr<Window> about_window;
gfx::TextOptions about_options;

// " About Plandex ", from the main loop after the menus.
[[maybe_unused]] const bool commands_registered =
    register_command_handlers({{COMMAND_ABOUT, [](InputState& in, int) { show_about_box(in); }}});

}  // namespace

void create_about_box() {
    const int W = gfx::screen_width() - 1, H = gfx::screen_height() - 1;
    const int cw = char_width, ch = char_height;
    // 40 characters wide: with W 639 and 8-pixel characters it runs from x 159 to 479.
    about_window = std::make_unique<Window>(
        POPUP_STYLE,
        WindowRect{W / 2 - 20 * cw, H / 2 - (15 * ch) / 2, W / 2 + 20 * cw, H / 2 + (15 * ch) / 2}, nullptr);
    about_options = main_font_options(0, 17, gfx::ALIGN_CENTER, gfx::ALIGN_TOP);
    gfx::set_context(nullptr);
}

// `lines` needs room for five entries, though only four are filled while the view's cell size is
// 0.
int about_lines(AboutLine* lines) {
    const int s = char_height + 3;
    int n = 0;
    // Takes the next entry and returns its text buffer, so a skipped line leaves no hole in the
    // array.
    const auto line = [&](int y, int colour) -> char* {
        lines[n].y = y;
        lines[n].colour = colour;
        return lines[n++].text;
    };
    std::snprintf(line(15, 0), sizeof lines->text, "Editor ver: %s", "Version 1.0a");
    std::snprintf(line(10 + 3 * s, 159), sizeof lines->text, "Zoom Min = %d, Max = %d", MIN_CELL_SIZE,
                  MAX_CELL_SIZE);
    // The lines below keep their y when this one is left out.
    if (map_view.cell_size > 0)
        std::snprintf(line(10 + 4 * s, 159), sizeof lines->text, "Present zoom setting = %d",
                      map_view.cell_size);
    std::snprintf(line(10 + 6 * s, 159), sizeof lines->text, "Free memory = %lu",
                  static_cast<unsigned long>(gfx::free_memory()));
    std::snprintf(line(10 + 8 * s, 159), sizeof lines->text, "-- Any Key to Exit --");
    return n;
}

void show_about_box(InputState& in) {
    if (!about_window) return;
    about_window->show();
    gfx::set_context(about_window->get_context());
    AboutLine lines[5];
    const int n = about_lines(lines);
    gfx::hide_cursor();
    for (int i = 0; i < n; ++i) {
        // The options are shared by all lines, so the colour is set before each draw.
        about_options.fg = table_colour(lines[i].colour);
        // Text is centred on x, and 20 characters is half the box's width.
        gfx::draw_text(lines[i].text, -1, 20 * char_width, lines[i].y, about_options);
    }
    gfx::show_cursor();
    run_modal(in, [](InputState& in) {
        return in.kind() == gfx::EV_KEY || in.command() == COMMAND_EXIT ? ModalStep::Done
                                                                        : ModalStep::Continue;
    });
    about_window->hide();
    gfx::set_context(nullptr);
}
