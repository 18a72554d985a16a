#include "editor/map_editor.h"
#include "editor/map_mouse.h"

#include "shell/command_table.h"
#include "shell/key_binding.h"
#include "shell/cursors.h"
#include "shell/input_state.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "level/level_edit.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "editor/display_options.h"
#include "editor/level_commands.h"
#include "editor/level_sheet_window.h"
#include "editor/map_find.h"
#include "editor/selection.h"
#include "mapview/map_view.h"
#include "editor/status_panels.h"
#include "editor/tool_bar.h"
#include "editor/walk_command.h"
#include "pick/pick_window.h"
#include "resources/wad_viewer.h"
#include "ui/beep.h"
#include "ui/dialog_boxes.h"
#include "ui/menu_items.h"

namespace {

constexpr int LEFT = gfx::EV_LEFT_DOWN, RIGHT = gfx::EV_RIGHT_DOWN;
// Mask for either shift key; a test against it does not tell left from right.
constexpr int SHIFT = gfx::SHIFT_LEFT | gfx::SHIFT_RIGHT;
// Info codes up to this one are typed through their definition's prompt.
constexpr int LAST_PROMPTED_INFO_CODE = 49;

// Flood fill work areas: a visited flag per position and a stack used from index 1.
int visited[MAP_SIDE * MAP_SIDE];
// A position is pushed at most once, because its visited flag is set at the push. MAP_SIDE *
// MAP_SIDE entries are therefore enough, and the extra one makes up for index 0, which is not
// used.
int stack_column[MAP_SIDE * MAP_SIDE + 1];
int stack_row[MAP_SIDE * MAP_SIDE + 1];
int stack_top = 0;

// The pointer is kept inside the map from an edit press until its button is let go (the
// kit ends that at the release itself; a motion after it must go where it goes).
bool confined = false;
// A press (or a stroke) whose button had no code has beeped already.
bool silent_until_release = false;


bool on_map(int column, int row) { return column >= 0 && row >= 0 && column < MAP_SIDE && row < MAP_SIDE; }

// Planes count from 1 here but from 0 in the level's array, and cells lie row after row: column 3
// of row 2 is at 2 * MAP_SIDE + 3. Without a file, off the map or on another plane the answer is
// 0, which a caller cannot tell from a cell holding 0.
int cell_code(int column, int row, int plane) {
    const LevelFile* lf = open_file();
    if (!lf || !on_map(column, row) || plane < 1 || plane > 3) return 0;
    return lf->planes[plane - 1].cells[row * MAP_SIDE + column];
}

void confine_pointer() {
    gfx::mouse_confine_while_held(map_view.view_left, map_view.view_top, map_view.view_right,
                                  map_view.view_bottom);
    confined = true;
}

void release_pointer() {
    gfx::mouse_set_limits(0, 0, gfx::screen_width() - 1, gfx::screen_height() - 1);
    confined = false;
}

// The button's code, or one beep (once per press) when it has none.
int code_or_beep(int button, int* code) {
    if (button_code(button, code)) return 1;
    if (!silent_until_release) beep(1);
    silent_until_release = true;
    return 0;
}

// A cell write redraws its cell only, over the arrows that crossed it, and may make or end
// a link: with the links shown the view is drawn again.
void links_follow() {
    if (map_view.options.links) redraw_map_current();
}

void write_in_view(int column, int row, int value, int plane) {
    gfx::set_context(map_view.context);
    write_cell(column, row, value, plane);
    gfx::set_context(nullptr);
    links_follow();
}

// " Undo " is enabled while the level has steps to take back.
void show_undo_state() {
    const LevelFile* lf = open_file();
    set_menu_enabled(COMMAND_UNDO, lf && can_undo(lf->history));
}

// A press starts a new undo step; its drag writes into the same one.
void take_undo_copy() {
    // Must run before the first write of an edit, so that the step goes back to the cells as they
    // were.
    if (LevelFile* lf = open_file()) save_undo(*lf);
}

void pick_up(int button, int column, int row) {
    if (!on_map(column, row)) return;
    pick_set_code(button, cell_code(column, row, edit_plane()));
}

// The value an info code stands for, asked through its prompt. 0 when the prompt was
// cancelled (or gave a value that cannot be written).
int typed_info_value(int code, int current, int* value) {
    // The table has 50 entries and edit_press comes here only with codes up to 49, so the index
    // does not run past its end.
    const int kind = info_definitions[code].kind;
    const InfoPrompt p = info_prompt(kind, current);
    int entered = p.start;
    // p.asks chooses the prompt: 1 a decimal number within the limits, 2 up to four hex digits, 0
    // none. With 0 the start value goes straight on to encode_info_value. The prompts change
    // entered in place, so the present value is what the user first sees.
    if (p.asks == 1 && !input_decimal_range(&entered, p.min, p.max, p.prompt)) return 0;
    if (p.asks == 2 && !input_hex(&entered, 4, p.prompt)) return 0;
    return encode_info_value(kind, code, entered, value);
}

// Returns 0 when a prompt was cancelled.
int edit_press(int button, int column, int row, int shift, int x, int y) {
    if (!on_map(column, row)) return 1;
    if (shift & SHIFT) {
        pick_up(button, column, row);
        return 1;
    }
    silent_until_release = false;
    int code = 0;
    if (!code_or_beep(button, &code)) return 1;
    const int plane = edit_plane();
    int value = code;
    if (plane == PLANE_INFO && code <= LAST_PROMPTED_INFO_CODE) {
        if (!typed_info_value(code, cell_code(column, row, plane), &value)) return 0;
    } else {
        confine_pointer();
    }
    gfx::set_context(map_view.context);
    take_undo_copy();
    write_cell(column, row, value, plane);
    show_undo_state();
    gfx::set_context(nullptr);
    links_follow();
    show_cell_status(x, y);
    return 1;
}

void zoom_press(int button, int column, int row, int shift) {
    if ((shift & SHIFT) == gfx::SHIFT_LEFT) {
        show_cell_picture(column, row, button);
        return;
    }
    if (shift & gfx::SHIFT_ALT) {
        if (!on_map(column, row)) return;
        const int plane = edit_plane();
        // The definition tables number planes from 0, the edit plane from 1: plane 2 here is
        // DEF_PLANE_OBJECT, 1, there.
        show_single_code(plane - 1, cell_code(column, row, plane));
        return;
    }
    const int fast = (shift & gfx::SHIFT_CTRL) ? 1 : 0;
    if (button == LEFT) zoom_in_at(column, row, fast);
    else zoom_out(fast);
}

void fill_press(int button, int column, int row, int shift) {
    if (!on_map(column, row)) return;
    if (shift & SHIFT) {
        pick_up(button, column, row);
        return;
    }
    if (edit_plane() != PLANE_WALL) return;
    silent_until_release = false;
    int code = 0;
    if (!code_or_beep(button, &code)) return;
    take_undo_copy();
    flood_fill(column, row, code, cell_code(column, row, PLANE_WALL));
    // The whole fill is one step; whatever comes next starts its own.
    take_undo_copy();
    show_undo_state();
    gfx::set_context(nullptr);
    links_follow();
}

void drag(const InputState& in, int column, int row, int x, int y) {
    int held = 0;
    // A motion event's kind names no button, so the held ones are asked for; with both down the
    // left one counts.
    in.buttons(&held);
    const int button = (held & gfx::BUTTON_LEFT) ? LEFT : (held & gfx::BUTTON_RIGHT) ? RIGHT : 0;
    if (button == 0) {
        // Whatever the tool is by now, a move with no button ends the stroke.
        if (confined || current_tool == TOOL_EDIT) release_pointer();
        silent_until_release = false;
    } else if (current_tool == TOOL_EDIT) {
        int code = 0;
        // A move within a cell that already holds the code changes nothing, and is not
        // counted as a change (which would wake the recovery's swap file for nothing).
        if (code_or_beep(button, &code) && cell_code(column, row, edit_plane()) != code) {
            write_in_view(column, row, code, edit_plane());
            show_undo_state();
        }
    }
    // Once, after the write: the panels show the cell as it now is.
    show_cell_status(x, y);
}

void full_redraw() { redraw_map_current(); }

void toggle_check(int command) {
    // The check is 2 for on and 1 for off; any value other than 2 becomes 2.
    if (MenuItem* item = menu_item(command)) item->check = item->check == 2 ? 1 : 2;
}

void toggle_edit_unused() {
    toggle_check(COMMAND_EDIT_UNUSED);
    map_view.edit_unused = menu_check(COMMAND_EDIT_UNUSED);
}

void toggle_grid() {
    toggle_check(COMMAND_GRID);
    map_view.grid_on = menu_check(COMMAND_GRID);
    // set_grid takes 1 or 0, so the menu's 2 or 1 is converted.
    if (LevelFile* lf = open_file()) set_grid(*lf, map_view.grid_on == 2 ? 1 : 0);
    full_redraw();
}

void copy_command() {
    if (LevelFile* lf = open_file()) copy_level(*lf);
    // These enabled states are also the record that a level has been copied: copied_level_command
    // tests them before it lets the keys or the menu act.
    set_menu_enabled(COMMAND_PASTE_LEVEL, 1);
    set_menu_enabled(COMMAND_EXCHANGE_LEVEL, 1);
}

// Paste and exchange need a copied level: before one, the clipboard holds nothing but an
// empty map, which would wipe the level out. The keys follow the menu entries here.
void copied_level_command(int command, void (*edit)(LevelFile&)) {
    LevelFile* lf = open_file();
    if (!lf || !menu_item(command) || !menu_item(command)->enabled) return;
    edit(*lf);
    show_undo_state();
    full_redraw();
}

void paste_command() { copied_level_command(COMMAND_PASTE_LEVEL, paste_level); }

void exchange_command() { copied_level_command(COMMAND_EXCHANGE_LEVEL, exchange_level); }

void new_level_command() {
    LevelFile* lf = open_file();
    if (!lf) return;
    clear_level(*lf);
    show_undo_state();
    full_redraw();
}

// Undo and redo redraw only when a step was there to take back or do again.
void undo_command() {
    LevelFile* lf = open_file();
    if (lf && restore_undo(*lf)) full_redraw();
    show_undo_state();
}

void redo_command() {
    LevelFile* lf = open_file();
    if (lf && restore_redo(*lf)) full_redraw();
    show_undo_state();
}

// " file Close ": after the save question, unless it was cancelled (or its save was).
void close_asking() {
    const int r = save_changes_question();
    // 1 and 2 let the close go on: no file, nothing unsaved, a save that worked, or changes given
    // up. Any other answer keeps the file open.
    if (r == 1 || r == 2) close_command();
}

void level_zero() {
    // The view follows only a level actually entered.
    if (select_level(0)) map_view.level_number = 0;
    full_redraw();
}

void walk_view_here() {
    if (input) run_walk_view(*input, input->event.x, input->event.y);
}

using KeyAction = void (*)();

// The keys of the editor's commands are in the command table (shell/command_table.h);
// these are the others. They act with the pointer over the map and outside it alike.
// clang-format off
const KeyBinding<KeyAction> anywhere_keys[] = {
    {'0',                level_zero},
    {'*',                fit_map},
    {'+',                [] { zoom_step(1); }},
    {'=',                [] { zoom_step(1); }},
    {'-',                [] { zoom_step(-1); }},
    {'A',                [] { toggle_display('A'); }},
    {'a',                [] { toggle_display('A'); }},
    {gfx::ctrl_key('R'), full_redraw},
    {gfx::ctrl_key('Y'), redo_command},
};

// The keys that act only with the pointer over the map (the selection's and the paste's
// are in editor/selection.cpp).
const KeyBinding<KeyAction> over_map_keys[] = {
    {gfx::KEY_CTRL_BACKSLASH, [] { zoom_scale(1); }},
    {gfx::KEY_CTRL_PAD_PLUS,  [] { zoom_scale(1); }},
    {gfx::KEY_CTRL_MINUS,     [] { zoom_scale(0); }},
    {gfx::KEY_CTRL_PAD_MINUS, [] { zoom_scale(0); }},
    {WALK_VIEW_KEY,           walk_view_here},
    {gfx::KEY_UP,             [] { scroll(0, -1, 0); }, true},
    {gfx::KEY_DOWN,           [] { scroll(0, 1, 0); },  true},
    {gfx::KEY_LEFT,           [] { scroll(-1, 0, 0); }, true},
    {gfx::KEY_RIGHT,          [] { scroll(1, 0, 0); },  true},
    {gfx::KEY_CTRL_LEFT,      [] { scroll(-1, 0, 1); }, true},
    {gfx::KEY_CTRL_RIGHT,     [] { scroll(1, 0, 1); },  true},
    {gfx::KEY_CTRL_UP,        [] { scroll(0, -1, 1); }, true},
    {gfx::KEY_CTRL_DOWN,      [] { scroll(0, 1, 1); },  true},
    {gfx::KEY_PAGE_UP,        [] { next_level(); },     true},
    {gfx::KEY_PAGE_DOWN,      [] { previous_level(); }, true},
    {'/',                     [] { start_find(); }},
    {'n',                     [] { find_step(1); }},
    {'N',                     [] { find_step(-1); },    false, true},
    {'?',                     list_found_levels},
    {gfx::KEY_ESCAPE,         end_find},
};
// clang-format on

// Runs the command whose hot key `key` is at `place`; 1 when there was one.
int command_key(int key, KeyPlace place) {
    const CommandRow* row = command_of_key(key, place);
    if (!row || !row->handler || !input) return 0;
    row->handler(*input, row->number);
    return 1;
}

// The level commands this file carries out, chosen from the menus or by their keys.
[[maybe_unused]] const bool commands_registered = register_command_handlers({
    {COMMAND_FILE_OPEN, [](InputState&, int) { open_command(nullptr); }},
    {COMMAND_FILE_CLOSE, [](InputState&, int) { close_asking(); }},
    {COMMAND_FILE_SAVE, [](InputState&, int) { save_command(0); }},
    {COMMAND_FILE_SAVE_AS, [](InputState&, int) { save_command(1); }},
    {COMMAND_IMPORT, [](InputState&, int) { import_command(); }},
    {COMMAND_EXPORT, [](InputState&, int) { export_command(); }},
    {COMMAND_NAME_LEVEL, [](InputState&, int) { name_command(); }},
    {COMMAND_UNDO, [](InputState&, int) { undo_command(); }},
    {COMMAND_COPY, [](InputState&, int) { copy_selection(); }},
    {COMMAND_PASTE, [](InputState&, int) { paste_region(); }},
    {COMMAND_COPY_LEVEL, [](InputState&, int) { copy_command(); }},
    {COMMAND_PASTE_LEVEL, [](InputState&, int) { paste_command(); }},
    {COMMAND_EXCHANGE_LEVEL, [](InputState&, int) { exchange_command(); }},
    {COMMAND_NEW_LEVEL, [](InputState&, int) { new_level_command(); }},
    {COMMAND_DISPLAY_MAP, [](InputState&, int) { toggle_display('M'); }},
    {COMMAND_DISPLAY_FLOOR, [](InputState&, int) { toggle_display('F'); }},
    {COMMAND_DISPLAY_OBJECTS, [](InputState&, int) { toggle_display('O'); }},
    {COMMAND_DISPLAY_INFO, [](InputState&, int) { toggle_display('L'); }},
    {COMMAND_DISPLAY_LINKS, [](InputState&, int) { toggle_display('K'); }},
    {COMMAND_EDIT_UNUSED, [](InputState&, int) { toggle_edit_unused(); }},
    {COMMAND_GRID, [](InputState&, int) { toggle_grid(); }},
    {COMMAND_LEVEL_SHEET, [](InputState& in, int) { run_level_sheet(in); }},
});

}  // namespace

int is_shortcut_key(int key) {
    // Outside the map the editor takes every key of its commands, Alt+G too, which acts
    // only over the map.
    return command_of_key(key, KeyPlace::Anywhere) || command_of_key(key, KeyPlace::OverMap) ||
           find_key(anywhere_keys, key);
}

// Gives the cursor number for the tool and held keys, or 0 when wants_event should leave the shape
// alone. For the zoom tool shift goes before Ctrl and Ctrl before Alt, so Ctrl and Alt together
// give 7.
int map_cursor(int tool, int shift_state, int wad_mode, int plane) {
    const bool shift = shift_state & SHIFT;
    switch (tool) {
        case TOOL_EDIT: return shift ? 4 : 3;
        case TOOL_ZOOM:
            if (shift) return wad_mode ? 8 : 0;
            if (shift_state & gfx::SHIFT_CTRL) return 7;
            if (shift_state & gfx::SHIFT_ALT) return 11;
            return 6;
        case TOOL_FILL:
            if (shift) return 4;
            return plane == PLANE_WALL ? 5 : 9;
        case TOOL_SELECT: return SELECT_CURSOR;
        default: return 0;
    }
}

int wants_event(InputState& in) {
    selection_pass(in);
    find_follows_file();
    if (!open_file()) return pending_command(in, CommandStage::NoFile) != nullptr;
    int x = 0, y = 0, column = 0, row = 0;
    in.position(&x, &y);
    if (!cell_at(x, y, &column, &row)) {
        if (in.kind() == gfx::EV_KEY) {
            int key = 0;
            in.key(&key);
            // Over the pick list the printable keys find lines there.
            if (is_shortcut_key(key) && !pick_takes_key(in)) return 1;
        }
        return pending_command(in, CommandStage::MapEditor) != nullptr;
    }
    const int cursor = map_cursor(current_tool, in.shift_state(), editor_mode & MODE_WAD, edit_plane());
    if (cursor) select_cursor(cursor);
    return 1;
}

void handle_event(InputState& in) {
    if (!open_file()) {
        run_pending_command(in, CommandStage::NoFile);
        return;
    }
    hide_selection_frame();
    int x = 0, y = 0, column = 0, row = 0;
    in.position(&x, &y);
    // Whether the pointer is over the map depends on the view's rectangle only, which
    // neither a key nor a command below moves.
    const bool over_map = cell_at(x, y, &column, &row);
    const int kind = in.kind();
    if (kind == gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        handle_key(key);
    }
    // Cleared after the command, as it was chosen before this pass began.
    if (const CommandRow* row = pending_command(in, CommandStage::MapEditor)) {
        row->handler(in, row->number);
        in.set_command(0);
    }

    if (open_file() && over_map && map_mouse_event(in, x, y, column, row)) {
        update_scroll_step();
        return;
    }
    if (open_file() && over_map) {
        const int shift = in.shift_state();
        if (kind == gfx::EV_MOTION) {
            drag(in, column, row, x, y);
        } else if (kind == gfx::EV_KEY) {
            int key = 0;
            in.key(&key);
            if (!selection_key(key, shift)) handle_map_key(key);
        } else if (kind == LEFT || kind == RIGHT) {
            if (current_tool == TOOL_EDIT) {
                if (!edit_press(kind, column, row, shift, x, y)) return;
            } else if (current_tool == TOOL_ZOOM) {
                zoom_press(kind, column, row, shift);
            } else if (current_tool == TOOL_FILL) {
                fill_press(kind, column, row, shift);
            } else if (current_tool == TOOL_SELECT && kind == LEFT) {
                select_press(in, column, row);
            }
        }
    }
    show_selection_frame();
    update_scroll_step();
}

void handle_key(int key) {
    if (!open_file()) return;
    if (command_key(key, KeyPlace::Anywhere)) return;
    if (const auto* b = find_key(anywhere_keys, key)) b->action();
}

std::vector<ListedKey> anywhere_key_codes() { return listed_keys(anywhere_keys); }
std::vector<ListedKey> over_map_key_codes() { return listed_keys(over_map_keys); }

void handle_map_key(int key) {
    if (!open_file()) return;
    if (command_key(key, KeyPlace::OverMap)) return;
    if (const auto* b = find_key(over_map_keys, key, input ? input->shift_state() : 0)) b->action();
}

// Any button other than RIGHT counts as LEFT. *code is written only on success, so a caller's
// value survives a button without a code.
int button_code(int button, int* code) {
    int c = 0;
    if (!pick_button_code(button == RIGHT ? RIGHT : LEFT, &c)) return 0;
    *code = c;
    return 1;
}

// Replaces the connected cells holding old_code, joined by their sides and not by corners, and
// returns how many were written. A start off the map or on a cell with another code writes nothing
// and gives 0. The map view's context stays selected on return when the plane is valid.
int flood_fill(int column, int row, int new_code, int old_code) {
    const LevelFile* lf = open_file();
    const int plane = edit_plane();
    if (!lf || plane < 1 || plane > 3) return 0;
    const MapPlane& cells = lf->planes[plane - 1];
    // The flags are needed even though written cells change: when new_code equals old_code they
    // would go on matching, and the loop would not end without them.
    for (int& v : visited) v = 0;
    stack_top = 0;
    const auto visit = [&](int c, int r) {
        // Checked in this order because the two array reads are valid only for a position on the
        // map.
        if (!on_map(c, r) || visited[r * MAP_SIDE + c] || cells.cells[r * MAP_SIDE + c] != old_code) return;
        visited[r * MAP_SIDE + c] = 1;
        ++stack_top;
        stack_column[stack_top] = c;
        stack_row[stack_top] = r;
    };
    visit(column, row);
    gfx::set_context(map_view.context);
    int written = 0;
    while (stack_top > 0) {
        // The top entry is copied out before the pop, since the first neighbour pushed reuses its
        // slot. From the top left cell of a 2 x 2 block the right neighbour is pushed last and so
        // written next; the block ends with written at 4.
        const int c = stack_column[stack_top], r = stack_row[stack_top];
        write_cell(c, r, new_code, plane);
        ++written;
        --stack_top;
        visit(c, r - 1);
        visit(c - 1, r);
        visit(c, r + 1);
        visit(c + 1, r);
    }
    return written;
}

// Shows the wall's picture for the right button and the object's for any other value. Returns the
// name asked for, which points into the global definition table, or null outside picture mode, off
// the map or without a file.
const char* show_cell_picture(int column, int row, int which) {
    if (!(editor_mode & MODE_WAD) || !open_file() || !on_map(column, row)) return nullptr;
    const char* name = nullptr;
    if (which == RIGHT) {
        const int code = cell_code(column, row, PLANE_WALL);
        // A cell can hold a code beyond the 512 defined ones, which must not be used as an index.
        if (code >= MAP_DEFINITION_COUNT) return nullptr;
        name = map_definitions[code].name;
    } else {
        const int code = cell_code(column, row, PLANE_OBJECT);
        if (code >= OBJECT_DEFINITION_COUNT) return nullptr;
        name = object_definitions[code].name;
    }
    show_wad_graphic(name);
    gfx::set_context(nullptr);
    return name;
}

// Describes how to ask for an info value of this kind: prompt type, start value, limits and text.
// The start is taken from the cell's present value where the high byte marks it as one of that
// kind, and is 0 otherwise, so an unrelated code is not offered as a number.
InfoPrompt info_prompt(int kind, int value) {
    const int high = (value >> 8) & 0xFF, low = value & 0xFF;
    switch (kind) {
        case LHVGENERIC: return {kind, 2, value & 0xFFFF, 0, 0xFFFF, "Enter Abritrary USER defined LHV"};
        case LHVHEIGHT:
            // Undoes the coding of encode_info_value: 0xB014 has the low byte 20, and (20 + 10) /
            // 2 is 15 feet. The remainder brings 0xF6 round to 0 feet.
            return {kind, 1,   high == 0xB0 ? ((low + 10) % 256) / 2 : 0,
                    0,    127, "Enter GAD Height in feet (0ft - 127ft)"};
        case LHVIHEIGHT:
            // Shares the high byte 0xB0 with the other height but has no offset, so the kind
            // decides the reading: 0xB014 is 10 feet here and 15 there.
            return {kind, 1, high == 0xB0 ? low / 2 : 0, 0, 127, "Enter Item Height in feet (0ft - 127ft)"};
        case LHVMUSIC: return {kind, 1, high == 0xBA ? low : 0, 0, 31, "Enter Level Music # (0 - 31)"};
        case LHVTIMER:
            return {kind, 2,      value & 0xFFFF,
                    0,    0xFFFF, "Enter the HEX value of Time in minutes & seconds (mmss)"};
        case LHVPOINTER:
            return {kind, 2, value & 0xFFFF, 0, 0xFFFF, "Enter x,y location of Hot Spot or Switch (xxyy)"};
        case LHVEXIT1: return {kind, 1, high == 0xE2 ? low : 0, 0, 99, "Enter next level number # (0 - 99)"};
        case LHVEXIT2: return {kind, 1, high == 0xE4 ? low : 0, 0, 99, "Enter next level number # (0 - 99)"};
        // Kinds without a prompt have asks 0; encode_info_value then skips its range check and
        // ignores the entered number.
        default: return {kind, 0, 0, 0, 0, ""};
    }
}

// Makes the word stored in the cell from the number entered. Returns 0 with *out untouched when
// the number lies outside the kind's limits.
int encode_info_value(int kind, int code, int entered, int* out) {
    const InfoPrompt p = info_prompt(kind, 0);
    if (p.asks && (entered < p.min || entered > p.max)) return 0;
    // A kind with no coding of its own stores the plain code.
    int v = code;
    switch (kind) {
        // Adding 0xF6 takes 10 off modulo 256: 15 feet gives 30 + 246 = 276, which leaves 20 and
        // so 0xB014, while 0 feet gives 0xB0F6. The remainder keeps the sum from spilling into the
        // high byte.
        case LHVHEIGHT: v = 0xB000 + ((2 * entered + 0xF6) % 256); break;
        case LHVIHEIGHT: v = 0xB000 + 2 * entered; break;
        case LHVMUSIC: v = 0xBA00 + entered; break;
        case LHVEXIT1: v = 0xE200 + entered; break;
        // Level 12 becomes 0xE40C; the limit of 99 keeps the number within the low byte.
        case LHVEXIT2: v = 0xE400 + entered; break;
        case LHVEXIT3: v = 0xE2FF; break;
        case LHVDARIAN: v = 0xEEEE; break;
        case LHVGENERIC:
        case LHVTIMER:
        // These three store the hex digits as typed: 0130 for a timer is kept as 0x0130, one
        // minute and thirty seconds.
        case LHVPOINTER: v = entered; break;
        default: break;
    }
    *out = v;
    return 1;
}
