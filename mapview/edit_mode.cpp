/*
 * Defines the editor state shared through the header: zoom tool, wall plane.
 */
#include "mapview/edit_mode.h"

int current_tool = TOOL_ZOOM;
int editor_mode = 0x41;
