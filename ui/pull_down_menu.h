// One open drop-down menu: placed beside its title, drawn from an item table, run in its
// own polling loop. It leaves the chosen command in the InputState and acts on nothing.
#pragma once
#include <memory>

#include "gfx/context.h"
#include "ui/menu_items.h"
#include "ui/window.h"

struct InputState;

constexpr int MENU_NO_CHOICE = 255;  // run()'s result when nothing was chosen
constexpr int MENU_NO_HIGHLIGHT = 255;

// The look of the drop-down menus and the help viewer, taken from menu_style: framed,
// keeping the screen beneath, with the given border on each side.
WindowStyle menu_window_style(int border);

class PullDownMenu {
public:
    // anchor_*: the title's screen rectangle (left, bottom, right). The menu keeps `items`
    // (count entries) without owning them. Lays out only; nothing is drawn.
    PullDownMenu(int anchor_x1, int anchor_y, int anchor_x2, int placement, int check_column, int count,
                 MenuItem* items, gfx::Context* parent);
    // Deletes its window; redraws nothing.
    ~PullDownMenu();
    PullDownMenu(const PullDownMenu&) = delete;
    PullDownMenu& operator=(const PullDownMenu&) = delete;

    // Opens the menu, runs until a choice or a dismissal, closes it (the screen beneath
    // comes back) and returns the chosen command, or MENU_NO_CHOICE; the same value is
    // left with in.set_command(). A window close request ends it as the exit command.
    int run(InputState& in);
    void open();
    void close();
    void draw_item(int i);
    void redraw(int i);                  // MENU_NO_HIGHLIGHT (255): frame and every item
    void move_highlight(int direction);  // 0 up, 1 down, wrapping
    // Chooses x1..y2 for a menu of h x w; 1 when a placement fits the screen, else 0 with
    // the last rectangle tried.
    int place(int h, int w);
    int contains(const InputState& in) const;
    // 0 for an item whose command is 0 (or out of range); else stores and returns 1.
    int set_item_enabled(int i, int flag);
    // 0 without a check column or for an item whose check is 0; else 2 (on) or 1, and 1.
    int set_item_check(int i, int on);

    int count;
    int longest = 0;
    int item_height;
    int text_x;
    int line_offset;
    gfx::Context* parent;
    int placement;
    int check_column;
    MenuItem* items;
    int anchor_x1, anchor_x2, anchor_y;
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::unique_ptr<Window> window;
    gfx::Context* context = nullptr;
    int screen_x1 = 0, screen_x2 = 0, screen_y1 = 0, screen_y2 = 0;
    int highlight = MENU_NO_HIGHLIGHT;

private:
    void set_highlight(int i);
    void clear_highlight();
};
