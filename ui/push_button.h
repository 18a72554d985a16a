// A button given by its centre and a label with "^" before the hot-key letter; its Button
// is sized and made on the first draw, and a press is animated.
#pragma once
#include <memory>

#include "gfx/context.h"

class Button;
struct InputState;

constexpr int PUSH_LABEL_SIZE = 80;
constexpr int PUSH_LABEL_MAX = 59;

class PushButton {
public:
    // Stores only; the label is cut to 59 characters.
    PushButton(int centre_x, int centre_y, const char* label, gfx::Context* parent, int hot_key_1,
               int hot_key_2, int button_mask);
    // Deletes the Button; redraws nothing.
    ~PushButton();
    PushButton(const PushButton&) = delete;
    PushButton& operator=(const PushButton&) = delete;

    // style 1 raised, 2 sunken; makes and shows the Button on the first call.
    void draw(int style);
    // 0, 1 (mouse) or 2 (hot key); 0 while disabled or not yet drawn.
    int check(const InputState& in);
    // After a non-zero check(): animates the press and returns 1 when it counts (a hot key,
    // or a click released inside). Polls `in` while the mouse button is held.
    int click(InputState& in);
    void set_enabled(int flag);
    int is_enabled() const { return enabled; }

    char label[PUSH_LABEL_SIZE];
    int created = 0;
    int frame_width = 0, outline_colour = 0, bevel_colour = 0, bevel_style = 0;
    int press = 0;
    int x1, y1, x2 = 0, y2 = 0;
    int width = 0, height = 0;
    std::unique_ptr<Button> button;  // null until the first draw
    gfx::Context* parent;
    int hot_key_1, hot_key_2, button_mask;
    int enabled = 1;
};
