/*
 * Ties the kit's event queue and mouse to one object's lifetime and polls them.
 */
#include "shell/input_state.h"

InputState* input = nullptr;

InputState::InputState() {
    gfx::event_init();
    gfx::mouse_init();
    gfx::show_cursor();
}

InputState::~InputState() {
    gfx::mouse_uninit();
    gfx::event_uninit();
}

void InputState::poll() {
    gfx::next_event(&event, gfx::EV_ANY | gfx::EV_NOWAIT);
    passes = gfx::last_poll_passes();
    close_requested_ = gfx::take_quit_request();
    // Replaces a command that was still pending.
    if (close_requested_) command_ = COMMAND_EXIT;
}
