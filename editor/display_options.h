// The Pref menu's display checks as the map drawing's options: the editor is what turns
// the check states (through the open file's view links) into a value the drawing takes.
#pragma once
#include "mapview/draw_options.h"

// What " display Map ", " display Floor ", " display Object's " and " display Lhv's " say
// now: read through the open file's view links while one is open, else from the menu; and
// " display linKs ", from the menu.
MapDrawOptions display_options();

// Gives the map view display_options(); every change of a display check ends with it.
void take_display_options();

// 'M', 'F', 'O', 'L' toggle a display check, 'A' turns all four on, 'K' toggles
// " display linKs " (and plandex.conf keeps it); then the map view takes the options and
// is redrawn. Other letters change nothing but redraw.
void toggle_display(int letter);
