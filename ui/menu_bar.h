// The menu bar with its six titles, and the opening of their menus.
#pragma once
#include <memory>
#include <vector>

#include "gfx/context.h"
#include "shell/key_binding.h"
#include "ui/button.h"

struct InputState;

// Made by create_menu_bar and kept for the whole run; null before. The titles are
// children of the bar's context.
extern std::unique_ptr<Window> menu_bar;
extern std::unique_ptr<Button> file_title;
extern std::unique_ptr<Button> edit_title;
extern std::unique_ptr<Button> tool_title;
extern std::unique_ptr<Button> pref_title;
extern std::unique_ptr<Button> window_title;
extern std::unique_ptr<Button> help_title;
// Parent of the drop-down menus and the help viewer: null, the screen.
extern gfx::Context* menu_parent;

// Creates and shows the bar over (x1, y1)-(x2, y2) of parent and its six titles. A second
// call replaces the first bar (its pixels stay until drawn over).
void create_menu_bar(int x1, int x2, int y1, int y2, gfx::Context* parent);
// The keys that open the titles' menus.
std::vector<ListedKey> menu_title_key_codes();
// Deletes the bar and its titles (redraws nothing).
void destroy_menu_bar();
// True when a title claims the event; over the bar the arrow cursor is chosen.
bool menu_bar_hit(const InputState& in);
// Opens the claimed title's menu and runs it; the choice is left as the command of `in`,
// and a chosen help item is shown at once. Beeps when no title claims the event. Returns 0.
int handle_menu(InputState& in);
