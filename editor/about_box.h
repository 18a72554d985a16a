// The about box: the editor's version, its zoom range and setting, and free memory.
#pragma once

struct InputState;

// Makes the box's window (not shown) centred on the screen; called once at start-up. A
// second call replaces it. The window is owned here.
void create_about_box();
// Shows the box over what lies beneath, waits for a key (or a window close request, which
// stays pending as " eXit ") and puts the screen back. Nothing before create_about_box.
void show_about_box(InputState& in);

// The lines the box shows, in order: the texts made now from the view and the system.
struct AboutLine {
    int y;       // in the box's pixels
    int colour;  // ColourTable index
    char text[64];
};
// Fills up to 5 lines; returns how many.
int about_lines(AboutLine* lines);
