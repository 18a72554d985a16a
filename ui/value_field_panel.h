// A window of up to ten labelled rows, each a number, a pair of numbers or a text: the
// status panels and the statistics panel.
#pragma once
#include "gfx/font.h"
#include "ui/window.h"

constexpr int VALUE_ROWS = 10;
constexpr int VALUE_TEXT_SIZE = 81;  // 80 characters and the terminator

constexpr int VALUE_NUMBER = 0;  // "0x%04x" or "%05.1d"
constexpr int VALUE_PAIR = 1;    // "(0x%03x, 0x%03x)" or "(%03d, %03d)"
constexpr int VALUE_TEXT = 2;

class ValueFieldPanel : public Window {
public:
    // The window `style` over `rect` of parent with the rows in use (at most 10), the hex
    // flag and the value kind; the style's border is the rows' margin. Draws nothing.
    ValueFieldPanel(const WindowStyle& style, WindowRect rect, gfx::Context* parent, int row_count, int hex,
                    int value_kind);
    ~ValueFieldPanel() override = default;

    void show_panel();  // show the window, then draw_all
    void draw_all();    // the frame, then every row
    void draw_row(int row);
    void draw_label(int row);
    void draw_value(int row);  // nothing unless the row is visible and the panel shown
    // Setters store and draw; a row outside 0..9 is ignored.
    void set_row_label(int row, const char* text);
    void set_value(int row, int value);
    void set_pair(int row, int value, int value2);
    void set_text(int row, const char* text);
    void set_row_colour(int row, int colour);  // a kit colour number, drawn as given
    void reset_row_colour(int row);
    void set_hex(int flag);
    // 0 (nothing drawn) for a row not below row_count; else 1.
    int set_row_visible(int row, int flag);
    void set_shown(int flag);
    void set_toggle_keys(int key_1, int key_2, int mask);
    // 1 when the event is a toggle key or a click of the toggle mask inside the panel.
    int check_click(const InputState& in);
    // After check_click: flips hex (a click counts when released inside).
    void handle_click(InputState& in);

    char blank[VALUE_TEXT_SIZE];
    char labels[VALUE_ROWS][VALUE_TEXT_SIZE];
    char texts[VALUE_ROWS][VALUE_TEXT_SIZE];
    int values[VALUE_ROWS] = {};
    int values2[VALUE_ROWS] = {};
    int row_colours[VALUE_ROWS];
    int row_visible[VALUE_ROWS];
    int shown = 1;
    int default_row_colour;
    int number_x_hex = 0, number_x_dec = 0;
    int text_cells = 0;
    int row_count;
    int margin_x, margin_y;
    int pending = 0;  // 1 a click is being taken, 2 a hot key was pressed
    int hex;
    int value_kind;
    int toggle_key_1 = 0, toggle_key_2 = 0, toggle_mask = 0;
    gfx::TextOptions text_options;

    // y of a row in the panel.
    int row_y(int row) const;
};
