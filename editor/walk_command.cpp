/*
 * Runs a first-person walk through the open level inside the map's drawing area. The entry point
 * checks the level and the cell, builds a world from two of its planes, places a walker, saves the
 * screen and then hands events to a modal loop. Keys go through a table whose actions move or turn
 * the walker and return a code that says whether to redraw, do nothing or close; dragging with the
 * right button turns it as well. Saving has to come before the first frame, because drawing
 * overwrites both the map's pixels and the location text.
 */
#include "editor/walk_command.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "shell/input_state.h"
#include "shell/key_binding.h"
#include "shell/modal_loop.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/map_view.h"
#include "editor/status_panels.h"
#include "ui/beep.h"
#include "walkview/walk_frame.h"
#include "walkview/walk_world.h"
#include "walkview/walker.h"

namespace {

constexpr double STEP = 0.25;                          // cells a key press walks
constexpr double TURN = std::numbers::pi / 12;         // a key press turns 15 degrees
// A drag of 30 pixels turns as far as one key press, 15 degrees; 720 pixels make a full circle.
constexpr double MOUSE_TURN = std::numbers::pi / 360;  // half a degree a pixel

// The pixels under the view, the location text and the mouse limits, put back on closing.
struct SavedScreen {
    // Null when no copy could be made; restore_screen then redraws the map. Otherwise
    // restore_screen destroys it.
    gfx::Context* pixels = nullptr;
    std::string location;
    int limit_x1 = 0, limit_y1 = 0, limit_x2 = 0, limit_y2 = 0;
};

// Both edges are inside the view, hence the + 1: edges 10 and 329 give a width of 320.
int view_width() { return map_view.view_right - map_view.view_left + 1; }
int view_height() { return map_view.view_bottom - map_view.view_top + 1; }

void draw(const WalkWorld& world, const Walker& w) {
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    draw_walk_frame(world, w, view_width(), view_height());
    gfx::show_cursor();
    gfx::set_context(nullptr);
    if (level_panel) {
        char text[64];
        walk_status_text(walker_column(w), walker_row(w), walker_direction(w), text, sizeof text);
        level_panel->set_text(LOCATION_ROW, text);
    }
}

SavedScreen save_screen() {
    SavedScreen s;
    s.pixels = gfx::create_context(view_width(), view_height());
    if (s.pixels) gfx::copy_rect(s.pixels, 0, 0, map_view.context, 0, 0, view_width() - 1, view_height() - 1);
    // A copy of the text, since each draw replaces the panel's own.
    if (level_panel) s.location = level_panel->texts[LOCATION_ROW];
    gfx::mouse_get_limits(&s.limit_x1, &s.limit_y1, &s.limit_x2, &s.limit_y2);
    return s;
}

void restore_screen(SavedScreen& s) {
    gfx::hide_cursor();
    if (s.pixels) {
        gfx::copy_rect(map_view.context, 0, 0, s.pixels, 0, 0, view_width() - 1, view_height() - 1);
        gfx::destroy_context(s.pixels);
        s.pixels = nullptr;
    } else {
        redraw_map_current();  // no room for a copy: drawn again instead
    }
    gfx::show_cursor();
    gfx::set_context(nullptr);
    if (level_panel) level_panel->set_text(LOCATION_ROW, s.location.c_str());
    gfx::mouse_set_limits(s.limit_x1, s.limit_y1, s.limit_x2, s.limit_y2);
}

// What a key of the view does: 2 when the walker turned or moved, 1 when a wall stopped
// it, CLOSE when the view closes.
constexpr int CLOSE = -1;
using WalkKey = int (*)(const WalkWorld& world, Walker* w, int shift);

// move_walker's 0 (stopped) or 1 (moved) becomes 1 or 2, which keeps 0 free for a key with no
// binding.
int side_step(const WalkWorld& world, Walker* w, double sideways) {
    return move_walker(world, w, 0, sideways) + 1;
}

// Left and Right turn; with Alt they step sideways.
int turn_or_step(const WalkWorld& world, Walker* w, int shift, double turn, double sideways) {
    // Alt with an arrow may come as its own key code or as the plain arrow with the Alt bit set;
    // this handles the second, the table's ALT entries the first.
    if (shift & gfx::SHIFT_ALT) return side_step(world, w, sideways);
    turn_walker(w, turn);
    return 2;
}

// clang-format off
const KeyBinding<WalkKey> walk_keys[] = {
    {WALK_VIEW_KEY,      [](const WalkWorld&, Walker*, int) { return CLOSE; }},
    {gfx::KEY_ESCAPE,    [](const WalkWorld&, Walker*, int) { return CLOSE; }},
    {gfx::KEY_ALT_LEFT,  [](const WalkWorld& world, Walker* w, int) { return side_step(world, w, -STEP); }},
    {gfx::KEY_ALT_RIGHT, [](const WalkWorld& world, Walker* w, int) { return side_step(world, w, STEP); }},
    {gfx::KEY_UP,        [](const WalkWorld& world, Walker* w, int) { return move_walker(world, w, STEP, 0) + 1; }, true},
    {gfx::KEY_DOWN,      [](const WalkWorld& world, Walker* w, int) { return move_walker(world, w, -STEP, 0) + 1; }, true},
    {gfx::KEY_LEFT,      [](const WalkWorld& world, Walker* w, int shift) { return turn_or_step(world, w, shift, -TURN, -STEP); }, true},
    {gfx::KEY_RIGHT,     [](const WalkWorld& world, Walker* w, int shift) { return turn_or_step(world, w, shift, TURN, STEP); }, true},
};
// clang-format on

}  // namespace

void walk_status_text(int column, int row, const char* direction, char* out, int size) {
    std::snprintf(out, size_t(size), "%d,%d facing %s", column, row, direction);
}

int run_walk_view(InputState& in, int x, int y) {
    const LevelFile* lf = open_file();
    int column = 0, row = 0;
    // The order matters: lf is tested before it is read, and cell_at fills column and row last.
    if (!lf || !lf->loaded || !map_view.context || !cell_at(x, y, &column, &row)) {
        beep(1);
        return 0;
    }
    auto world = std::make_unique<WalkWorld>();
    build_walk_world(lf->planes[0], lf->planes[1], load_wad_picture, world.get());
    Walker w;
    // Still nothing saved or drawn here, so a failure can return without restoring.
    if (!place_walker(*world, column, row, &w)) {
        beep(1);
        return 0;
    }
    SavedScreen saved = save_screen();
    // Set only after save_screen has read the old limits, or closing would put back these.
    gfx::mouse_set_limits(map_view.view_left, map_view.view_top, map_view.view_right, map_view.view_bottom);
    draw(*world, w);

    bool turning = false;
    int last_x = x;
    run_modal(in, [&](InputState& in) {
        if (in.close_requested()) return ModalStep::Done;
        const int kind = in.kind();
        if (kind == gfx::EV_KEY) {
            int key = 0;
            in.key(&key);
            const auto* b = find_key(walk_keys, key);
            // An unbound key gives 0 and a blocked step 1; neither redraws, as the picture is
            // unchanged.
            const int done = b ? b->action(*world, &w, in.shift_state()) : 0;
            if (done == CLOSE) return ModalStep::Done;
            if (done == 2) draw(*world, w);
        } else if (kind == gfx::EV_RIGHT_DOWN) {
            turning = true;
            last_x = in.event.x;
        } else if (kind == gfx::EV_RIGHT_UP) {
            turning = false;
        } else if (kind == gfx::EV_MOTION) {
            // Ends the drag when the button is no longer held, even if its release event never
            // reached this loop.
            if (!(in.event.buttons & gfx::BUTTON_RIGHT)) turning = false;
            if (turning && in.event.x != last_x) {
                turn_walker(&w, (in.event.x - last_x) * MOUSE_TURN);
                // Each motion turns by the distance since the last one, so the start moves along
                // with the pointer.
                last_x = in.event.x;
                draw(*world, w);
            }
        }
        return ModalStep::Continue;
    });
    restore_screen(saved);
    // The key that closed the view is the view's: nothing after this pass may take it.
    in.event.flags = 0;
    return 1;
}

std::vector<ListedKey> walk_view_key_codes() { return listed_keys(walk_keys); }
