// The pick window at the side of the main screen: the list of the codes of the plane the
// tool bar selects, drawn with their figures and descriptions, from which the two mouse
// buttons take the codes they paint with, and below it the panel of both selections.
#pragma once
#include <string>
#include <vector>

#include "shell/key_binding.h"
#include <memory>

#include "pick/pick_file.h"
#include "pick/pick_lists.h"
#include "ui/window.h"

struct InputState;

// Selection colours and the colour of a picked full-list line (ColourTable indexes).
constexpr int PICK_RIGHT_COLOUR = 48, PICK_LEFT_COLOUR = 69, PICK_PICKED_COLOUR = 155;
constexpr int PICK_TEXT_CELLS = 21;
constexpr int PICK_MAX_TEXT_OFFSET = 20;
constexpr int PICK_TYPED_LENGTH = 24;     // letters a find as you type keeps
constexpr int PICK_FIND_KEY = '/';        // over the list: the find as you type begins
constexpr int PICK_COUNT_REFRESH = 4000;  // passes between two refreshes of the counts

// The one pick window's state, owned by this module.
struct PickWindow {
    PickLists lists;
    int current_plane = 1;      // 1..3, follows the tool bar
    int showing_pick_list = 0;  // 0 the full list is shown
    int show_counts = 0;
    int text_offset = 0;
    int refresh_counter = 0;
    char pick_file_name[PICK_FILE_NAME_LENGTH + 1] = "pick.pic";
    int rows = 0;   // R: the list shows rows + 1 lines
    int width = 0;  // of both panels
    std::unique_ptr<Window> list_panel, selection_panel;
    // 1 from "/" over the list until Escape, Enter or the pointer leaving it: what is
    // typed meanwhile finds a line by its description.
    int typing = 0;
    std::string typed;
    // 1 while the panel under the list shows the find and a whole description instead of
    // the two selections (while a find is typed, or while the button that chose a line
    // whose description the list cuts is held).
    int note_shown = 0;
};
extern PickWindow pick_window;

// Creates both panels over (x1, y1)-(x2, y2) of parent (null = the screen), sets the six
// views up and draws the empty selection panel. Returns 0, with no window kept, when a
// panel cannot be shown.
int create_pick_window(int x1, int y1, int x2, int y2, gfx::Context* parent);
// Frees the panels (their pixels stay); the state returns to its start.
void destroy_pick_window();

// Builds the full lists from the definition tables and draws the list and selections.
void build_pick_lists();

// Once per main-loop pass. Returns 1 when the mouse is over the list (pass the input to
// pick_event then); otherwise handles the keys, pick file commands, count refresh and
// plane change that do not need the mouse there, and returns 0.
int pick_poll(InputState& in);
// The keys of the window's tables: those that act with the pointer anywhere, and those
// that act over the list only.
std::vector<ListedKey> pick_anywhere_key_codes();
std::vector<ListedKey> pick_list_key_codes();
// Keys and button presses over the list.
void pick_event(InputState& in);

// 1 when the event is a key the list's find as you type takes: once "/" began it, with the
// pointer over the list, a printable character, Backspace, Escape or Enter, without Ctrl
// or Alt. The keys of the other contexts leave such a key to it; before "/" every key
// keeps its designed meaning.
int pick_takes_key(const InputState& in);
// The find as you type, as pick_event does it: "/" begins it (the panel under the list
// shows "Find: "); a character is added to the text and the next line (from the left
// button's, round to the first) whose description holds it, whatever the case, becomes
// the left button's selection and is scrolled to, the panel showing the text and the
// line's whole description; a character no line then matches beeps and is not added.
// Backspace takes the last character back; Escape or Enter ends it (the choice stays).
// Returns the position found, -1 for none.
int pick_type_key(int key);

// The code at a button's position (0x08 right, anything else left) in the current plane's
// shown list: 1 and *code, or 0 when no element lies there.
int pick_button_code(int button, int* code);
// Makes code the button's selection in the shown list; beeps once and takes the first
// position when the list does not hold it.
void pick_set_code(int button, int code);

// The view of the current plane's shown list.
PickView& current_pick_view();
// After a pick file was read or written: the pick list is shown (switching to it when the
// full list is), redrawn.
void show_pick_list_now();

// The menu commands, carried out by the pick window's polling. Both ask for the name
// first ("pick.pic" at start, the last name entered after); a cancelled prompt does
// nothing. A file that cannot be opened or written shows "Error opening file!"; a file
// that cannot be used shows an error box naming it and the fault; in both cases the pick
// lists stay as they were and an old file stays whole.
int ask_pick_file_name();  // 0 when cancelled
void save_pick_file();
void load_pick_file();
