// What the tests ask of an edit history beyond what the program does with it.
#pragma once
#include <cstddef>

#include "level/edit_history.h"

// 1 when a step is undone and can be done again.
inline int can_redo(const EditHistory& h) { return h.done < h.step_end.size() ? 1 : 0; }
// Steps held, done and undone.
inline std::size_t step_count(const EditHistory& h) { return h.step_end.size(); }
