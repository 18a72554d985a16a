// The Select tool and what acts on its selection: the frame over the map, Copy and Paste
// of regions, and fill, outline, clear, flip, turn and replace within the selection. Each
// change of the level is one undo step.
#pragma once
#include <vector>

#include "shell/key_binding.h"

#include "level/region.h"

struct InputState;

// Each main-loop pass, before the map editor's own test: the " Clipboard " command, the
// entries Copy, Paste and Clipboard enabled as they can be used, the frame put back over
// the map after a redraw, and the selection dropped while no file is open.
void selection_pass(InputState& in);

// Around the map editor's handling of an event: the frame comes off the map (its pixels
// exactly as they were) so that nothing is drawn over it, and goes back on.
void hide_selection_frame();
void show_selection_frame();

// A left press of the Select tool on map cell (column, row): follows the pointer until the
// button is let go; the rectangle from the press cell to the release cell is selected. A
// click without a drag, or Escape meanwhile, clears the selection.
void select_press(InputState& in, int column, int row);

// A key pressed with the pointer over the map; 1 when it was one of the selection's keys.
int selection_key(int key, int shift_state);
// The keys of the selection's tables: over the map, while a selection is dragged out and
// while a region to paste follows the pointer.
std::vector<ListedKey> selection_key_codes();
std::vector<ListedKey> dragging_key_codes();
std::vector<ListedKey> paste_key_codes();

// " Copy ": the selection's three planes into the region clipboard and, as text, onto the
// desktop clipboard. Nothing (a beep) without a selection.
void copy_selection();
// " Paste ": the region follows the pointer over the map until a left click writes it
// there, or Escape, a right click or a click off the map cancels.
void paste_region();

// The selection: 1 and *rect while one exists.
int selection(CellRect* rect);
void set_selection(const CellRect& rect);
void clear_selection();

// The changes within the selection (replace: the whole level without one), on the edit
// plane with the pick window's codes; each returns what the level change returned (cells
// changed, -1 no level, -2 a turn that does not fit, with its box), 0 and a beep when
// there is nothing to act on.
int fill_selection(bool outline_only);
int clear_selected();
// Delete over the map: the selection, or without one the cell (column, row), cleared on
// the edit plane (objects and info values to 0, walls to the right button's code; a beep
// and nothing without that code); one undo step.
int erase_cells(int column, int row);
// The same for the cell under the pointer of the input.
int erase_under_pointer();
int flip_selection(bool left_right);
int turn_selection();
int replace_codes();
// Writes `region` at (column, row) as one undo step and redraws; what paste_region_into gave.
int paste_region_at(const Region& region, int column, int row);
