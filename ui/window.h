// The window every panel of the editor is made of: a rectangle of a parent context with
// an optional bevelled frame, a one-pixel outline and an optional save-under copy.
#pragma once
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"

struct InputState;

// ColourTable[index], or 0 for an index outside 0..255.
int table_colour(int index);

// Text options with the main font at magnification 1, the colours of the two ColourTable
// indexes and the given alignments: the captions, dialogs and panels all write this way.
gfx::TextOptions main_font_options(int text_index, int back_index, int x_align, int y_align);

// Fills the five kit colours of a frame from a bevel style (0 flat, 1 raised, 2 sunken;
// any other value draws flat). inside and bevel are kit colours already.
gfx::FrameColours bevel_colours(int style, int inside, int bevel);

// Bevel styles of a window frame or a caption frame.
constexpr int BEVEL_FLAT = 0, BEVEL_RAISED = 1, BEVEL_SUNKEN = 2;

// The look of a window: frame, colours (ColourTable indexes) and border, as one record,
// so a window is made from a named style instead of a row of numbers. A style names only
// what differs from the defaults: a 1-pixel flat unframed frame, black text and outline,
// bevel colour 24, grey (17) inside and behind, nothing saved beneath, no border.
struct WindowStyle {
    int frame_width = 1;
    int outline_colour = 0;
    int bevel_colour = 24;
    int bevel_style = BEVEL_FLAT;
    int framed = 0;
    int save_under = 0;
    int text_colour = 0;
    int interior_colour = 17;
    int back_colour = 17;
    int border_x = 0;
    int border_y = 0;
};

// Inclusive corners of a window in its parent's pixels.
struct WindowRect {
    int x1, y1, x2, y2;
};

class Window {
public:
    // The window `style` over `rect` of parent (null = the screen). Draws nothing.
    Window(const WindowStyle& style, WindowRect rect, gfx::Context* parent);
    // Frees the save-under copy and the sub-context; redraws nothing (call hide() first
    // when the screen beneath is to come back).
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int show();   // saves what lies beneath (save_under), draws the frame; returns 1
    int hide();   // clears to back_colour, then puts the saved pixels back; returns 1
    int clear();  // fills the whole window with back_colour; returns 1
    void draw_frame();
    void select_full();   // clip box = the whole window
    void select_inner();  // clip box = the window less border_x / border_y on each side
    // 1 when the mouse position of the input lies in the window, edges included.
    int contains(const InputState& in);
    // The window's own sub-context (owned by the window).
    gfx::Context* get_context() { return context; }
    void get_screen_rect(int* sx1, int* sx2, int* sy1, int* sy2);

    int framed;
    int save_under;
    int text_colour;
    int interior_colour;
    int back_colour;
    int x1, y1, x2, y2;
    int width, height;
    int border_x, border_y;
    int screen_x1, screen_x2, screen_y1, screen_y2;
    int clip_x1, clip_x2, clip_y1, clip_y2;
    gfx::FrameColours frame_colours;
    int centre_x, centre_y;
    gfx::Context* under = nullptr;
    gfx::Context* context = nullptr;
    int frame_width;
    int outline_colour;
    int bevel_colour;
    int bevel_style;

private:
    void update_screen_rect();
};

// Selects a window's context and hides the pointer for as long as it lives; the screen is
// selected again and the pointer shown at its end.
class WindowDrawing {
public:
    explicit WindowDrawing(Window& w);
    ~WindowDrawing();
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;
};
