#include "editor/main_screen.h"

#include <memory>
#include <string>

#include "shell/screen_globals.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "level/paths.h"
#include "editor/about_box.h"
#include "editor/display_options.h"
#include "mapview/edit_mode.h"
#include "mapview/map_view.h"
#include "editor/status_panels.h"
#include "editor/tool_bar.h"
#include "pick/pick_window.h"
#include "resources/colour_table.h"
#include "resources/wad_viewer.h"
#include "ui/button.h"
#include "ui/menu_bar.h"
#include "ui/window.h"

namespace {

// The screen's plain frame windows: a flat 2-pixel frame around an interior of their own.
constexpr WindowStyle frame_window_style(int text, int interior, int back) {
    return {.frame_width = 2,
            .framed = 1,
            .save_under = 1,
            .text_colour = text,
            .interior_colour = interior,
            .back_colour = back,
            .border_x = 4,
            .border_y = 4};
}

// The "Plandex" caption of the empty pick area: a raised caption in a sunken yellow frame.
constexpr WindowStyle CAPTION_STYLE{.frame_width = 2,
                                    .bevel_style = BEVEL_SUNKEN,
                                    .framed = 1,
                                    .save_under = 1,
                                    .back_colour = 69,
                                    .border_x = 10,
                                    .border_y = 10};

// A frame window on the screen, shown.
std::unique_ptr<Window> shown_frame(const ScreenRect& r, const WindowStyle& style) {
    auto w = std::make_unique<Window>(style, WindowRect{r.x1, r.y1, r.x2, r.y2}, nullptr);
    w->show();
    return w;
}

}  // namespace

MainScreenLayout main_screen_layout(int width, int height, int cw, int ch) {
    const int W = width - 1, H = height - 1;
    const int px = W - 29 * cw + 8;  // left edge of the right column
    const int sy = H - 5 * ch - 8;   // top of the status panel
    const int by = H - 15 * ch + 8;  // top of the picture box
    MainScreenLayout l;
    l.menu_bar = {0, 0, W, ch + 18};
    l.pick_area = {px, ch + 19, W, by - 1};
    l.picture_box = {px, by, W, H};
    l.status_panel = {0, sy, px - 1, H};
    l.tool_bar = {0, ch + 19, 6 * cw + 8, sy - 1};
    l.map_window = {6 * cw + 9, ch + 19, px - 1, sy - 1};
    l.map_area = {l.map_window.x1 + 4, l.map_window.y1 + 4, l.map_window.x2 - 5, l.map_window.y2 - 5};
    return l;
}

void build_main_screen() {
    main_text_options.x_mag = main_text_options.y_mag = 1;
    main_text_options.fg = ColourTable[0];
    main_text_options.bg = ColourTable[17];
    main_text_options.x_align = gfx::ALIGN_CENTER;
    main_text_options.y_align = gfx::ALIGN_CENTER;
    const MainScreenLayout l =
        main_screen_layout(gfx::screen_width(), gfx::screen_height(), char_width, char_height);
    gfx::set_context(nullptr);
    gfx::clear_context(ColourTable[0]);

    create_about_box();
    create_menu_bar(l.menu_bar.x1, l.menu_bar.x2, l.menu_bar.y1, l.menu_bar.y2, nullptr);

    // Drawn once: their pixels stay on the screen when the objects go at the end.
    const std::unique_ptr<Window> picture_box = shown_frame(l.picture_box, frame_window_style(0, 17, 48));
    const std::unique_ptr<Window> pick_area = shown_frame(l.pick_area, frame_window_style(0, 17, 159));
    const std::unique_ptr<Window> status_window = shown_frame(l.status_panel, frame_window_style(0, 17, 69));

    build_tool_bar(l.tool_bar.x1, l.tool_bar.x2, l.tool_bar.y1, l.tool_bar.y2, nullptr);

    const std::unique_ptr<Window> map_window = shown_frame(l.map_window, frame_window_style(1, 159, 0));
    init_map_view(l.map_window.x1, l.map_window.x2, l.map_window.y1, l.map_window.y2);
    take_display_options();

    const ScreenRect& p = l.picture_box;
    open_wad_viewer((game_path + "velkrin.wad").c_str(), p.x1 + 2, p.y1 + 2, p.x2 - 2, p.y2 - 2, nullptr);
    create_statistics_panel(p.x1, p.y1, p.x2, p.y2);
    // The screen starts in statistics mode, whose rows are refreshed one at a time later:
    // without the whole panel now they would stand unlabelled in an empty box.
    if (editor_mode & MODE_STATS) show_statistics();

    const int pw = pick_area->width, ph = pick_area->height;
    Button caption(CAPTION_STYLE, {pw / 2 - 70, ph / 3, pw / 2 + 70, 2 * (ph / 3)}, pick_area->get_context(),
                   {.label = "Plandex", .caption_style = BEVEL_RAISED, .button_mask = 0});
    caption.show();

    create_status_panels(status_window->get_context(), l.picture_box.x1);

    const ScreenRect& a = l.pick_area;
    create_pick_window(a.x1, a.y1, a.x2, a.y2, nullptr);
    gfx::set_context(nullptr);
}
