// All mouse and keyboard input, polled from the kit's event queue, and the pending command.
#pragma once
#include <cstdint>

#include "shell/commands.h"
#include "gfx/event.h"


struct InputState {
    gfx::Event event;      // flags 0 when the last poll found nothing
    int32_t command_ = 0;  // pending menu command, 0 = none
    int passes = 1;        // main-loop passes the last poll stands for (gfx::last_poll_passes)
    bool close_requested_ = false;

    // Starts the buffered event queue and the mouse (limits = screen) and shows the cursor.
    InputState();
    // Shuts the kit's mouse handling down.
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    // Takes the next event without waiting. A window close request becomes COMMAND_EXIT.
    void poll();
    // True when the last poll took a window close request: a modal piece then closes as
    // its Cancel or Escape would, and the editor goes on to the exit command.
    bool close_requested() const { return close_requested_; }
    int kind() const { return event.flags; }
    void position(int* x, int* y) const {
        *x = event.x;
        *y = event.y;
    }
    void buttons(int* b) const { *b = event.buttons; }
    void key(int* k) const { *k = event.key; }
    int shift_state() const { return event.shift_state; }
    int command() const { return command_; }
    void set_command(int n) { command_ = n; }
};

// The one input state, owned by the entry point; null before it exists.
extern InputState* input;
