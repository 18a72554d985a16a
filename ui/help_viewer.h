// The modal help viewer: a text window with a scroll bar of two arrow buttons and a close
// square in the title bar, scrolled by line, page and half page, and sideways.
#pragma once
#include <memory>

#include "gfx/context.h"
#include "gfx/font.h"
#include "ui/button.h"
#include "ui/push_button.h"

struct InputState;

constexpr int HELP_LINE_SIZE = 128;  // longer lines are shown cut to 127 characters

// Moves *position just past the next `character` and returns 1; 0 with *position unchanged
// when the text ends first.
int skip_past(const char** position, char character);
// Copies the characters up to `separator` into out (cut to out_size - 1) and returns 1 with
// *position just past the separator; at the end of the text copies the rest and returns 0
// with *position unchanged.
int take_field(const char** position, char separator, char* out, int out_size);

// Viewer actions.
enum HelpAction {
    HELP_NONE = 0,
    HELP_LINE_UP,
    HELP_LINE_DOWN,
    HELP_CLOSE,
    HELP_PAGE_UP,
    HELP_PAGE_DOWN,
    HELP_HALF_UP,
    HELP_HALF_DOWN,
    HELP_LEFT,
    HELP_RIGHT,
    HELP_LEFT_10,
    HELP_RIGHT_10,
};

class HelpViewer {
public:
    // Lays the viewer out for rows x columns characters in the middle of the screen; the
    // text (ending at a zero byte) stays the caller's. Draws nothing.
    HelpViewer(int rows, int columns, const char* title, const char* text, gfx::Context* parent);
    // Hides the viewer (the screen beneath comes back) and deletes its windows and buttons.
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // Shows the viewer and runs it until it is closed; it stays on screen until deleted.
    void run(InputState& in);
    void show();
    void draw_page(int skip, int left);
    // Non-zero when the event just polled concerns the viewer.
    int hit(InputState& in);
    // The HelpAction of the event hit() took.
    int action(InputState& in);

    gfx::TextOptions text_options;
    // text_window, scroll_window and title_button are children of main_window's context,
    // the arrows of scroll_window's and the close square of title_button's.
    std::unique_ptr<Window> text_window;
    std::unique_ptr<Window> main_window;
    std::unique_ptr<Window> scroll_window;
    std::unique_ptr<Button> title_button;
    std::unique_ptr<PushButton> up_button;
    std::unique_ptr<PushButton> down_button;
    std::unique_ptr<PushButton> close_button;
    int last_hit = 0;
    int centre_x, centre_y;
    int width;
    int half_width;
    int visible_lines;
    int title_width, title_height;
    gfx::Context* text_context = nullptr;
    gfx::Context* main_context = nullptr;
    gfx::Context* scroll_context = nullptr;
    gfx::Context* title_context = nullptr;
    int text_colour, interior_colour, back_colour;
    const char* text;
    const char* cursor;
};
