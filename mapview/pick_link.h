// What the map view layer asks of the pick window, which is built on top of it: the main
// screen creates it, the map editor paints with its codes and picks codes up into it. The
// entry point connects the pick window here before the screen is built; while nothing is
// connected there is no pick window and no button has a code.
#pragma once
#include "gfx/context.h"

struct PickLink {
    // Creates the pick window over (x1, y1)-(x2, y2) of parent; 1 when it is shown.
    int (*create)(int x1, int y1, int x2, int y2, gfx::Context* parent) = nullptr;
    // The code of a mouse button's selection (0x08 right, anything else left) in the
    // current plane's shown list: 1 and *code, or 0 when that position holds no element.
    int (*button_code)(int button, int* code) = nullptr;
    // Makes code the button's selection in the shown list (one beep when it is not there).
    void (*set_code)(int button, int code) = nullptr;
};

extern PickLink pick_link;
