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
    // The window `style` over `rect` of parent with the caption; the label is copied (at
    // most 127 characters). Draws nothing.
    Button(const WindowStyle& style, WindowRect rect, gfx::Context* parent, const ButtonCaption& caption);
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
