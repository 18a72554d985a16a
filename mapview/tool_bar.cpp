/*
 * Defines the shared tool and mode variables with their start values.
 */
#include "mapview/tool_bar.h"

int current_tool = TOOL_ZOOM;
int editor_mode = 0x41;
