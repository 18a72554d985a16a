// The editor's tool and edit plane: chosen on the tool bar, read by the map drawing, the
// pick window and the map editor.
#pragma once

constexpr int TOOL_EDIT = 1, TOOL_SELECT = 2, TOOL_ZOOM = 3, TOOL_FILL = 4;

// Bits of editor_mode: the edit plane in the low four bits (1 wall, 2 object, 3 info).
constexpr int MODE_PLANE_MASK = 0x0F, MODE_QUIT = 0x10, MODE_WAD = 0x20, MODE_STATS = 0x40;
constexpr int PLANE_WALL = 1, PLANE_OBJECT = 2, PLANE_INFO = 3;

extern int current_tool;  // TOOL_ZOOM at start
extern int editor_mode;   // 0x41 at start: wall plane, statistics mode

// The edit plane, 1..3.
inline int edit_plane() { return editor_mode & MODE_PLANE_MASK; }
