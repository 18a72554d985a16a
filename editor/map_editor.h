// The map editor: mouse and keys over the map turned into changes of the current level and
// of the view, the level shortcuts, and the level and display menu commands.
#pragma once
#include <vector>

#include "shell/key_binding.h"

struct InputState;

// Each main-loop pass: 1 when the editor takes the event (the pointer over the map, a
// shortcut key, or one of its menu commands; with no file open only " file Open ").
// Over the map it also chooses the tool's cursor.
int wants_event(InputState& in);
// Carries the event out.
void handle_event(InputState& in);

// The keys the editor takes anywhere, and those that need the pointer over the map.
void handle_key(int key);
void handle_map_key(int key);
// 1 when key is one of the shortcuts taken with the pointer outside the map.
int is_shortcut_key(int key);
// The keys of the editor's tables beside its commands' (shell/command_table.h): those
// that act anywhere, and those that act with the pointer over the map only.
std::vector<ListedKey> anywhere_key_codes();
std::vector<ListedKey> over_map_key_codes();

// The code the pick window holds for a mouse button (EV_RIGHT_DOWN right, anything else
// left): 1 and *code, or 0 when the button has no code (or there is no pick window).
int button_code(int button, int* code);

// Fills the 4-connected area of old_code around (column, row) on the edit plane with
// new_code, cell by cell through the cell writer. Returns the number of cells written
// (each at most once, so filling with the code already there ends).
int flood_fill(int column, int row, int new_code, int old_code);

// With WAD mode on, shows the game picture of the cell's wall (which = EV_RIGHT_DOWN) or
// object (any other) and returns the definition name shown; null (nothing shown) with WAD
// mode off, no file open or a position off the map.
const char* show_cell_picture(int column, int row, int which);

// The cursor the editor chooses over the map: for a tool, the shift state of the event,
// whether WAD mode is on and the edit plane. 0 means the cursor stays as it is.
int map_cursor(int tool, int shift_state, int wad_mode, int plane);

// The typed value of an info cell: what the prompt for an info definition's kind starts
// from when the cell holds `value`.
struct InfoPrompt {
    int kind;      // the definition's kind (LHVHEIGHT ...)
    int asks;      // 0 no prompt, 1 a decimal range, 2 four hexadecimal digits
    int start;     // the prompt's starting value
    int min, max;  // the range a decimal prompt accepts
    const char* prompt;
};
// The prompt for `kind` on a cell holding `value`; asks 0 for kinds without one.
InfoPrompt info_prompt(int kind, int value);
// The value written for kind when the prompt gave `entered` (ignored by kinds without a
// prompt; `code` is the picked code, written itself by kinds without an encoding).
// Returns 0, leaving *out alone, when entered lies outside what the prompt accepts.
int encode_info_value(int kind, int code, int entered, int* out);
