// The tool bar's eight push buttons by number, and whether each takes clicks and keys. They
// stand apart from the bar, so that the file commands switch them without reaching the
// bar's own commands, which open levels and ask about saving.
#pragma once
#include <memory>

class PushButton;

// The numbers of the buttons; BAR_ALL stands for all eight.
constexpr int BAR_EDIT = 1, BAR_SELECT = 2, BAR_ZOOM = 3, BAR_FILL = 4, BAR_GOTO = 5, BAR_WAD = 6,
              BAR_QUIT = 7, BAR_STAT = 8, BAR_ALL = 16;
constexpr int BAR_BUTTON_COUNT = 8;

// Button `number` (BAR_EDIT..BAR_STAT); null before the bar made it and for other numbers.
PushButton* bar_button(int number);
// Keeps `button` as button `number`, owned here (one kept before is freed), and gives it
// the number's enabled flag. Nothing for a number outside BAR_EDIT..BAR_STAT.
void set_bar_button(int number, std::unique_ptr<PushButton> button);
// Frees the eight buttons (redraws nothing); their enabled flags stay.
void destroy_bar_buttons();

// Buttons by number (BAR_*); BAR_ALL all eight. A disabled button takes no click or key.
void set_button_enabled(int number, int flag);
// The flag of one button; BAR_ALL: 1 when all eight are enabled. 0 for other numbers.
int button_enabled(int number);
