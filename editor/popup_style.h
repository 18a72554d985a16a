// The look of the editor's pop-up boxes over the main screen (the about box, the clipboard
// window): a raised 2-pixel frame, grey inside, a 6-pixel border, the screen beneath kept.
#pragma once
#include "ui/window.h"

inline constexpr WindowStyle POPUP_STYLE{.frame_width = 2,
                                         .bevel_style = BEVEL_RAISED,
                                         .framed = 1,
                                         .save_under = 1,
                                         .interior_colour = 17,
                                         .back_colour = 155,
                                         .border_x = 6,
                                         .border_y = 6};
