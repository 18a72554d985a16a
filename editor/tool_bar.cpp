#include "editor/tool_bar.h"

#include <memory>

#include "shell/command_table.h"
#include "shell/cursors.h"
#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "gfx/key_codes.h"
#include "level/level_file.h"
#include "editor/level_commands.h"
#include "mapview/map_view.h"
#include "pick/pick_window.h"
#include "editor/status_panels.h"
#include "resources/wad.h"
#include "ui/beep.h"
#include "ui/button.h"
#include "ui/dialog_boxes.h"
#include "ui/menu_items.h"
#include "ui/push_button.h"
#include "ui/window.h"

namespace {

constexpr int RAISED = 1, PRESSED = 2;

// The four tools: each one's button and Tool menu entry.
struct ToolControls {
    int tool, button, command;
};
constexpr ToolControls tool_controls[] = {{TOOL_EDIT, BAR_EDIT, COMMAND_TOOL_EDIT},
                                          {TOOL_SELECT, BAR_SELECT, COMMAND_TOOL_SELECT},
                                          {TOOL_FILL, BAR_FILL, COMMAND_TOOL_FILL},
                                          {TOOL_ZOOM, BAR_ZOOM, COMMAND_TOOL_ZOOM}};

// The buttons in the order they are made. The key L has long been " display Lhv's " (the
// map editor's), so the sL^ct button takes clicks only.
struct ButtonRow {
    int number;
    const char* label;
    int key_1, key_2;
    int ToolBarLayout::*y;
    int look;
};
// clang-format off
constexpr ButtonRow button_rows[] = {
    {BAR_EDIT,   "E^dit",  'E', 'e', &ToolBarLayout::edit_y,   RAISED},
    {BAR_SELECT, "sL^ct",  0,   0,   &ToolBarLayout::select_y, RAISED},
    {BAR_FILL,   "fI^ll",  'I', 'i', &ToolBarLayout::fill_y,   RAISED},
    {BAR_ZOOM,   "Z^oom",  'Z', 'z', &ToolBarLayout::zoom_y,   PRESSED},
    {BAR_GOTO,   "G^oto",  'G', 'g', &ToolBarLayout::goto_y,   RAISED},
    {BAR_QUIT,   "Q^uit",  'Q', 'q', &ToolBarLayout::quit_y,   RAISED},
    {BAR_WAD,    "W^AD",   'W', 'w', &ToolBarLayout::wad_y,    RAISED},
    {BAR_STAT,   "S^tat",  'S', 's', &ToolBarLayout::stat_y,   PRESSED},
};
// clang-format on
// The plane selector's key.
constexpr int PLANE_KEY = gfx::KEY_SPACE;

std::unique_ptr<Window> bar_window;
std::unique_ptr<Button> plane_button;

// What bar_wants_event found pressed: a button number, PLANE_PRESS, or 0.
constexpr int PLANE_PRESS = 100;
// Carries the find from bar_wants_event to handle_bar_event; both clear it, so a press is acted on
// once.
int pressed = 0;

// The tool whose button is `number`; null for the other buttons.
const ToolControls* tool_of_button(int number) {
    for (const ToolControls& t : tool_controls)
        if (t.button == number) return &t;
    return nullptr;
}

// Indexed by the plane's value, the same value cycle_plane puts into editor_mode.
const char* const plane_labels[] = {"", "Map", "Obj", "LHV"};

void set_plane_label(int plane) {
    if (plane_button) plane_button->set_label(plane_labels[plane]);
}

// The walk from level to level: one step of `delta` at a time over 0..100 (100 is never a
// level, so the walk passes from 99 to 0 and back), until a level can be entered. Every
// slot is tried at most once, so a file with no level to enter ends the walk. A level
// that cannot be left (its swap file cannot be written) ends it where it is; one that
// cannot be read has been reported and is passed.
int walk_levels(int delta) {
    int n = map_view.level_number;
    // One more try than there are levels, because the unused slot 100 takes a turn. Upwards from
    // 99: 100 is skipped, 101 becomes 0. Downwards from 0: -1 becomes 100, skipped, then 99. The
    // last try is the starting number itself.
    for (int tries = 0; tries <= LEVEL_COUNT; ++tries) {
        n += delta;
        if (n > LEVEL_COUNT) n = 0;
        if (n < 0) n = LEVEL_COUNT;
        if (n == LEVEL_COUNT) continue;
        SwitchRefusal refusal = SwitchRefusal::None;
        if (select_level(n, &refusal)) {
            map_view.level_number = n;
            redraw_map_current();
            return 1;
        }
        // Leaves without the beep below, which is for a walk that ran through all the slots.
        if (refusal == SwitchRefusal::CannotKeep) return 0;
    }
    beep(1);
    return 0;
}

void quit_question() {
    // Only answers 1 and 2 lead on to the second question. Quitting itself is just a bit set in
    // editor_mode.
    const int r = save_changes_question();
    if ((r == 1 || r == 2) && ask_yes_no_cancel("Do you really want to Quit?") == 1) editor_mode |= MODE_QUIT;
}

void goto_question() {
    int n = 0;
    if (input_decimal_range(&n, 0, LEVEL_COUNT - 1, "Enter level number you want to goto (0 to 99)."))
        goto_level(n);
}

// A Tool menu command: its tool, when the tool's button is enabled.
void choose_tool_command(InputState&, int command) {
    for (const ToolControls& t : tool_controls) {
        if (command != t.command || !button_enabled(t.button)) continue;
        current_tool = t.tool;
        show_tool(current_tool);
    }
}

[[maybe_unused]] const bool commands_registered = register_command_handlers({
    {COMMAND_EXIT, [](InputState&, int) { quit_question(); }},
    {COMMAND_TOOL_EDIT, choose_tool_command},
    {COMMAND_TOOL_SELECT, choose_tool_command},
    {COMMAND_TOOL_FILL, choose_tool_command},
    {COMMAND_TOOL_ZOOM, choose_tool_command},
});

}  // namespace

// Two groups: the tools and G^oto are stacked down from the top, the rest is measured up from
// quit_y. With y1 = 0, y2 = 400 and ch = 16 the first group starts at 4, 44, 84, 124 and 196;
// quit_y is 364, the selector spans 284 to 316, wad_y is 260 and stat_y 220. The groups are placed
// independently, so the bar must be tall enough to keep them apart.
ToolBarLayout tool_bar_layout(int width, int y1, int y2, int ch) {
    ToolBarLayout l;
    l.centre_x = width / 2;
    l.edit_y = y1 + 4;
    l.select_y = l.edit_y + 2 * ch + 8;
    l.fill_y = l.select_y + 2 * ch + 8;
    l.zoom_y = l.fill_y + 2 * ch + 8;
    l.goto_y = l.zoom_y + 4 * ch + 8;
    l.quit_y = y2 - (y1 + 2 * ch + 4);
    l.wad_y = (l.quit_y - 5 * ch) - ch / 2 - ch;
    l.stat_y = l.wad_y - (5 * ch) / 2;
    l.plane_x1 = 4;
    l.plane_y1 = l.quit_y - 5 * ch;
    l.plane_x2 = width - 4;
    l.plane_y2 = l.quit_y - 3 * ch;
    return l;
}

void destroy_tool_bar() {
    // The controls were made on the window's context, so they go before the window.
    destroy_bar_buttons();
    plane_button.reset();
    bar_window.reset();
}

void build_tool_bar(int x1, int x2, int y1, int y2, gfx::Context* parent) {
    destroy_tool_bar();
    WindowStyle bar_style;
    bar_style.frame_width = 1;
    bar_style.bevel_style = BEVEL_SUNKEN;
    bar_style.framed = 1;
    bar_style.save_under = 1;
    bar_style.interior_colour = 17;
    bar_style.back_colour = 48;
    bar_style.border_x = bar_style.border_y = 4;
    bar_window = std::make_unique<Window>(bar_style, WindowRect{x1, y1, x2, y2}, parent);
    bar_window->show();
    gfx::Context* bar = bar_window->get_context();

    const ToolBarLayout l = tool_bar_layout(bar_window->width, y1, y2, char_height);
    for (const ButtonRow& r : button_rows) {
        auto b = std::make_unique<PushButton>(l.centre_x, l.*r.y, r.label, bar, r.key_1, r.key_2, 2);
        b->draw(r.look);
        set_bar_button(r.number, std::move(b));
    }

    WindowStyle plane_style;
    plane_style.frame_width = 1;
    plane_style.bevel_style = BEVEL_SUNKEN;
    plane_style.text_colour = 0;
    plane_style.interior_colour = 17;
    plane_style.back_colour = 17;
    ButtonCaption caption;
    caption.label = "Map";
    caption.caption_style = BEVEL_SUNKEN;
    caption.hot_key_1 = PLANE_KEY;
    caption.button_mask = 2;
    plane_button = std::make_unique<Button>(
        plane_style, WindowRect{l.plane_x1, l.plane_y1, l.plane_x2, l.plane_y2}, bar, caption);
    plane_button->show();

    editor_mode = 0x41;
    current_tool = TOOL_ZOOM;
    pressed = 0;
    gfx::set_context(nullptr);
}

int bar_wants_event(InputState& in) {
    pressed = 0;
    if (bar_window && bar_window->contains(in)) select_cursor(1);
    // The buttons' hot keys typed over the pick list are letters of its find.
    const bool typing = pick_takes_key(in);
    for (int n = 1; n <= BAR_BUTTON_COUNT && !pressed && !typing; ++n)
        if (bar_button(n) && button_enabled(n) && bar_button(n)->check(in)) pressed = n;
    if (!pressed && !typing && plane_button && plane_button->check(in)) pressed = PLANE_PRESS;
    update_statistics(editor_mode & MODE_STATS, in.passes);
    if (pressed) return 1;
    return pending_command(in, CommandStage::Quit) || pending_command(in, CommandStage::ToolBar);
}

void handle_bar_event(InputState& in) {
    const int p = pressed;
    pressed = 0;
    // A press counts when it is let go over its button (a hot key always).
    const auto counts = [&](int number) { return p == number && bar_button(number)->click(in); };
    bool acted = false;
    if (p == BAR_WAD) {
        acted = true;
        if (counts(BAR_WAD)) {
            if (wad_available) {
                editor_mode = (editor_mode | MODE_WAD) & ~MODE_STATS;
                bar_button(BAR_WAD)->draw(PRESSED);
                bar_button(BAR_STAT)->draw(RAISED);
            } else {
                error_box("WAD FILE WAS NOT FOUND!");
            }
        }
    } else if (p == BAR_STAT) {
        acted = true;
        if (counts(BAR_STAT)) {
            editor_mode = (editor_mode | MODE_STATS) & ~MODE_WAD;
            bar_button(BAR_STAT)->draw(PRESSED);
            bar_button(BAR_WAD)->draw(RAISED);
            show_statistics();
        }
    }
    // The Quit button and " eXit " take one path: a pending " eXit " is used up by either.
    if (!acted && p == BAR_QUIT) {
        acted = true;
        const bool go = bar_button(BAR_QUIT)->click(in);
        if (pending_command(in, CommandStage::Quit)) in.set_command(0);
        if (go) quit_question();
    } else if (!acted && run_pending_command(in, CommandStage::Quit)) {
        acted = true;
    }
    if (!acted && p == PLANE_PRESS) {
        acted = true;
        if (plane_button->wait_release(in)) cycle_plane(edit_plane());
    }
    if (!acted) {
        if (const ToolControls* t = tool_of_button(p)) {
            if (counts(t->button)) current_tool = t->tool;
        } else if (p == BAR_GOTO && counts(BAR_GOTO)) {
            goto_question();
        }
        show_tool(current_tool);
    }
    run_pending_command(in, CommandStage::ToolBar);
}

// Raises all four first, then presses the match; a number that is no tool leaves all raised. Menu
// checks are 1 for off and 2 for on. It does not set current_tool, which callers do themselves.
void show_tool(int tool) {
    for (const ToolControls& t : tool_controls) {
        if (bar_button(t.button)) bar_button(t.button)->draw(RAISED);
        if (MenuItem* item = menu_item(t.command)) item->check = 1;
    }
    for (const ToolControls& t : tool_controls) {
        if (t.tool != tool) continue;
        if (bar_button(t.button)) bar_button(t.button)->draw(PRESSED);
        if (MenuItem* item = menu_item(t.command)) item->check = 2;
    }
    gfx::set_context(nullptr);
}

void cycle_plane(int plane) {
    const int next = plane == PLANE_WALL ? PLANE_OBJECT : plane == PLANE_OBJECT ? PLANE_INFO : PLANE_WALL;
    set_plane_label(next);
    // The old plane must be masked out first: going from Map (1) to Obj (2), a plain OR would give
    // 3, LHV.
    editor_mode = (editor_mode & ~MODE_PLANE_MASK) | next;
    gfx::set_context(nullptr);
}

std::vector<ListedKey> tool_bar_key_codes() {
    std::vector<ListedKey> keys;
    for (const ButtonRow& r : button_rows)
        for (int k : {r.key_1, r.key_2})
            if (k) keys.push_back({k, false});
    keys.push_back({PLANE_KEY, false});
    return keys;
}

const char* plane_label() { return plane_button ? plane_button->label : ""; }

int next_level() { return walk_levels(1); }
int previous_level() { return walk_levels(-1); }
