/*
 * Shows the names that match a typed text in a small window beside a prompt. show_name_list
 * recomputes the matches and rebuilds the window for each text; moving the choice and completing
 * the name then work on the matches it stored in the NameList. The window may be absent while the
 * names are still there, when no room was found or the list was hidden.
 */
#include "ui/name_list.h"

#include <algorithm>

#include "gfx/draw.h"
#include "gfx/event.h"
#include "shell/screen_globals.h"

namespace {

constexpr WindowStyle LIST_LOOK{.frame_width = 1,
                                .bevel_style = BEVEL_RAISED,
                                .framed = 1,
                                .save_under = 1,
                                .border_x = 3,
                                .border_y = 3};

void draw_lines(NameList& list) {
    Window& w = *list.window;
    gfx::set_context(w.get_context());
    gfx::hide_cursor();
    w.clear();
    w.draw_frame();
    // A window 206 wide with borders of 3 and characters 8 wide holds 200 / 8 = 25 characters.
    // Both max calls guard small values: no division by zero, and at least one character.
    const int chars = std::max(1, (w.width - 2 * w.border_x) / std::max(char_width, 1));
    for (int i = 0; i < NAME_LIST_LINES && list.top + i < int(list.names.size()); ++i) {
        const int n = list.top + i;
        const bool chosen = n == list.chosen;
        gfx::TextOptions o =
            main_font_options(chosen ? 1 : 0, chosen ? 0 : 17, gfx::ALIGN_LEFT, gfx::ALIGN_TOP);
        // With room for 25, a name of 40 keeps its last 22 after the dots. The inner max keeps the
        // start within the string, since substr throws beyond its end.
        std::string name = list.names[n];
        // A long path keeps its end, where the file's own name is.
        if (int(name.size()) > chars) name = "..." + name.substr(name.size() - std::max(chars - 3, 0));
        const int y = w.border_y + i * char_height;
        // The text colours only its own width, so the box extends the chosen line's background
        // across the row.
        if (chosen) gfx::filled_box(w.border_x, y, w.width - 1 - w.border_x, y + char_height - 1, o.bg);
        gfx::draw_text(name.c_str(), -1, w.border_x, y, o);
    }
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

}  // namespace

void show_name_list(NameList& list, const std::string& typed, int centre_x, int width, int above, int below,
                    gfx::Context* parent) {
    list.names = matching_names(list.choices, typed);
    list.chosen = -1;
    list.top = 0;
    // The old window must go before the new one is shown; otherwise the new one would save the old
    // list as the screen beneath and bring it back later.
    hide_name_list(list);
    if (list.names.empty()) return;
    const int lines = std::min<int>(NAME_LIST_LINES, int(list.names.size()));
    const int height = lines * char_height + 2 * LIST_LOOK.border_y;
    int y1 = below + 2;
    // Three names of height 16 need 48 + 6 = 54 rows. On a 480-row screen with below = 440, 442 +
    // 54 is too far, so with above = 420 the list takes rows 364 to 417.
    if (y1 + height > gfx::screen_height()) y1 = above - 2 - height;
    if (y1 < 0) return;  // no room on either side: the prompt goes on without a list
    list.window = std::make_unique<Window>(
        LIST_LOOK, WindowRect{centre_x - width / 2, y1, centre_x + width / 2, y1 + height - 1}, parent);
    list.window->show();
    draw_lines(list);
}

void move_name_choice(NameList& list, int delta) {
    if (!list.window || list.names.empty()) return;
    const int last = int(list.names.size()) - 1;
    // With nothing chosen, Down starts at the first name and Up at the last. After that the choice
    // stops at the ends instead of wrapping.
    list.chosen = std::clamp(list.chosen < 0 ? (delta > 0 ? 0 : last) : list.chosen + delta, 0, last);
    if (list.chosen < list.top) list.top = list.chosen;
    // Scrolls just far enough: choosing name 8 sets top to 1, so names 1 to 8 are shown.
    if (list.chosen >= list.top + NAME_LIST_LINES) list.top = list.chosen - NAME_LIST_LINES + 1;
    draw_lines(list);
}

// Uses the matches of the last show_name_list call, so typed should be the text given there.
std::string complete_name(const NameList& list, const std::string& typed) {
    return completed_name(typed, list.names);
}

// hide() puts the screen back and must come before the window is deleted. Names and choice are
// left as they are.
void hide_name_list(NameList& list) {
    if (!list.window) return;
    list.window->hide();
    list.window.reset();
}
