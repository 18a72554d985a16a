/*
 * Wraps a Button that is sized from its label and made on the first draw, and animates its
 * presses. A caller draws it, asks check() about each event, and calls click() after a non-zero
 * answer. check() leaves the kind of press in `press`, and click() goes by that to decide whether
 * to follow the mouse or just show a short push.
 */
#include "ui/push_button.h"

#include <cstring>

#include "shell/input_state.h"
#include "shell/modal_loop.h"
#include "shell/screen_globals.h"
#include "gfx/event.h"
#include "gfx/system.h"
#include "ui/button.h"
#include "ui/text_buffer.h"

namespace {

// Every push button: a raised 3-pixel frame in a white outline, grey inside.
constexpr WindowStyle PUSH_BUTTON_STYLE{.frame_width = 3,
                                        .outline_colour = 1,
                                        .bevel_style = BEVEL_RAISED,
                                        .framed = 1,
                                        .border_x = 1,
                                        .border_y = 1};

}  // namespace

PushButton::PushButton(int centre_x, int centre_y, const char* label_, gfx::Context* parent_, int hot_key_1_,
                       int hot_key_2_, int button_mask_)
    : x1(centre_x),
      y1(centre_y),
      parent(parent_),
      hot_key_1(hot_key_1_),
      hot_key_2(hot_key_2_),
      button_mask(button_mask_) {
    // The cut at 59 characters lets the label fit the 60-byte caption buffer in draw().
    copy_text(label, PUSH_LABEL_MAX + 1, label_);
}

PushButton::~PushButton() = default;

void PushButton::draw(int style) {
    if (!created) {
        // The hot-key letter is not marked on screen: the caption drops the caret.
        char caption[PUSH_LABEL_MAX + 1];
        copy_text(caption, sizeof caption, label);
        // Moving strlen(caret) bytes takes the terminator along: for "^Save" it is five, the four
        // letters and the end. Only the first caret is dropped.
        if (char* caret = std::strchr(caption, '^')) std::memmove(caret, caret + 1, std::strlen(caret));
        frame_width = PUSH_BUTTON_STYLE.frame_width;
        outline_colour = PUSH_BUTTON_STYLE.outline_colour;
        bevel_colour = PUSH_BUTTON_STYLE.bevel_colour;
        bevel_style = PUSH_BUTTON_STYLE.bevel_style;
        const int cx = x1, cy = y1;
        // The caret is counted in the width: "^Save" with char_width 8 gives (40 + 6) / 2 = 23, so
        // the button is 46 wide.
        const int half_width = (static_cast<int>(std::strlen(label)) * char_width + 6) / 2;
        const int half_height = (char_height + 12) / 2;
        x1 = cx - half_width;
        x2 = cx + half_width;
        y1 = cy - half_height;
        y2 = cy + half_height;
        width = x2 - x1;
        height = y2 - y1;
        button = std::make_unique<Button>(PUSH_BUTTON_STYLE, WindowRect{x1, y1, x2, y2}, parent,
                                          ButtonCaption{.label = caption,
                                                        .caption_style = BEVEL_RAISED,
                                                        .hot_key_1 = hot_key_1,
                                                        .hot_key_2 = hot_key_2,
                                                        .button_mask = button_mask});
        // Keeps the block from running twice; a second pass would take the corner in x1 and y1 for
        // the centre.
        created = 1;
        button->show();
    }
    button->set_caption_style(style);
}

int PushButton::check(const InputState& in) {
    // Before the first draw there is no Button, so the hot keys don't answer either.
    press = enabled && button ? button->check(in) : 0;
    return press;
}

int PushButton::click(InputState& in) {
    draw(2);
    int inside = 1;
    int result = 0;
    if (press == 1) {
        // Drawn pressed while the pointer is over it, raised while it is away.
        const auto follow = [&] {
            // Redraws only when the pointer crosses the edge, not at each poll.
            const int over = button->contains(in);
            if (!over && inside) {
                draw(1);
                inside = 0;
            } else if (over && !inside) {
                draw(2);
                inside = 1;
            }
        };
        // The pointer may already have left the button, so the look is set right before the first
        // poll.
        follow();
        run_modal(in, [&](InputState& in) {
            if (in.kind() & (gfx::EV_LEFT_UP | gfx::EV_RIGHT_UP | gfx::EV_MIDDLE_UP)) {
                // Where the button is let go decides alone; leaving and coming back still counts.
                result = button->contains(in);
                return ModalStep::Done;
            }
            if (in.close_requested()) return ModalStep::Done;  // as a release away from the button
            follow();
            return ModalStep::Continue;
        });
    } else {
        // A hot key has no release to wait for, so the pressed look is held briefly to be seen.
        gfx::wait_ms(100);
    }
    if (press == 2) result = 1;
    draw(1);
    return result;
}

void PushButton::set_enabled(int flag) {
    // Kept here as well because the Button may not exist yet; check() goes by this copy.
    enabled = flag;
    if (button) button->set_enabled(flag);
}
