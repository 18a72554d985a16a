// The list under a name prompt: the files the typed name may become (ui/file_choices.h),
// one of them chosen with Up and Down, taken with Enter; Tab completes the name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gfx/context.h"
#include "ui/file_choices.h"
#include "ui/window.h"

constexpr int NAME_LIST_LINES = 8;

struct NameList {
    FileChoices choices;
    std::vector<std::string> names;  // for the text typed last
    int chosen = -1;                 // the line taken by Enter; -1 none
    int top = 0;                     // the first name shown
    std::unique_ptr<Window> window;  // saves what lies beneath; hidden when the list goes
};

// Shows the list for `typed` just below screen row `below` (above `above` when there is
// no room), `width` pixels wide and centred on centre_x, over `parent`; nothing is
// chosen. Shown again for each change of the text.
void show_name_list(NameList& list, const std::string& typed, int centre_x, int width, int above, int below,
                    gfx::Context* parent);
// Moves the chosen line by `delta` (Up -1, Down +1) and redraws.
void move_name_choice(NameList& list, int delta);
// Tab: typed completed as far as the names agree.
std::string complete_name(const NameList& list, const std::string& typed);
// Hides the list, putting back the screen beneath.
void hide_name_list(NameList& list);
