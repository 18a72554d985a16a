// A window with a centred caption in a second bevelled frame, two hot keys and the mouse
// events that count as a click.
#pragma once
#include "gfx/font.h"
#include "ui/window.h"

constexpr int BUTTON_LABEL_SIZE = 128;

// What a button adds to its window: the caption's look, its label, hot keys and the
// mouse event bits that count as a click.
struct ButtonCaption {
    const char* label = "";
    int caption_style = BEVEL_RAISED;
    int hot_key_1 = 0, hot_key_2 = 0;
    int button_mask = 2;  // left press
    int highlighted = 0;
};

class Button : public Window {
public:
    // The window `style` over `rect` of parent with the caption. Draws nothing.
    Button(const WindowStyle& style, WindowRect rect, gfx::Context* parent, const ButtonCaption& caption);
    // The label is copied (at most 127 characters). Draws nothing.
    Button(int frame_width, int outline_colour, int bevel_colour, int bevel_style, int framed,
           int save_under, int text_colour, int interior_colour, int back_colour, int highlighted,
           int x1, int y1, int x2, int y2, int border_x, int border_y, gfx::Context* parent,
           int caption_style, const char* label, int hot_key_1, int hot_key_2, int button_mask);
    ~Button() override = default;

    int show();  // the window, then the caption; returns 1
    void draw_caption();
    // Each setter stores and redraws the caption.
    void set_label(const char* text);
    void set_caption_style(int style);
    void set_enabled(int flag);
    // 0 nothing, 1 a click of button_mask inside, 2 a hot key; kept in `press`.
    int check(const InputState& in);
    // After check(): 1 when the press counts (a click released inside, or a hot key).
    // Polls `in` until a button is released after a click. Resets `press`.
    int wait_release(InputState& in);
    // Stores the keys and the mask; redraws nothing.
    virtual void set_hot_keys(int key_1, int key_2, int mask);

    char label[BUTTON_LABEL_SIZE];
    int caption_style;
    gfx::FrameColours caption_frame_colours;
    gfx::TextOptions text_options;
    int highlighted;
    int enabled = 1;
    int press = 0;
    int hot_key_1, hot_key_2;
    int button_mask;
};
