// Reading the toolkit's pieces off the program's screen shots: the colour table as the
// program allocates it, text in its font, and the dialogs' geometry.
#pragma once
#include <memory>
#include <string>

#include "gfx/font.h"
#include "harness.h"

namespace e2e {

// ColourTable as load_palette fills it in the workspace: from its "palette.def", else the
// fixed colours (the kit hands out slots in order of first use after the mode is set).
struct Colours {
    int table[256] = {};
    int operator[](int index) const { return table[index]; }
};
Colours colour_table(const Workspace& ws);

// A font file of the workspace; null when it cannot be read.
std::unique_ptr<gfx::Font> workspace_font(const Workspace& ws, const std::string& name);

// Whether the text stands in the shot with its top-left at (x, y), in fg on bg.
bool text_at(const Image& img, const gfx::Font& f, int x, int y, const std::string& s, int fg, int bg);
// The same for text centred on (cx, cy), as the kit centres it.
bool text_centred(const Image& img, const gfx::Font& f, int cx, int cy, const std::string& s, int fg, int bg);
// The pixels of a rectangle are equal in both shots (both must be of the same size).
bool same_area(const Image& a, const Image& b, int x1, int y1, int x2, int y2);
// Every pixel outside the rectangle is equal in both shots.
bool same_outside(const Image& a, const Image& b, int x1, int y1, int x2, int y2);

// A dialog box as the dialogs lay it out on a sw x sh screen with a cw x ch font.
struct Box {
    int x1, y1, x2, y2;
    int width;     // the dialog's width (x2 - x1 may be one less when it is odd)
    int centre_x;  // in the box's own coordinates
    int rows;
};
Box dialog_box(const std::string& title, const std::string& message, bool field, int sw, int sh, int cw,
               int ch);

}  // namespace e2e
