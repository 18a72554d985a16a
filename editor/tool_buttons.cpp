/*
 * Keeps the bar's buttons and, separately, an enabled flag for each number. Flags outlive the
 * buttons: one set while no button exists is applied when set_bar_button stores it. Numbers run
 * from 1, so each index is the number less one.
 */
#include "editor/tool_buttons.h"

#include "ui/push_button.h"

namespace {

// Indexed by button number - 1 (BAR_EDIT .. BAR_STAT).
std::unique_ptr<PushButton> buttons[BAR_BUTTON_COUNT];
int enabled[BAR_BUTTON_COUNT] = {1, 1, 1, 1, 1, 1, 1, 1};
int all_enabled = 1;

bool is_button(int number) { return number >= 1 && number <= BAR_BUTTON_COUNT; }

}  // namespace

PushButton* bar_button(int number) { return is_button(number) ? buttons[number - 1].get() : nullptr; }

void set_bar_button(int number, std::unique_ptr<PushButton> button) {
    if (!is_button(number)) return;
    buttons[number - 1] = std::move(button);
    if (buttons[number - 1]) buttons[number - 1]->set_enabled(enabled[number - 1]);
}

void destroy_bar_buttons() {
    for (auto& b : buttons) b.reset();
}

void set_button_enabled(int number, int flag) {
    for (int n = 1; n <= BAR_BUTTON_COUNT; ++n) {
        if (number != n && number != BAR_ALL) continue;
        // Reduced to 0 or 1 because the loop below joins the flags with a bitwise AND, where 1 & 2
        // would give 0.
        enabled[n - 1] = flag ? 1 : 0;
        if (buttons[n - 1]) buttons[n - 1]->set_enabled(enabled[n - 1]);
    }
    all_enabled = 1;
    for (int e : enabled) all_enabled &= e;
}

int button_enabled(int number) {
    if (number == BAR_ALL) return all_enabled;
    return is_button(number) ? enabled[number - 1] : 0;
}
