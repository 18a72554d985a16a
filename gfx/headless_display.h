// The display without a window: input from an event script (PLANDEX_EVENTS), output as
// screen shots. For the kit's display choice; editor code uses gfx/mode.h.
#pragma once
#include "gfx/display.h"

namespace gfx {

// Owned by the kit, never null.
const DisplayOps& headless_display();

}  // namespace gfx
