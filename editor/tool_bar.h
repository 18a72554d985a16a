// The tool bar: the map editor's tool, the edit plane and what the picture box shows; its
// buttons, the quit path, and walking from level to level.
#pragma once
#include <vector>

#include "shell/key_binding.h"
#include "gfx/context.h"
#include "editor/tool_buttons.h"
#include "mapview/edit_mode.h"

struct InputState;

// Where the bar's controls lie, in the bar's own pixels, for a bar from screen y1 to y2 of
// width `width` and a character height ch.
struct ToolBarLayout {
    int centre_x;
    int edit_y, select_y, fill_y, zoom_y, goto_y, quit_y, wad_y, stat_y;
    int plane_x1, plane_y1, plane_x2, plane_y2;
};
ToolBarLayout tool_bar_layout(int width, int y1, int y2, int ch);

// Creates and shows the bar over (x1, y1)-(x2, y2) of parent (null = the screen), its eight
// buttons and the plane selector; editor_mode 0x41, current_tool TOOL_ZOOM. A second call
// replaces the bar. The bar and its controls are owned here.
void build_tool_bar(int x1, int x2, int y1, int y2, gfx::Context* parent);
// Deletes the bar and its controls (redraws nothing).
void destroy_tool_bar();

// Each main-loop pass: the arrow cursor over the bar, the statistics refresh, and whether
// a control was pressed or " eXit " or a Tool menu command is pending.
int bar_wants_event(InputState& in);
// Carries out what bar_wants_event found: one action a call.
void handle_bar_event(InputState& in);

// The buttons' numbers and enabled flags: editor/tool_buttons.h.

// Draws the four tool buttons (the chosen one pressed) and sets the Tool menu's checks.
void show_tool(int tool);
// The next plane after `plane` (Map, Obj, LHV, Map): the selector's label and editor_mode.
void cycle_plane(int plane);
// The hot keys of the buttons and the plane selector.
std::vector<ListedKey> tool_bar_key_codes();
// The selector's label ("Map", "Obj", "LHV"; "" before the bar is built).
const char* plane_label();

// The next (PgUp) or previous (PgDn) level that can be entered, wrapping round at 99 and
// 0, made current and drawn. When no level can be entered the walk ends with one beep
// and the current level stays; returns 0 then, 1 when a level was entered.
int next_level();
int previous_level();
