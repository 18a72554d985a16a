#include "editor/walk_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "defs/definitions.h"
#include "editor/play_command.h"
#include "editor/status_panels.h"
#include "editor/walk_camera.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "gfx/system.h"
#include "level/edit_history.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/edit_mode.h"
#include "mapview/map_view.h"
#include "pick/pick_window.h"
#include "resources/colour_table.h"
#include "shell/command_table.h"
#include "shell/input_state.h"
#include "shell/key_binding.h"
#include "shell/modal_loop.h"
#include "ui/beep.h"
#include "ui/menu_items.h"
#include "walkview/walk_frame.h"
#include "walkview/walk_world.h"
#include "walkview/walker.h"

namespace {

constexpr double STEP = 0.25;                          // cells a key press walks
constexpr double TURN = std::numbers::pi / 12;         // a key press turns 15 degrees
constexpr double MOUSE_TURN = std::numbers::pi / 360;  // half a degree a pixel
// Up or Down held past the first press's step walks by the time held, in cells a second
// (Shift runs), the key's repeats ignored; a poll's step is at most MAX_HELD_STEP_MS long.
constexpr double WALK_SPEED = 2.0, RUN_SPEED = 4.0;
constexpr int HOLD_DELAY_MS = 250, MAX_HELD_STEP_MS = 100;
// Info codes up to this one ask their value through a prompt, which the view cannot show.
constexpr int LAST_PROMPTED_INFO_CODE = 49;
// The docked view's bar between the map and the view: pixels and colour.
constexpr int BAR_WIDTH = 2, BAR_COLOUR = 0;
// The camera's arrow on the map (the paste frame's colour, apart from the selection's).
constexpr int ARROW_COLOUR = 48;

// A view on the screen: the level as the walker sees it, where it stands, and the
// rectangle (screen coordinates, inclusive) it is drawn in through `context`.
struct WalkSession {
    std::unique_ptr<WalkWorld> world;
    Walker w;
    gfx::Context* context = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    // The walking key held (0 none), when it was pressed and when it last moved the walker.
    int held_key = 0;
    int32_t held_since = 0, held_moved = 0;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool inside(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The view open now, F8's or the docked one; null when none is.
WalkSession* shown = nullptr;

void show_walker(const Walker& w) {
    char text[64];
    walk_status_text(walker_column(w), walker_row(w), walker_direction(w), text, sizeof text);
    show_walker_status(walker_column(w), walker_row(w), text);
}

void draw(const WalkSession& s) {
    gfx::set_context(s.context);
    gfx::hide_cursor();
    draw_walk_frame(*s.world, s.w, s.width(), s.height());
    gfx::show_cursor();
    gfx::set_context(nullptr);
    show_walker(s.w);
}

// A session over (left, top)-(right, bottom) drawn through `context`, standing in
// (column, row); false with a beep when the level has no open cell.
bool start_session(WalkSession* s, int column, int row) {
    const LevelFile* lf = open_file();
    if (!lf || !lf->loaded) return false;
    s->world = std::make_unique<WalkWorld>();
    build_walk_world(lf->planes[0], lf->planes[1], load_wad_picture, s->world.get());
    return place_walker(*s->world, column, row, &s->w) == 1;
}

// Brings the session's world in step with the level; 1 when it changed. A walker the change
// walled in goes to the nearest open cell, still looking where it looked.
int follow_level(WalkSession& s) {
    const LevelFile* lf = open_file();
    if (!lf || !lf->loaded) return 0;
    if (update_walk_world(lf->planes[0], lf->planes[1], load_wad_picture, s.world.get()) == 0) return 0;
    if (walk_cell(*s.world, walker_column(s.w), walker_row(s.w)) == WalkCell::Wall) {
        const double angle = s.w.angle;
        if (place_walker(*s.world, walker_column(s.w), walker_row(s.w), &s.w)) s.w.angle = angle;
    }
    return 1;
}

// A click at screen (x, y) in the view with `button` (EV_LEFT_DOWN or EV_RIGHT_DOWN): the
// button's code written into the wall looked at on the wall plane, into the floor cell
// clicked on the others, as one undo step, drawn into `map_pixels` (the map view's context,
// or the copy of its pixels F8 keeps). Returns 1 when a cell was written; a beep when the
// button has no code or the click points at no cell.
int write_from_view(WalkSession& s, int button, int x, int y, gfx::Context* map_pixels) {
    LevelFile* lf = open_file();
    const int plane = edit_plane();
    int code = 0, column = 0, row = 0;
    if (!lf || plane < 1 || plane > 3 || !pick_button_code(button, &code) ||
        (plane == PLANE_INFO && code <= LAST_PROMPTED_INFO_CODE) ||
        !walk_view_cell(*s.world, s.w, s.width(), s.height(), x - s.left, y - s.top, plane == PLANE_WALL,
                        &column, &row)) {
        beep(1);
        return 0;
    }
    save_undo(*lf);
    gfx::set_context(map_pixels);
    write_cell(column, row, code, plane);
    gfx::set_context(nullptr);
    // The click is a step of its own: whatever comes next starts another.
    save_undo(*lf);
    set_menu_enabled(COMMAND_UNDO, can_undo(lf->history));
    follow_level(s);
    return 1;
}

// What a key of the view does: 2 when the walker turned or moved, 1 when a wall stopped
// it, CLOSE when the view closes, PLAY for F9.
constexpr int CLOSE = -1, PLAY = -2;
using WalkKey = int (*)(const WalkWorld& world, Walker* w, int shift);

int side_step(const WalkWorld& world, Walker* w, double sideways) {
    return move_walker(world, w, 0, sideways) + 1;
}

// Left and Right turn; with Alt they step sideways.
int turn_or_step(const WalkWorld& world, Walker* w, int shift, double turn, double sideways) {
    if (shift & gfx::SHIFT_ALT) return side_step(world, w, sideways);
    turn_walker(w, turn);
    return 2;
}

// clang-format off
const KeyBinding<WalkKey> walk_keys[] = {
    {WALK_VIEW_KEY,      [](const WalkWorld&, Walker*, int) { return CLOSE; }},
    {DOCKED_VIEW_KEY,    [](const WalkWorld&, Walker*, int) { return CLOSE; }},
    {gfx::KEY_ESCAPE,    [](const WalkWorld&, Walker*, int) { return CLOSE; }},
    {gfx::KEY_F9,        [](const WalkWorld&, Walker*, int) { return PLAY; }},
    {gfx::KEY_ALT_LEFT,  [](const WalkWorld& world, Walker* w, int) { return side_step(world, w, -STEP); }},
    {gfx::KEY_ALT_RIGHT, [](const WalkWorld& world, Walker* w, int) { return side_step(world, w, STEP); }},
    {gfx::KEY_UP,        [](const WalkWorld& world, Walker* w, int) { return move_walker(world, w, STEP, 0) + 1; }, true},
    {gfx::KEY_DOWN,      [](const WalkWorld& world, Walker* w, int) { return move_walker(world, w, -STEP, 0) + 1; }, true},
    {gfx::KEY_LEFT,      [](const WalkWorld& world, Walker* w, int shift) { return turn_or_step(world, w, shift, -TURN, -STEP); }, true},
    {gfx::KEY_RIGHT,     [](const WalkWorld& world, Walker* w, int shift) { return turn_or_step(world, w, shift, TURN, STEP); }, true},
};
// clang-format on

bool walking_key(int key) {
    return key == gfx::KEY_UP || key == gfx::KEY_DOWN || key == gfx::KEY_UP + gfx::CURSOR_BLOCK ||
           key == gfx::KEY_DOWN + gfx::CURSOR_BLOCK;
}

// The walking key still held: the walker moves by the time passed since it last moved.
// Returns 1 when it moved.
int walk_by_time(WalkSession& s, int shift) {
    if (!s.held_key) return 0;
    if (!gfx::key_held(s.held_key)) {
        s.held_key = 0;
        return 0;
    }
    const int32_t now = gfx::ticks_ms();
    const int32_t from = std::max(s.held_moved, s.held_since + HOLD_DELAY_MS);
    if (now <= from) return 0;
    s.held_moved = now;
    const double seconds = std::min(now - from, MAX_HELD_STEP_MS) / 1000.0;
    const bool run = (shift & (gfx::SHIFT_LEFT | gfx::SHIFT_RIGHT)) != 0;
    const bool forward = s.held_key == gfx::KEY_UP || s.held_key == gfx::KEY_UP + gfx::CURSOR_BLOCK;
    return move_walker(*s.world, &s.w, (forward ? 1 : -1) * (run ? RUN_SPEED : WALK_SPEED) * seconds, 0);
}

// The mouse in a view: the right button's drag turns the walker, a right click that did
// not drag writes the right button's code, a left click the left button's.
struct ViewMouse {
    bool right_held = false, turned = false;
    int last_x = 0;
};

// One event of a view; `map_pixels` as for write_from_view. Returns CLOSE or PLAY for those
// keys, 1 when the event was the view's, 0 when it was not.
int view_event(WalkSession& s, ViewMouse& m, InputState& in, gfx::Context* map_pixels) {
    const int kind = in.kind();
    const int moved = walk_by_time(s, in.shift_state());
    if (moved) draw(s);
    if (kind == gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        const auto* b = find_key(walk_keys, key);
        if (!b) return moved;
        if (walking_key(key)) {
            // A repeat of the key held: the time held walks, not the repeats.
            if (key == s.held_key) return 1;
            s.held_key = key;
            s.held_since = s.held_moved = gfx::ticks_ms();
        }
        const int done = b->action(*s.world, &s.w, in.shift_state());
        if (done == CLOSE || done == PLAY) return done;
        if (done == 2) draw(s);
        return 1;
    }
    if (kind == gfx::EV_LEFT_DOWN) {
        if (write_from_view(s, gfx::EV_LEFT_DOWN, in.event.x, in.event.y, map_pixels)) draw(s);
        return 1;
    }
    if (kind == gfx::EV_RIGHT_DOWN) {
        m.right_held = true;
        m.turned = false;
        m.last_x = in.event.x;
        return 1;
    }
    if (kind == gfx::EV_RIGHT_UP) {
        const bool click = m.right_held && !m.turned;
        m.right_held = false;
        if (click && write_from_view(s, gfx::EV_RIGHT_DOWN, in.event.x, in.event.y, map_pixels)) draw(s);
        return 1;
    }
    if (kind == gfx::EV_MOTION) {
        if (!(in.event.buttons & gfx::BUTTON_RIGHT)) m.right_held = false;
        if (m.right_held && in.event.x != m.last_x) {
            turn_walker(&s.w, (in.event.x - m.last_x) * MOUSE_TURN);
            m.last_x = in.event.x;
            m.turned = true;
            draw(s);
        }
        return 1;
    }
    return moved;
}

// ---- the whole-area view (F8) --------------------------------------------------------

// The pixels under the view, the location text and the mouse limits, put back on closing.
struct SavedScreen {
    gfx::Context* pixels = nullptr;
    std::string location;
    int limit_x1 = 0, limit_y1 = 0, limit_x2 = 0, limit_y2 = 0;
};

int map_width() { return map_view.view_right - map_view.view_left + 1; }
int map_height() { return map_view.view_bottom - map_view.view_top + 1; }

SavedScreen save_screen() {
    SavedScreen s;
    s.pixels = gfx::create_context(map_width(), map_height());
    if (s.pixels) gfx::copy_rect(s.pixels, 0, 0, map_view.context, 0, 0, map_width() - 1, map_height() - 1);
    if (level_panel) s.location = level_panel->texts[LOCATION_ROW];
    gfx::mouse_get_limits(&s.limit_x1, &s.limit_y1, &s.limit_x2, &s.limit_y2);
    return s;
}

void restore_screen(SavedScreen& s, bool edited) {
    gfx::hide_cursor();
    if (s.pixels && !edited) {
        gfx::copy_rect(map_view.context, 0, 0, s.pixels, 0, 0, map_width() - 1, map_height() - 1);
    } else {
        redraw_map_current();  // no room for a copy, or the level changed under the view
    }
    gfx::destroy_context(s.pixels);
    s.pixels = nullptr;
    gfx::show_cursor();
    gfx::set_context(nullptr);
    give_back_location_row();
    if (level_panel) level_panel->set_text(LOCATION_ROW, s.location.c_str());
    gfx::mouse_set_limits(s.limit_x1, s.limit_y1, s.limit_x2, s.limit_y2);
}

// ---- the docked view -----------------------------------------------------------------

struct Docked {
    WalkSession session;
    ViewMouse mouse;
    int arrow_column = -1, arrow_row = -1;  // the cell the camera's arrow is drawn in
    int map_right = 0;                      // the map area's right edge before docking
    const LevelFile* file = nullptr;
    int level = -1;
    unsigned draws = 0;  // the map view's draw_count when the view last followed the level
};
std::unique_ptr<Docked> docked;

// The camera's arrow in its cell of the map: from the cell's middle to its edge where the
// camera looks, with two barbs; a cell too small for a line is filled. The cell's first row
// and column are left alone: the grid's lines, which drawing the cell again does not touch.
void draw_arrow(const Walker& w) {
    const int size = std::max(map_view.drawn_cell_size, 1);
    const int vc = walker_column(w) - map_view.first_column, vr = walker_row(w) - map_view.first_row;
    if (vc < 0 || vr < 0 || size < 2) return;
    const int x0 = vc * size + 1, y0 = vr * size + 1, inside = size - 1;
    const int colour = int(ColourTable[ARROW_COLOUR]);
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    if (inside < 5) {
        gfx::filled_box(x0, y0, x0 + inside - 1, y0 + inside - 1, colour);
    } else {
        const double half = (inside - 1) / 2.0, cx = x0 + half, cy = y0 + half;
        const double dx = std::sin(w.angle), dy = -std::cos(w.angle);
        const auto at = [&](double along, double across, int* x, int* y) {
            *x = int(std::lround(cx + (dx * along - dy * across) * half));
            *y = int(std::lround(cy + (dy * along + dx * across) * half));
        };
        int tx = 0, ty = 0, bx = 0, by = 0, lx = 0, ly = 0, rx = 0, ry = 0;
        at(0.9, 0, &tx, &ty);
        at(-0.9, 0, &bx, &by);
        at(0.3, -0.5, &lx, &ly);
        at(0.3, 0.5, &rx, &ry);
        gfx::line(bx, by, tx, ty, colour);
        gfx::line(lx, ly, tx, ty, colour);
        gfx::line(rx, ry, tx, ty, colour);
    }
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

// The arrow where the camera is now, the cell it was drawn in drawn from the level again.
void move_arrow(Docked& d) {
    const Walker& w = d.session.w;
    draw_map_cell(d.arrow_column, d.arrow_row);
    d.arrow_column = walker_column(w);
    d.arrow_row = walker_row(w);
    draw_arrow(w);
}

void remember_level(Docked& d) {
    const LevelFile* lf = open_file();
    d.file = lf;
    d.level = lf ? int(lf->current_level) : -1;
    d.draws = map_view.draw_count;
}

// The map area whole again; (x, y), the pointer, gives the status panels their cell.
void undock(int x, int y) {
    if (!docked) return;
    std::unique_ptr<Docked> d = std::move(docked);
    if (shown == &d->session) shown = nullptr;
    set_shown_walker(shown ? &shown->w : nullptr);
    gfx::destroy_context(d->session.context);
    gfx::hide_cursor();
    set_map_view_right(d->map_right);
    gfx::show_cursor();
    give_back_location_row();
    show_cell_status(x, y);
}

// A press on the camera's arrow: until the button is let go the camera stands in the
// middle of the cell under the pointer (an open one; walls are passed over), still looking
// where it looked, and the view follows.
void drag_camera(InputState& in, Docked& d) {
    WalkSession& s = d.session;
    run_modal(in, [&](InputState& in) {
        if (in.close_requested() || in.kind() == gfx::EV_LEFT_UP) return ModalStep::Done;
        if (in.kind() != gfx::EV_MOTION) return ModalStep::Continue;
        if (!(in.event.buttons & gfx::BUTTON_LEFT)) return ModalStep::Done;
        int column = 0, row = 0;
        if (!cell_at(in.event.x, in.event.y, &column, &row) || column >= MAP_SIDE || row >= MAP_SIDE ||
            walk_cell(*s.world, column, row) == WalkCell::Wall ||
            (column == walker_column(s.w) && row == walker_row(s.w)))
            return ModalStep::Continue;
        s.w.x = column + 0.5;
        s.w.y = row + 0.5;
        draw(s);
        move_arrow(d);
        return ModalStep::Continue;
    });
}

void toggle_docked_here(InputState& in, int) { toggle_docked_view(in.event.x, in.event.y); }

[[maybe_unused]] const bool commands_registered = register_command_handlers({
    {COMMAND_DOCKED_VIEW, toggle_docked_here},
});

}  // namespace

void walk_status_text(int column, int row, const char* direction, char* out, int size) {
    std::snprintf(out, size_t(size), "%d,%d facing %s", column, row, direction);
}

int run_walk_view(InputState& in, int x, int y) {
    int column = 0, row = 0;
    WalkSession s;
    if (!open_file() || !map_view.context || !cell_at(x, y, &column, &row) ||
        !start_session(&s, column, row)) {
        beep(1);
        return 0;
    }
    s.context = map_view.context;
    s.left = map_view.view_left;
    s.top = map_view.view_top;
    s.right = map_view.view_right;
    s.bottom = map_view.view_bottom;
    SavedScreen saved = save_screen();
    gfx::mouse_set_limits(s.left, s.top, s.right, s.bottom);
    WalkSession* before = shown;
    shown = &s;
    set_shown_walker(&s.w);
    draw(s);

    ViewMouse mouse;
    const unsigned draws = map_view.draw_count;
    run_modal(in, [&](InputState& in) {
        if (in.close_requested()) return ModalStep::Done;
        // The map's cells go into the copy of its pixels, shown again on closing.
        const int done = view_event(s, mouse, in, saved.pixels);
        if (done == CLOSE) return ModalStep::Done;
        if (done == PLAY) {
            play_command();
            draw(s);
        }
        return ModalStep::Continue;
    });
    shown = before;
    set_shown_walker(shown ? &shown->w : nullptr);
    // A click wrote into the level: the map is drawn again rather than copied back.
    restore_screen(saved, map_view.draw_count != draws);
    // The key that closed the view is the view's: nothing after this pass may take it.
    in.event.flags = 0;
    return 1;
}

int toggle_docked_view(int x, int y) {
    if (docked) {
        undock(x, y);
        return 1;
    }
    const LevelFile* lf = open_file();
    if (!lf || !lf->loaded || !map_view.context) {
        beep(1);
        return 0;
    }
    int column = 0, row = 0;
    if (!cell_at(x, y, &column, &row) || column >= MAP_SIDE || row >= MAP_SIDE) {
        const int size = std::max(map_view.drawn_cell_size, 1);
        column = std::min(map_view.first_column + map_width() / size / 2, MAP_SIDE - 1);
        row = std::min(map_view.first_row + map_height() / size / 2, MAP_SIDE - 1);
    }
    auto d = std::make_unique<Docked>();
    if (!start_session(&d->session, column, row)) {
        beep(1);
        return 0;
    }
    // The map keeps the left half, the view takes the rest after the bar.
    const int map_right = map_view.view_left + map_width() / 2 - 1;
    WalkSession& s = d->session;
    s.left = map_right + 1 + BAR_WIDTH;
    s.top = map_view.view_top;
    s.right = map_view.view_right;
    s.bottom = map_view.view_bottom;
    s.context = gfx::create_subcontext(s.left, s.top, s.right, s.bottom, nullptr);
    if (!s.context) {
        beep(1);
        return 0;
    }
    d->map_right = map_view.view_right;
    gfx::hide_cursor();
    if (!set_map_view_right(map_right)) {
        gfx::show_cursor();
        gfx::destroy_context(s.context);
        beep(1);
        return 0;
    }
    gfx::set_context(nullptr);
    gfx::filled_box(map_right + 1, s.top, map_right + BAR_WIDTH, s.bottom, int(ColourTable[BAR_COLOUR]));
    gfx::show_cursor();
    docked = std::move(d);
    shown = &docked->session;
    set_shown_walker(&shown->w);
    draw(docked->session);
    move_arrow(*docked);
    remember_level(*docked);
    return 1;
}

void close_docked_view() {
    if (!docked) return;
    if (shown == &docked->session) shown = nullptr;
    set_shown_walker(shown ? &shown->w : nullptr);
    gfx::destroy_context(docked->session.context);
    docked.reset();
}

bool docked_view_shown() { return docked != nullptr; }

void docked_view_pass() {
    if (!docked) return;
    const LevelFile* lf = open_file();
    if (!lf || !lf->loaded) {
        undock(-1, -1);
        return;
    }
    Docked& d = *docked;
    if (d.file == lf && d.level == int(lf->current_level) && d.draws == map_view.draw_count) return;
    if (follow_level(d.session)) draw(d.session);
    // Whatever drew the map may have drawn over the arrow.
    move_arrow(d);
    remember_level(d);
}

int docked_view_event(InputState& in) {
    if (!docked || in.command()) return 0;
    WalkSession& s = docked->session;
    int x = 0, y = 0;
    in.position(&x, &y);
    const int kind = in.kind();
    if (kind == gfx::EV_LEFT_DOWN && !(in.shift_state() & (gfx::SHIFT_LEFT | gfx::SHIFT_RIGHT))) {
        int column = 0, row = 0;
        if (cell_at(x, y, &column, &row) && column == docked->arrow_column && row == docked->arrow_row) {
            drag_camera(in, *docked);
            return 1;
        }
    }
    // A drag that turns goes on wherever the pointer goes.
    const bool turning = docked->mouse.right_held && (kind == gfx::EV_MOTION || kind == gfx::EV_RIGHT_UP);
    if (!turning && !s.inside(x, y)) {
        // Over the map again: the location row is the map's.
        give_back_location_row();
        return 0;
    }
    if (kind == gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        // F9 is the main loop's, wherever the pointer is.
        if (key == gfx::KEY_F9) return 0;
    }
    const int done = view_event(s, docked->mouse, in, map_view.context);
    if (done == CLOSE) undock(x, y);
    else if (done != 0) move_arrow(*docked);
    return done != 0;
}

std::vector<ListedKey> walk_view_key_codes() { return listed_keys(walk_keys); }
