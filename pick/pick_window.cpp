#include "pick/pick_window.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "shell/command_table.h"
#include "shell/cursors.h"
#include "shell/input_state.h"
#include "shell/key_binding.h"
#include "shell/screen_globals.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "io/file_io.h"
#include "level/open_file.h"
#include "mapview/cell_figures.h"
#include "mapview/map_view.h"
#include "mapview/tile_symbols.h"
#include "mapview/edit_mode.h"
#include "resources/wad_viewer.h"
#include "ui/beep.h"
#include "ui/file_choices.h"
#include "ui/dialog_boxes.h"
#include "ui/text_edit.h"

PickWindow pick_window;

namespace {

constexpr int RIGHT_BUTTON = gfx::EV_RIGHT_DOWN;  // the event bit that names the right button
constexpr int COUNT_CELLS = 6;                    // the count and one blank of "%5.1d  "

PickWindow& w = pick_window;

int plane_index() { return std::clamp(w.current_plane, 1, PICK_PLANES) - 1; }

PickEntry* shown_list() {
    return w.showing_pick_list ? w.lists.pick[plane_index()] : w.lists.full[plane_index()];
}

// The element at position p of the shown list, or null when none lies there.
const PickEntry* shown_entry(int p) {
    const PickView& v = current_pick_view();
    const int capacity = w.showing_pick_list ? PICK_LIST_SIZE : FULL_LIST_SIZE;
    if (p < 0 || p >= v.count || p >= capacity) return nullptr;
    return &shown_list()[p];
}

bool on_page(const PickView& v, int p) { return v.top <= p && p <= v.bottom; }

// The per-code counts of the current level's plane; 0 while no level is open.
int plane_counts(int plane, std::span<const uint16_t>& counts) { return level_counts(plane - 1, counts); }

// Selects a panel's context and hides the cursor for as long as it lives.
class Drawing {
public:
    explicit Drawing(Window& panel) {
        gfx::set_context(panel.get_context());
        gfx::hide_cursor();
    }
    ~Drawing() {
        gfx::show_cursor();
        gfx::set_context(nullptr);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
};

// Line n's selection frame in the current context, in a ColourTable index (0 erases it).
void draw_selection_frame(int line, int colour) {
    const int ch = char_height;
    gfx::FrameColours c;
    c.inside = table_colour(0);
    c.top = c.right = c.bottom = c.left = table_colour(colour);
    gfx::framed_box(7, (2 * line + 1) * ch - 1, w.width - 7, (2 * line + 1) * ch + ch + 1, 2, c);
}

// The code's figure in the symbol cell of line n of the current context: as the map
// draws it, a wall's cell cleared first and a door with its upright bar.
void draw_figure(int plane, int code, int line) {
    const int row = 2 * line + 1, size = char_height;
    if (plane == PLANE_INFO && code > LAST_DRAWN_INFO_VALUE) {
        draw_undefined_figure(1, row, size);
        return;
    }
    const DefinitionEntry* d = find_definition(plane - 1, code);
    if (!d) return;
    if (plane != PLANE_WALL) {
        draw_entry_figure(*d, 1, row, size);
        return;
    }
    draw_symbol(1, 1, row, 0, 0, size);
    if (d->kind == MAPDOOR) draw_door_figure(*d, false, 1, row, size);
    else draw_entry_figure(*d, 1, row, size);
}

const char* description_of(int plane, int code) {
    const DefinitionEntry* d = find_definition(plane - 1, code);
    return d ? d->description : "";
}

// The first `cells` cells of a 21-cell text field at line n: text, then blanks.
void draw_field(const std::string& text, int line, int colour, int cells) {
    std::string field = text;
    field.resize(PICK_TEXT_CELLS, ' ');
    const gfx::TextOptions o = main_font_options(colour, 0, gfx::ALIGN_LEFT, gfx::ALIGN_TOP);
    gfx::draw_text(field.c_str(), std::clamp(cells, 0, PICK_TEXT_CELLS), 5 * char_width,
                   (2 * line + 1) * char_height, o);
}

int line_colour(int p) {
    if (w.showing_pick_list) return 1;
    return w.lists.full[plane_index()][p].picked ? PICK_PICKED_COLOUR : 1;
}

// The text of position p on line n, the description from character `offset`, with the
// count in front while counts are shown (and switched off when the level has none).
void draw_line_text(int p, int line, int offset, int cells) {
    const PickEntry* e = shown_entry(p);
    if (!e) return;
    std::string text;
    if (w.show_counts) {
        std::span<const uint16_t> counts;
        if (plane_counts(w.current_plane, counts)) {
            const int n = e->code >= 0 && size_t(e->code) < counts.size() ? counts[size_t(e->code)] : 0;
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%5.1d  ", n);
            text = prefix;
        } else {
            w.show_counts = 0;
        }
    }
    const char* d = description_of(w.current_plane, e->code);
    if (offset >= 0 && size_t(offset) < std::strlen(d)) text += d + offset;
    draw_field(text, line, line_colour(p), cells);
}

// Figure and text of position p on line n of the list.
void draw_pick_line(int p, int line) {
    const PickEntry* e = shown_entry(p);
    if (!e) return;
    draw_figure(w.current_plane, e->code, line);
    draw_line_text(p, line, 0, PICK_TEXT_CELLS);
}

void redraw_line(int p) {
    const PickView& v = current_pick_view();
    if (!w.list_panel || !on_page(v, p)) return;
    Drawing d(*w.list_panel);
    draw_pick_line(p, p - v.top);
}

void redraw_pick_list() {
    if (!w.list_panel) return;
    w.list_panel->draw_frame();
    Drawing d(*w.list_panel);
    const PickView& v = current_pick_view();
    if (v.right_set && on_page(v, v.right_pos)) draw_selection_frame(v.right_pos - v.top, PICK_RIGHT_COLOUR);
    if (v.left_set && on_page(v, v.left_pos)) draw_selection_frame(v.left_pos - v.top, PICK_LEFT_COLOUR);
    if (v.page == 0) return;
    for (int p = v.top; p <= v.bottom && p < v.count; ++p) draw_pick_line(p, p - v.top);
}

void draw_selection_frames() {
    w.selection_panel->draw_frame();
    Drawing d(*w.selection_panel);
    draw_selection_frame(0, PICK_RIGHT_COLOUR);
    draw_selection_frame(1, PICK_LEFT_COLOUR);
}

// An element in the selection panel: its figure and description.
void draw_selected(int p, int line) {
    const PickEntry* e = shown_entry(p);
    if (!e) return;
    draw_figure(w.current_plane, e->code, line);
    draw_field(description_of(w.current_plane, e->code), line, line_colour(p), PICK_TEXT_CELLS);
}

void draw_selection_panel() {
    if (!w.selection_panel) return;
    draw_selection_frames();
    Drawing d(*w.selection_panel);
    const PickView& v = current_pick_view();
    if (v.right_set) draw_selected(v.right_pos, 0);
    if (v.left_set) draw_selected(v.left_pos, 1);
}

// The panel under the list as a note: the text typed, then the whole description of p
// (the shown list's position, -1 none), broken at blanks into rows of the panel's width.
void draw_note(int p) {
    if (!w.selection_panel || char_width <= 0 || char_height <= 0) return;
    w.selection_panel->draw_frame();
    Drawing d(*w.selection_panel);
    const int cells = std::max(1, (w.width - 4 * char_width) / char_width);
    const int rows =
        std::max(1, (w.selection_panel->screen_y2 - w.selection_panel->screen_y1 - 8) / char_height);
    std::vector<std::string> lines;
    if (w.typing) lines.push_back("Find: " + w.typed);
    const PickEntry* e = shown_entry(p);
    std::string rest = e ? description_of(w.current_plane, e->code) : "";
    while (!rest.empty()) {
        std::size_t cut = rest.size() <= size_t(cells) ? rest.size() : rest.rfind(' ', size_t(cells));
        if (cut == std::string::npos || cut == 0) cut = std::min(rest.size(), size_t(cells));
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    }
    const gfx::TextOptions o = main_font_options(1, 0, gfx::ALIGN_LEFT, gfx::ALIGN_TOP);
    for (int k = 0; k < int(lines.size()) && k < rows; ++k)
        gfx::draw_text(lines[size_t(k)].c_str(), int(lines[size_t(k)].size()), 2 * char_width,
                       4 + k * char_height, o);
    w.note_shown = 1;
}

// The panel under the list back to the two selections.
void end_note() {
    if (!w.note_shown) return;
    w.note_shown = 0;
    draw_selection_panel();
}

bool cut_at_field(int p) {
    const PickEntry* e = shown_entry(p);
    return e && std::strlen(description_of(w.current_plane, e->code)) > size_t(PICK_TEXT_CELLS);
}

// The position under the mouse, or -1 when no element lies there.
int position_under_mouse(const InputState& in) {
    if (!w.list_panel) return -1;
    int x = 0, y = 0;
    in.position(&x, &y);
    const int dy = y - w.list_panel->screen_y1;
    if (dy < 0 || char_height <= 0) return -1;
    const PickView& v = current_pick_view();
    const int p = v.top + dy / (2 * char_height);
    if (p >= v.count || p > v.bottom) return -1;
    return p;
}

// One line holds at most one selection: a position either button already has is refused.
void select(int button, int p) {
    PickView& v = current_pick_view();
    if (p == v.right_pos || p == v.left_pos) return;
    const bool right = button == RIGHT_BUTTON;
    int32_t& set = right ? v.right_set : v.left_set;
    int32_t& pos = right ? v.right_pos : v.left_pos;
    if (w.list_panel) {
        Drawing d(*w.list_panel);
        if (on_page(v, pos)) {
            draw_selection_frame(pos - v.top, 0);
            draw_pick_line(pos, pos - v.top);
        }
        set = 1;
        pos = p;
        if (on_page(v, p)) {
            draw_selection_frame(p - v.top, right ? PICK_RIGHT_COLOUR : PICK_LEFT_COLOUR);
            draw_pick_line(p, p - v.top);
        }
    } else {
        set = 1;
        pos = p;
    }
    draw_selection_panel();
}

int max_top(const PickView& v) { return std::max(0, v.count - 1 - v.page); }

void scroll_to(int top) {
    PickView& v = current_pick_view();
    v.top = top;
    v.bottom = top + v.page;
    redraw_pick_list();
}

void scroll_key(int key) {
    const PickView& v = current_pick_view();
    const int m = max_top(v);
    if (gfx::is_cursor_key(key, gfx::KEY_HOME)) {
        scroll_to(0);
    } else if (gfx::is_cursor_key(key, gfx::KEY_END)) {
        scroll_to(m);
    } else if (gfx::is_cursor_key(key, gfx::KEY_UP)) {
        w.text_offset = 0;
        if (v.top > 0) scroll_to(v.top - 1);
    } else if (gfx::is_cursor_key(key, gfx::KEY_DOWN)) {
        w.text_offset = 0;
        if (v.top < m) scroll_to(v.top + 1);
    } else if (gfx::is_cursor_key(key, gfx::KEY_PAGE_UP)) {
        w.text_offset = 0;
        if (v.top > 0) scroll_to(std::max(0, v.top - v.page));
    } else if (gfx::is_cursor_key(key, gfx::KEY_PAGE_DOWN)) {
        w.text_offset = 0;
        if (v.top < m) scroll_to(std::min(m, v.top + v.page));
    }
}

// Redraws from character `offset` the texts of the shown lines whose description goes on
// past the 20 characters from there; figures stay.
void redraw_long_texts(int offset) {
    if (!w.list_panel) return;
    const PickView& v = current_pick_view();
    Drawing d(*w.list_panel);
    for (int p = v.top; p <= v.bottom && p < v.count; ++p) {
        const PickEntry* e = shown_entry(p);
        if (!e) continue;
        if (std::strlen(description_of(w.current_plane, e->code)) > size_t(offset + PICK_MAX_TEXT_OFFSET))
            draw_line_text(p, p - v.top, offset, PICK_TEXT_CELLS);
    }
}

void scroll_right() {
    redraw_long_texts(w.text_offset);
    if (w.text_offset < PICK_MAX_TEXT_OFFSET) ++w.text_offset;
}

void scroll_left() {
    if (w.text_offset > 0) --w.text_offset;
    redraw_long_texts(w.text_offset);
}

void add_under_mouse(const InputState& in) {
    if (w.showing_pick_list) return;
    const int p = position_under_mouse(in);
    if (p < 0) return;
    const int i = plane_index();
    PickView& pv = w.lists.pick_view[i];
    PickEntry& e = w.lists.full[i][p];
    if (pv.count >= PICK_LIST_SIZE || pv.count < 0 || e.picked) return;
    w.lists.pick[i][pv.count] = PickEntry{e.code, 0};
    ++pv.count;
    ++pv.page;
    pv.bottom = pv.count - 1;
    e.picked = 1;
    redraw_line(p);
}

void remove_under_mouse(const InputState& in) {
    const int i = plane_index();
    PickView& pv = w.lists.pick_view[i];
    PickEntry* pick = w.lists.pick[i];
    int q = -1;
    if (!w.showing_pick_list) {
        const int p = position_under_mouse(in);
        if (p < 0 || !w.lists.full[i][p].picked) return;
        w.lists.full[i][p].picked = 0;
        redraw_line(p);
        for (int k = 0; k < pv.count && k < PICK_LIST_SIZE; ++k)
            if (pick[k].code == w.lists.full[i][p].code) {
                q = k;
                break;
            }
        if (q < 0) return;
    } else {
        q = position_under_mouse(in);
        if (q < 0 || q >= pv.count) return;
        const int f = full_list_position(w.lists, i + 1, pick[q].code);
        if (f >= 0) w.lists.full[i][f].picked = 0;
    }
    const int old_last = pv.count - 1;
    for (int k = q; k + 1 < pv.count && k + 1 < PICK_LIST_SIZE; ++k) pick[k] = pick[k + 1];
    --pv.count;
    --pv.page;
    pv.bottom = pv.count > 0 ? pv.bottom - 1 : 0;
    if (!w.showing_pick_list) return;
    // The old last position no longer exists: a selection there goes.
    {
        Drawing d(*w.list_panel);
        if (pv.right_pos == old_last) {
            if (on_page(pv, pv.right_pos)) draw_selection_frame(pv.right_pos - pv.top, 0);
            pv.right_set = 0;
        }
        if (pv.left_pos == old_last) {
            if (on_page(pv, pv.left_pos)) draw_selection_frame(pv.left_pos - pv.top, 0);
            pv.left_set = 0;
        }
    }
    redraw_pick_list();
    draw_selection_panel();
}

void switch_lists() {
    w.text_offset = 0;
    w.showing_pick_list = !w.showing_pick_list;
    redraw_pick_list();
    draw_selection_panel();
}

void check_plane() {
    w.text_offset = 0;
    const int plane = editor_mode & MODE_PLANE_MASK;
    if (plane < 1 || plane > PICK_PLANES || plane == w.current_plane) return;
    w.current_plane = plane;
    redraw_pick_list();
    draw_selection_panel();
}

void toggle_counts() {
    w.show_counts = !w.show_counts;
    if (!w.show_counts) {
        redraw_pick_list();
        return;
    }
    if (!w.list_panel) return;
    const PickView& v = current_pick_view();
    Drawing d(*w.list_panel);
    for (int p = v.top; p <= v.bottom && p < v.count; ++p) draw_line_text(p, p - v.top, 0, PICK_TEXT_CELLS);
}

// Only the count column is drawn again; once the level has no counts (the file was
// closed) the descriptions come back whole.
void refresh_counts() {
    std::span<const uint16_t> counts;
    if (!plane_counts(w.current_plane, counts)) {
        w.show_counts = 0;
        redraw_pick_list();
        return;
    }
    if (!w.list_panel) return;
    const PickView& v = current_pick_view();
    Drawing d(*w.list_panel);
    for (int p = v.top; p <= v.bottom && p < v.count; ++p) draw_line_text(p, p - v.top, 0, COUNT_CELLS);
}

// The File menu's pick file commands, cleared after they ran.
[[maybe_unused]] const bool commands_registered = register_command_handlers({
    {COMMAND_SAVE_PICK_FILE, [](InputState&, int) { save_pick_file(); }},
    {COMMAND_READ_PICK_FILE, [](InputState&, int) { load_pick_file(); }},
});

void run_file_command(InputState& in) {
    if (const CommandRow* row = pending_command(in, CommandStage::PickWindow)) {
        row->handler(in, row->number);
        in.set_command(0);
    }
}

WindowStyle panel_style() {
    WindowStyle s;
    s.frame_width = 2;
    s.outline_colour = 0;
    s.bevel_colour = 24;
    s.bevel_style = 2;  // sunken
    s.framed = 1;
    s.save_under = 1;
    s.text_colour = s.interior_colour = s.back_colour = 0;
    s.border_x = s.border_y = 4;
    return s;
}

}  // namespace

PickView& current_pick_view() {
    const int i = plane_index();
    return w.showing_pick_list ? w.lists.pick_view[i] : w.lists.full_view[i];
}

int create_pick_window(int x1, int y1, int x2, int y2, gfx::Context* parent) {
    destroy_pick_window();
    const int ch = char_height;
    const int list_y2 = y2 - 6 * ch + 6;
    const int rows = ch > 0 ? (list_y2 - y1) / (2 * ch) - 1 : -1;
    // Too small a rectangle for one line and the two selection lines.
    if (rows < 0 || x2 - x1 < 14 || y2 - (list_y2 + 2) < 4 * ch) return 0;
    w.width = x2 - x1;
    w.rows = rows;
    w.list_panel = std::make_unique<Window>(panel_style(), WindowRect{x1, y1, x2, list_y2}, parent);
    w.selection_panel = std::make_unique<Window>(panel_style(), WindowRect{x1, list_y2 + 2, x2, y2}, parent);
    if (!w.list_panel->show() || !w.selection_panel->show()) {
        destroy_pick_window();
        return 0;
    }
    reset_pick_views(w.lists, rows);
    w.current_plane = 1;
    w.showing_pick_list = 0;
    // The lists are not built yet: only the empty selection frames.
    draw_selection_frames();
    return 1;
}

void destroy_pick_window() { w = PickWindow{}; }

void build_pick_lists() {
    build_full_lists(w.lists);
    redraw_pick_list();
    draw_selection_panel();
}

namespace {

using PickKey = void (*)(InputState& in, int key);
// clang-format off
// The keys that act with the pointer anywhere...
const KeyBinding<PickKey> anywhere_keys[] = {
    {gfx::KEY_ALT_S, [](InputState&, int) { toggle_counts(); }},
    {gfx::KEY_F5,    [](InputState&, int) { switch_lists(); }},
};
// ...and those that act over the list only.
const KeyBinding<PickKey> list_keys[] = {
    {gfx::KEY_F6,        [](InputState& in, int) { add_under_mouse(in); }},
    {gfx::KEY_INSERT,    [](InputState& in, int) { add_under_mouse(in); }, true},
    {gfx::KEY_F7,        [](InputState& in, int) { remove_under_mouse(in); }},
    {gfx::KEY_DELETE,    [](InputState& in, int) { remove_under_mouse(in); }, true},
    {gfx::KEY_LEFT,      [](InputState&, int) { scroll_left(); }, true},
    {gfx::KEY_RIGHT,     [](InputState&, int) { scroll_right(); }, true},
    {gfx::KEY_HOME,      [](InputState&, int key) { scroll_key(key); }, true},
    {gfx::KEY_END,       [](InputState&, int key) { scroll_key(key); }, true},
    {gfx::KEY_UP,        [](InputState&, int key) { scroll_key(key); }, true},
    {gfx::KEY_DOWN,      [](InputState&, int key) { scroll_key(key); }, true},
    {gfx::KEY_PAGE_UP,   [](InputState&, int key) { scroll_key(key); }, true},
    {gfx::KEY_PAGE_DOWN, [](InputState&, int key) { scroll_key(key); }, true},
    {PICK_FIND_KEY,      [](InputState&, int key) { pick_type_key(key); }},
};
// clang-format on

}  // namespace

namespace {

bool holds(const char* description, const std::string& text) {
    const std::string d = description;
    const auto same = [](char a, char b) {
        return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
    };
    return std::search(d.begin(), d.end(), text.begin(), text.end(), same) != d.end();
}

// The first position from `from` on, round to the start, whose description holds `text`.
int line_holding(const std::string& text, int from) {
    const PickView& v = current_pick_view();
    for (int k = 0; k < v.count; ++k) {
        const int p = (std::max(from, 0) + k) % v.count;
        const PickEntry* e = shown_entry(p);
        if (e && holds(description_of(w.current_plane, e->code), text)) return p;
    }
    return -1;
}

// Shows p: the page moved onto it when it is off the page, and the left button's.
void go_to_line(int p) {
    PickView& v = current_pick_view();
    if (!on_page(v, p)) scroll_to(std::min(p, max_top(v)));
    if (p != v.left_pos) select(gfx::EV_LEFT_DOWN, p);
}

}  // namespace

int pick_takes_key(const InputState& in) {
    if (!w.list_panel || !(in.kind() & gfx::EV_KEY) || !w.typing) return 0;
    if (in.shift_state() & (gfx::SHIFT_CTRL | gfx::SHIFT_ALT)) return 0;
    int key = 0;
    in.key(&key);
    const bool takes = key == gfx::KEY_BACKSPACE || key == gfx::KEY_ESCAPE || key == gfx::KEY_ENTER ||
                       (key >= gfx::KEY_SPACE && key < 127);
    return takes && w.list_panel->contains(in);
}

int pick_type_key(int key) {
    const PickView& v = current_pick_view();
    int p = v.left_set ? v.left_pos : 0;
    if (!w.typing) {
        if (key != PICK_FIND_KEY) return -1;
        w.typing = 1;
        w.typed.clear();
        draw_note(-1);
        return -1;
    }
    if (key == gfx::KEY_ESCAPE || key == gfx::KEY_ENTER) {
        w.typing = 0;
        w.typed.clear();
        end_note();
        return -1;
    }
    if (key == gfx::KEY_BACKSPACE) {
        if (!w.typed.empty()) w.typed.pop_back();
    } else if (key >= gfx::KEY_SPACE && key < 127 && w.typed.size() < size_t(PICK_TYPED_LENGTH)) {
        const std::string longer = w.typed + char(key);
        // The line found last first: a longer text that it still holds keeps it.
        const int found = line_holding(longer, p);
        if (found < 0) {
            beep(1);
            return -1;
        }
        w.typed = longer;
        p = found;
    } else {
        beep(1);
        return -1;
    }
    if (w.typed.empty()) {
        draw_note(-1);
        return -1;
    }
    go_to_line(p);
    draw_note(p);
    return p;
}

std::vector<ListedKey> pick_anywhere_key_codes() { return listed_keys(anywhere_keys); }
std::vector<ListedKey> pick_list_key_codes() { return listed_keys(list_keys); }

int pick_poll(InputState& in) {
    if (!w.list_panel) return 0;
    const bool over = w.list_panel->contains(in);
    if (over) {
        const int shift = in.shift_state();
        if ((shift & (gfx::SHIFT_LEFT | gfx::SHIFT_RIGHT)) && (editor_mode & MODE_WAD)) select_cursor(8);
        else if (shift & gfx::SHIFT_ALT) select_cursor(11);
        else select_cursor(1);
    } else if (in.kind() & gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        if (const auto* b = find_key(anywhere_keys, key)) b->action(in, key);
    }
    // Over the list too: a command chosen from the keyboard while the pointer rests on it
    // would otherwise wait, unseen, until the pointer leaves it.
    run_file_command(in);
    if (over) return 1;
    // Typing finds lines only while the pointer is over the list.
    if (w.note_shown || w.typing) {
        w.typing = 0;
        w.typed.clear();
        end_note();
    }
    // Counted while the counts are hidden too; held at the mark so it never wraps.
    w.refresh_counter += std::clamp(in.passes, 1, PICK_COUNT_REFRESH);
    if (w.refresh_counter >= PICK_COUNT_REFRESH) {
        if (w.show_counts) {
            refresh_counts();
            w.refresh_counter = 0;
        } else {
            w.refresh_counter = PICK_COUNT_REFRESH;
        }
    }
    check_plane();
    return 0;
}

void pick_event(InputState& in) {
    if (!w.list_panel) return;
    const int flags = in.kind();
    if (flags & gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        if (pick_takes_key(in)) {
            // A key outside the tables, as far as the design goes: the plane follows the
            // tool bar first.
            check_plane();
            pick_type_key(key);
        } else if (const auto* b = find_key(anywhere_keys, key)) {
            b->action(in, key);
        } else if (const auto* l = find_key(list_keys, key)) {
            l->action(in, key);
        } else {
            check_plane();
        }
        return;
    }
    // Letting go of the button that chose a line whose description the field cuts: the
    // panel shows the two selections again.
    if (flags & (gfx::EV_LEFT_UP | gfx::EV_RIGHT_UP)) {
        if (!w.typing) end_note();
        return;
    }
    if (!(flags & (gfx::EV_RIGHT_DOWN | gfx::EV_LEFT_DOWN | gfx::EV_MIDDLE_DOWN))) return;
    const int p = position_under_mouse(in);
    const PickEntry* e = shown_entry(p);
    if (!e) return;
    const int shift = in.shift_state();
    // The middle button is Alt+click for desktops whose window manager takes Alt+click.
    if (flags & gfx::EV_MIDDLE_DOWN) {
        show_single_code(w.current_plane - 1, e->code);
    } else if (shift & gfx::SHIFT_LEFT) {
        const DefinitionEntry* d = find_definition(w.current_plane - 1, e->code);
        if ((editor_mode & MODE_WAD) && d) show_wad_graphic(d->name);
    } else if (shift & gfx::SHIFT_ALT) {
        show_single_code(w.current_plane - 1, e->code);
    } else {
        select((flags & gfx::EV_RIGHT_DOWN) ? RIGHT_BUTTON : gfx::EV_LEFT_DOWN, p);
        // A chosen line whose description the field cuts shows it whole under the list
        // while its button is held.
        w.typing = 0;
        w.typed.clear();
        if (cut_at_field(p)) draw_note(p);
        else end_note();
    }
}

int pick_button_code(int button, int* code) {
    if (!w.list_panel) return 0;
    const PickView& v = current_pick_view();
    const PickEntry* e = shown_entry(button == RIGHT_BUTTON ? v.right_pos : v.left_pos);
    if (!e) return 0;
    if (code) *code = e->code;
    return 1;
}

void pick_set_code(int button, int code) {
    const PickView& v = current_pick_view();
    int p = -1;
    for (int k = 0; k < v.count; ++k) {
        const PickEntry* e = shown_entry(k);
        if (e && e->code == code) {
            p = k;
            break;
        }
    }
    if (p < 0) {
        beep(1);
        p = 0;
    }
    select(button == RIGHT_BUTTON ? RIGHT_BUTTON : gfx::EV_LEFT_DOWN, p);
}

void show_pick_list_now() {
    if (!w.showing_pick_list) {
        switch_lists();
        return;
    }
    redraw_pick_list();
    // The selections name whatever the new list holds at their positions.
    draw_selection_panel();
}

int ask_pick_file_name() {
    // Pick files lie in the working directory.
    const FileChoices files{"", {".pic"}, {}, false};
    return run_input_dialog(INPUT_FILE_NAME, pick_window.pick_file_name, PICK_FILE_NAME_LENGTH,
                            "Enter PICK file name", "****  Text Input  ****", &files);
}

namespace {

// The designed box, with the reason under it and on standard error.
void report_pick_failure(const Failure& why) {
    std::fprintf(stderr, "Error opening file!: %s\n", why.what.c_str());
    titled_box("**** Message ****", "Error opening file!", why.what.c_str());
}

// 1 when `name` can be a pick file to write; else 0 with the reason, naming it, before
// anything is written (a temporary file would otherwise be made and fail at the rename).
int pick_file_name_usable(const std::string& name, Failure* why) {
    if (name.empty()) return failed(why, "pick file", "saving", "no file name was given");
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return failed(why, name, "saving the pick file", "it is a folder");
    if (name.back() == '/') return failed(why, name, "saving the pick file", "it names a folder");
    return 1;
}

}  // namespace

void save_pick_file() {
    if (!ask_pick_file_name()) return;
    Failure refused;
    if (!pick_file_name_usable(pick_window.pick_file_name, &refused)) {
        report_pick_failure(refused);
        return;
    }
    const std::string text = format_pick_file(pick_window.lists);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The old file stays whole until the new one is complete on disk.
    Failure failure;
    if (!replace_file(pick_window.pick_file_name, bytes, &failure)) {
        report_pick_failure(failure);
        return;
    }
    show_pick_list_now();
    message_box("File Saved");
}

void load_pick_file() {
    if (!ask_pick_file_name()) return;
    const std::string name = pick_window.pick_file_name;
    InputFile file;
    Failure failure;
    if (!open_input(name, file, &failure)) {
        report_pick_failure(failure);
        return;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    PickFileBlocks blocks;
    if (!read_range(file, 0, std::min(file.size, PICK_READ_LIMIT), bytes)) why = "it cannot be read";
    else parse_pick_file(bytes, pick_window.lists, blocks, why);
    // Checked whole before anything changes: a bad file leaves all three lists alone.
    if (!why.empty()) {
        error_box(("Pick file " + name + ": " + why).c_str());
        return;
    }
    apply_pick_file(pick_window.lists, blocks);
    show_pick_list_now();
}
