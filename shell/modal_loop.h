// The nested input loop of every modal piece: a selection drag, a paste, the first-person
// view, a dialog, a menu, a held button, the help viewer. The loop takes the events; the
// piece says only what it does with each and when it is done.
#pragma once
#include <functional>

#include "shell/input_state.h"

// What a modal piece makes of one event.
enum class ModalStep { Continue, Done };

// Polls `in` and hands every poll (an empty one too, kind 0) to `take`, until `take`
// returns Done. A window close request is an event like any other: each piece ends on it
// as its own way out does (in.close_requested()).
void run_modal(InputState& in, const std::function<ModalStep(InputState&)>& take);
