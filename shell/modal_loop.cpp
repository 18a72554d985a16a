/*
 * Blocks its caller, alternating poll and step.
 */
#include "shell/modal_loop.h"

// Polling first keeps the caller's last event from `take`.
void run_modal(InputState& in, const std::function<ModalStep(InputState&)>& take) {
    do in.poll();
    while (take(in) == ModalStep::Continue);
}
