#include "editor/selection.h"

#include <algorithm>
#include <cstdio>

#include "editor/clipboard_window.h"
#include "editor/region_clipboard.h"
#include "editor/status_panels.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "level/region_edit.h"
#include "mapview/edit_mode.h"
#include "mapview/map_tiles.h"
#include "mapview/map_view.h"
#include "mapview/region_drawing.h"
#include "pick/pick_window.h"
#include "shell/command_table.h"
#include "shell/key_binding.h"
#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "ui/beep.h"
#include "ui/dialog_boxes.h"
#include "ui/menu_items.h"
#include "ui/window.h"

namespace {

constexpr int SHIFT = gfx::SHIFT_LEFT | gfx::SHIFT_RIGHT;
// ColourTable indexes of the frames: the selection yellow, a paste's preview red, each with
// a black line inside it from cell size 8 on.
constexpr int SELECTION_COLOUR = 69, PASTE_COLOUR = 48, INNER_COLOUR = 0;

bool selected = false;
// Has a meaning only while selected is true; clearing the selection leaves the old rectangle here.
CellRect chosen;

// A piece of the view saved before something was drawn over it.
struct Saved {
    gfx::Context* pixels = nullptr;
    int x = 0, y = 0;  // where it came from, in the view's pixels
};

// Ends a saved piece: its context is destroyed either way, and restore only decides whether the
// pixels are copied back first. The cleared pointer makes a second call do nothing.
void put_back(Saved& s, bool restore) {
    if (!s.pixels) return;
    if (restore && map_view.context)
        gfx::copy_rect(map_view.context, s.x, s.y, s.pixels, 0, 0, s.pixels->width - 1, s.pixels->height - 1);
    gfx::destroy_context(s.pixels);
    s.pixels = nullptr;
}

// Saves (x1, y1)-(x2, y2) of the view, cut to the view; nothing when none of it is there.
Saved save(int x1, int y1, int x2, int y2) {
    Saved s;
    const gfx::Context* v = map_view.context;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, v->width - 1);
    y2 = std::min(y2, v->height - 1);
    // A piece wholly outside the view has its ends crossed by the cut: x from -10 to -5 becomes x1
    // = 0, x2 = -5. The result then has no pixels, which put_back skips.
    if (x1 > x2 || y1 > y2) return s;
    s.pixels = gfx::create_context(x2 - x1 + 1, y2 - y1 + 1);
    if (!s.pixels) return s;
    s.x = x1;
    s.y = y1;
    gfx::copy_rect(s.pixels, 0, 0, map_view.context, x1, y1, x2, y2);
    return s;
}

// A frame drawn over the cells, with the pixels it covers kept to put back.
struct Overlay {
    bool shown = false;
    unsigned draw_count = 0;  // map_view.draw_count when drawn: later, the pixels beneath changed
    Saved saved[4];
};

Overlay frame;

// At least 1, so that the frame geometry and line width never work with a size of zero.
int cell_size() { return std::max(map_view.drawn_cell_size, 1); }

// The frame of `r` in view pixels: the grid lines round its cells.
void frame_box(const CellRect& r, int* x1, int* y1, int* x2, int* y2) {
    // With cell size 16 and first_column 10, a rectangle at column 12 that is 3 wide gives x1 = 32
    // and x2 = 80. The right and bottom lines thus lie on the first pixel of the cell after the
    // last one.
    const int s = cell_size();
    *x1 = (r.column - map_view.first_column) * s;
    *y1 = (r.row - map_view.first_row) * s;
    *x2 = (r.column + r.width - map_view.first_column) * s;
    *y2 = (r.row + r.height - map_view.first_row) * s;
}

int line_width() { return cell_size() >= 8 ? 2 : 1; }

void take_off(Overlay& o) {
    if (!o.shown) return;
    // After a redraw or a cell write the saved pixels are stale: the frame is gone anyway.
    const bool restore = o.draw_count == map_view.draw_count && open_file();
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    for (int i = 3; i >= 0; --i) put_back(o.saved[i], restore);
    gfx::show_cursor();
    gfx::set_context(nullptr);
    o.shown = false;
}

void draw_frame(Overlay& o, const CellRect& r, int colour) {
    if (!map_view.context || rect_empty(r)) return;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    frame_box(r, &x1, &y1, &x2, &y2);
    const int t = line_width();
    // All four strips are saved before the first line is drawn, so the corners they share hold map
    // pixels in each of them. A strip is as thick as the frame: with t = 2 the top one covers y1
    // and y1 + 1.
    o.saved[0] = save(x1, y1, x2, y1 + t - 1);
    o.saved[1] = save(x1, y2 - t + 1, x2, y2);
    o.saved[2] = save(x1, y1, x1 + t - 1, y2);
    o.saved[3] = save(x2 - t + 1, y1, x2, y2);
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    const int outer = table_colour(colour);
    gfx::box(x1, y1, x2, y2, outer);
    if (t == 2) gfx::box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, table_colour(INNER_COLOUR));
    gfx::show_cursor();
    gfx::set_context(nullptr);
    o.shown = true;
    o.draw_count = map_view.draw_count;
}

void status_text() {
    if (!selected) {
        show_selection_status(nullptr);
        return;
    }
    char text[40];
    // Column, row, width and height, so 3 columns by 4 rows from column 12, row 7 reads "12,7  3 x
    // 4".
    std::snprintf(text, sizeof text, "%d,%d  %d x %d", chosen.column, chosen.row, chosen.width,
                  chosen.height);
    show_selection_status(text);
}

void show_undo_state() {
    const LevelFile* lf = open_file();
    set_menu_enabled(COMMAND_UNDO, lf && can_undo(lf->history));
}

// After a change of the level: the view, " Undo " and the frame follow it.
int changed(int result) {
    // A result of 0 or less means no cell changed, so the redraw is skipped. The frame must come
    // back all the same, because the callers took it off before the edit.
    if (result > 0) redraw_map_current();
    show_undo_state();
    show_selection_frame();
    return result;
}

// The cell under view pixel (x, y), kept on the map and within the view.
void cell_under(int x, int y, int* column, int* row) {
    // A drag that leaves the view goes on selecting up to its edge. The minimum further down
    // covers a view that reaches beyond the map's last column or row.
    x = std::clamp(x, map_view.view_left, map_view.view_right);
    y = std::clamp(y, map_view.view_top, map_view.view_bottom);
    cell_at(x, y, column, row);
    *column = std::min(*column, MAP_SIDE - 1);
    *row = std::min(*row, MAP_SIDE - 1);
}

bool on_map(int column, int row) { return column >= 0 && row >= 0 && column < MAP_SIDE && row < MAP_SIDE; }

// Turns plane 1 to 3 into an index from 0 to 2; an edit plane outside that range is moved to the
// nearest end, so 7 gives 2.
int plane_index() { return std::clamp(edit_plane(), 1, 3) - 1; }

// The code the pick window holds for the button, or a beep.
bool picked(int button, uint16_t* code) {
    int c = 0;
    // On failure *code is left as it was, and the beep has been given, so callers just return.
    if (!pick_button_code(button, &c)) {
        beep(1);
        return false;
    }
    *code = uint16_t(c);
    return true;
}

LevelFile* level_or_beep(bool need_selection) {
    // A null result has already beeped. Replace passes false, since it can work on the whole map
    // without a selection.
    LevelFile* lf = open_file();
    if (!lf || (need_selection && !selected)) {
        beep(1);
        return nullptr;
    }
    return lf;
}

// The paste's preview: the region drawn over the map with its red frame, the pixels it
// covers kept.
struct Preview {
    bool shown = false;
    Saved saved;
    // The cell the preview was last asked for; a column of -1 means the pointer is on no map cell
    // and a click there writes nothing.
    int column = -1, row = -1;
};

// Leaves column and row alone, because paste_region reads them after the preview has been hidden.
void hide_preview(Preview& p) {
    if (!p.shown) return;
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    put_back(p.saved, true);
    gfx::show_cursor();
    gfx::set_context(nullptr);
    p.shown = false;
}

void show_preview(Preview& p, const Region& r, int column, int row) {
    hide_preview(p);
    p.column = column;
    p.row = row;
    const CellRect on_map = paste_rect(r, column, row);
    if (rect_empty(on_map)) return;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    frame_box(on_map, &x1, &y1, &x2, &y2);
    // A mark drawn larger than its cell reaches past the frame.
    const int spill = cell_spill(cell_size());
    p.saved = save(x1 - spill, y1 - spill, x2 + spill, y2 + spill);
    if (!p.saved.pixels) return;
    p.shown = true;
    gfx::set_context(map_view.context);
    gfx::hide_cursor();
    draw_region_cells(r, map_view.options, column - map_view.first_column, row - map_view.first_row,
                      cell_size(), on_map.width, on_map.height);
    gfx::box(x1, y1, x2, y2, table_colour(PASTE_COLOUR));
    gfx::show_cursor();
    gfx::set_context(nullptr);
}

// " Clipboard " of the Window menu, before the map editor's commands.
[[maybe_unused]] const bool commands_registered =
    register_command_handlers({{COMMAND_CLIPBOARD, [](InputState& in, int) { show_clipboard_window(in); }}});

}  // namespace

int selection(CellRect* rect) {
    // rect may be null when only the answer is wanted; without a selection *rect is not touched.
    if (selected && rect) *rect = chosen;
    return selected ? 1 : 0;
}

void set_selection(const CellRect& rect) {
    // Needed before chosen changes: show_selection_frame leaves a frame alone while draw_count is
    // unchanged, so the old rectangle would stay on the map.
    hide_selection_frame();
    chosen = clip_to_map(rect);
    selected = !rect_empty(chosen);
    status_text();
    show_selection_frame();
}

void clear_selection() {
    hide_selection_frame();
    selected = false;
    status_text();
}

void hide_selection_frame() { take_off(frame); }

void show_selection_frame() {
    // Makes the call cheap on each pass. A different draw_count means the map was drawn since, so
    // the stale frame is dropped and a new one drawn over the new pixels.
    if (frame.shown && frame.draw_count == map_view.draw_count) return;
    take_off(frame);
    if (selected && open_file()) draw_frame(frame, chosen, SELECTION_COLOUR);
}

void selection_pass(InputState& in) {
    const bool open = open_file() != nullptr;
    if (!open && selected) {
        take_off(frame);
        selected = false;
        status_text();
    }
    if (open) show_selection_frame();
    run_pending_command(in, CommandStage::Selection);
    set_menu_enabled(COMMAND_CLIPBOARD, 1);
    set_menu_enabled(COMMAND_COPY, open && selected);
    // Asking the desktop for its clipboard is left to presses: a pointer move asks nothing.
    static int can_paste = 0;
    if ((in.kind() & (gfx::EV_KEY | gfx::EV_LEFT_DOWN | gfx::EV_RIGHT_DOWN)) ||
        !region_empty(region_clipboard()))
        can_paste = open && paste_possible();
    if (!open) can_paste = 0;
    set_menu_enabled(COMMAND_PASTE, can_paste);
}

namespace {

// The keys over the map with a file open, a region selected or not; each action returns 1
// when it took the key. Ctrl+Insert and Shift+Insert are " Copy " and " Paste ".
using SelectionKey = int (*)();
// clang-format off
const KeyBinding<SelectionKey> selection_keys[] = {
    {gfx::KEY_ESCAPE,      [] { return selected ? (clear_selection(), 1) : 0; }},
    {gfx::KEY_CTRL_INSERT, [] { return copy_selection(), 1; }, true},
    {gfx::KEY_INSERT,      [] { return paste_region(), 1; }, true, true},
    {gfx::ctrl_key('F'),   [] { return fill_selection(false), 1; }},
    {gfx::ctrl_key('O'),   [] { return fill_selection(true), 1; }},
    {gfx::ctrl_key('D'),   [] { return clear_selected(), 1; }},
    {gfx::ctrl_key('L'),   [] { return flip_selection(true), 1; }},
    {gfx::ctrl_key('U'),   [] { return flip_selection(false), 1; }},
    {gfx::ctrl_key('Q'),   [] { return turn_selection(), 1; }},
    {gfx::ctrl_key('G'),   [] { return replace_codes(), 1; }},
    {gfx::KEY_DELETE,      [] { return erase_under_pointer(), 1; }, true},
};
// clang-format on

// The keys while a selection is dragged out, and while a region to paste follows the
// pointer: each ends its loop as Cancel.
enum class LoopKey { Cancel };
const KeyBinding<LoopKey> dragging_keys[] = {{gfx::KEY_ESCAPE, LoopKey::Cancel}};
const KeyBinding<LoopKey> paste_keys[] = {{gfx::KEY_ESCAPE, LoopKey::Cancel}};

}  // namespace

void select_press(InputState& in, int column, int row) {
    if (!open_file() || !on_map(column, row)) return;
    const int c0 = column, r0 = row;
    int c = column, r = row;
    bool dragged = false, cancelled = false;
    set_selection(rect_between(c0, r0, c, r));
    run_modal(in, [&](InputState& in) {
        if (in.close_requested()) return ModalStep::Done;
        const int kind = in.kind();
        if (kind == gfx::EV_KEY) {
            int key = 0;
            in.key(&key);
            if (find_key(dragging_keys, key)) {  // its one key, Cancel
                cancelled = true;
                return ModalStep::Done;
            }
            return ModalStep::Continue;
        }
        if (kind != gfx::EV_MOTION && kind != gfx::EV_LEFT_UP) return ModalStep::Continue;
        int x = 0, y = 0, nc = 0, nr = 0;
        in.position(&x, &y);
        cell_under(x, y, &nc, &nr);
        if (nc != c || nr != r) {
            c = nc;
            r = nr;
            dragged = dragged || c != c0 || r != r0;
            set_selection(rect_between(c0, r0, c, r));
        }
        return kind == gfx::EV_LEFT_UP ? ModalStep::Done : ModalStep::Continue;
    });
    if (cancelled || !dragged) clear_selection();
}

int selection_key(int key, int shift_state) {
    if (!open_file()) return 0;
    const auto* b = find_key(selection_keys, key, shift_state);
    return b ? b->action() : 0;
}

std::vector<ListedKey> selection_key_codes() { return listed_keys(selection_keys); }
std::vector<ListedKey> dragging_key_codes() { return listed_keys(dragging_keys); }
std::vector<ListedKey> paste_key_codes() { return listed_keys(paste_keys); }

void copy_selection() {
    LevelFile* lf = level_or_beep(true);
    if (!lf) return;
    // The result can be ignored: when the desktop refuses the text the region is still held, so
    // Paste can be enabled at once.
    keep_region(copy_region(lf->planes, chosen));
    set_menu_enabled(COMMAND_PASTE, 1);
}

int paste_region_at(const Region& region, int column, int row) {
    LevelFile* lf = open_file();
    if (!lf) return -1;
    hide_selection_frame();
    return changed(paste_region_into(*lf, region, column, row));
}

void paste_region() {
    if (!input || !open_file()) return;
    Region r;
    if (!region_to_paste(&r)) return;
    InputState& in = *input;
    hide_selection_frame();
    Preview p;
    const auto follow = [&](int x, int y) {
        int column = 0, row = 0;
        if (!cell_at(x, y, &column, &row) || !on_map(column, row)) {
            hide_preview(p);
            p.column = -1;
            return;
        }
        if (!p.shown || column != p.column || row != p.row) show_preview(p, r, column, row);
    };
    int x = 0, y = 0;
    in.position(&x, &y);
    follow(x, y);
    bool write = false;
    run_modal(in, [&](InputState& in) {
        if (in.close_requested()) return ModalStep::Done;
        const int kind = in.kind();
        in.position(&x, &y);
        if (kind == gfx::EV_MOTION) {
            follow(x, y);
        } else if (kind == gfx::EV_LEFT_DOWN) {
            follow(x, y);
            write = p.column >= 0;
            return ModalStep::Done;
        } else if (kind == gfx::EV_RIGHT_DOWN) {
            return ModalStep::Done;
        } else if (kind == gfx::EV_KEY) {
            int key = 0;
            in.key(&key);
            if (find_key(paste_keys, key)) return ModalStep::Done;  // its one key, Cancel
        }
        return ModalStep::Continue;
    });
    hide_preview(p);
    if (write) paste_region_at(r, p.column, p.row);
    else show_selection_frame();
}

int fill_selection(bool outline_only) {
    LevelFile* lf = level_or_beep(true);
    uint16_t code = 0;
    // The code is fetched before the frame is hidden, so a refusal leaves the view as it was.
    if (!lf || !picked(gfx::EV_LEFT_DOWN, &code)) return 0;
    hide_selection_frame();
    return changed(fill_rect_in(*lf, plane_index(), chosen, code, outline_only));
}

int clear_selected() {
    LevelFile* lf = level_or_beep(true);
    uint16_t code = 0;
    // The same fill as above, but with the code the pick window holds for the right button.
    if (!lf || !picked(gfx::EV_RIGHT_DOWN, &code)) return 0;
    hide_selection_frame();
    return changed(fill_rect_in(*lf, plane_index(), chosen, code, false));
}

int erase_cells(int column, int row) {
    LevelFile* lf = level_or_beep(false);
    if (!lf) return 0;
    if (!selected && !on_map(column, row)) return 0;
    const int plane = plane_index();
    // Objects and info values go to 0; a wall cell cannot be left with nothing, so it
    // takes the right button's code, as the selection's clear does.
    uint16_t code = 0;
    if (plane == 0 && !picked(gfx::EV_RIGHT_DOWN, &code)) return 0;
    hide_selection_frame();
    return changed(fill_rect_in(*lf, plane, selected ? chosen : CellRect{column, row, 1, 1}, code, false));
}

int erase_under_pointer() {
    int x = 0, y = 0, column = 0, row = 0;
    if (input) input->position(&x, &y);
    if (!cell_at(x, y, &column, &row) && !selected) return 0;
    return erase_cells(column, row);
}

int flip_selection(bool left_right) {
    LevelFile* lf = level_or_beep(true);
    if (!lf) return 0;
    hide_selection_frame();
    return changed(flip_in(*lf, chosen, left_right));
}

int turn_selection() {
    LevelFile* lf = level_or_beep(true);
    if (!lf) return 0;
    CellRect turned;
    hide_selection_frame();
    const int r = turn_in(*lf, chosen, uint16_t(clear_level_wall_code()), &turned);
    // The frame goes back before the box opens; the level was not turned, so no redraw is needed.
    if (r == -2) {
        show_selection_frame();
        message_box("The Turned Region Does Not Fit on the Map");
        return r;
    }
    if (r >= 0) {
        // The turn may give the region another rectangle, and chosen must follow before changed()
        // draws the frame round it.
        chosen = turned;
        status_text();
    }
    return changed(r);
}

int replace_codes() {
    LevelFile* lf = level_or_beep(false);
    uint16_t from = 0, to = 0;
    // The right button's code is looked for and the left button's is written. The tests stop at
    // the first failure, so there is one beep at most.
    if (!lf || !picked(gfx::EV_RIGHT_DOWN, &from) || !picked(gfx::EV_LEFT_DOWN, &to)) return 0;
    hide_selection_frame();
    const CellRect all{0, 0, MAP_SIDE, MAP_SIDE};
    return changed(replace_in(*lf, plane_index(), selected ? chosen : all, from, to));
}
