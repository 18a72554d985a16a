/*
 * Builds the value panels of the editor and feeds them with facts about the open level. Three
 * status panels stand side by side and are refilled for the map cell at a given position; the
 * statistics panel is refreshed row by row, as a shared step counter reaches the step set for each
 * row. One row of the level panel is contested: selection text outranks find text, and the cell's
 * location is written there while both are empty.
 */
#include "editor/status_panels.h"

#include <span>
#include <string>

#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "defs/definitions.h"
#include "gfx/event.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "mapview/map_view.h"
#include "pick/pick_window.h"

// These globals own the panels and are null before creation and after destroy_status_panels, which
// is why the functions feeding them test the pointer first.
std::unique_ptr<ValueFieldPanel> level_panel;
std::unique_ptr<ValueFieldPanel> code_panel;
std::unique_ptr<ValueFieldPanel> description_panel;
std::unique_ptr<ValueFieldPanel> statistics_panel;

namespace {

// The value panels: sunken frames on grey with a 5-pixel margin; the status panels have
// a 2-pixel frame, the statistics panel a 1-pixel one.
constexpr WindowStyle panel_style(int frame_width) {
    return {.frame_width = frame_width,
            .bevel_style = BEVEL_SUNKEN,
            .framed = 1,
            .save_under = 1,
            .border_x = 5,
            .border_y = 5};
}

constexpr int STATUS_ROWS = 3;

// Steps counted by update_statistics, whether or not the statistics mode is on. A row of the table
// below is refreshed when the counter equals its pass.
int pass_counter = 0;

constexpr int MAP_KINDS = 8, OBJECT_KINDS = 9;

// Each row holds its label, the kind of counts, the index into them and its pass. Object indexes
// are the definition less 100, as those counts start at 0. The blank row's pass of -1 never
// matches the counter, so it is never given a value.
const StatisticsRow rows[STATISTICS_ROWS] = {
    {" Walls         : ", MAP_KINDS, MAPWALL, 500},
    {" Doors         : ", MAP_KINDS, MAPDOOR, 1000},
    {" Floors        : ", MAP_KINDS, MAPFLOOR, 1200},
    {"                ", -1, 0, -1},
    {" Static Obj    : ", OBJECT_KINDS, OBJSTATIC - 100, 1500},
    {" Low  Guards   : ", OBJECT_KINDS, OBJGUARD1 - 100, 2000},
    {" High Guards   : ", OBJECT_KINDS, OBJGUARD4 - 100, 2500},
    {" BOSS          : ", OBJECT_KINDS, OBJGUARDB - 100, 3000},
    {" Weapons       : ", OBJECT_KINDS, OBJWEAPON - 100, 3500},
    {" Push Walls    : ", OBJECT_KINDS, OBJTRAPDOOR - 100, 4000},
};

// A status value panel of the status panel window.
std::unique_ptr<ValueFieldPanel> status_value_panel(gfx::Context* parent, WindowRect r, int hex, int kind) {
    return std::make_unique<ValueFieldPanel>(panel_style(2), r, parent, STATUS_ROWS, hex, kind);
}

void set_labels(ValueFieldPanel& p, const char* a, const char* b, const char* c) {
    p.set_row_label(0, a);
    p.set_row_label(1, b);
    p.set_row_label(2, c);
}

// The keys that switch the code and description panels between hexadecimal and decimal.
constexpr int BASE_KEY = 'h', SHIFT_BASE_KEY = 'H';

}  // namespace

std::vector<ListedKey> status_panel_key_codes() { return {{BASE_KEY, false}, {SHIFT_BASE_KEY, false}}; }

void create_status_panels(gfx::Context* parent, int px) {
    for (auto* p : {&level_panel, &code_panel, &description_panel}) p->reset();
    const int cw = char_width, ch = char_height;
    // Neighbouring panels meet without overlapping: with 8-pixel characters the first ends at x
    // 295 and the second runs from 296 to 400, the third starting at 401.
    level_panel = status_value_panel(parent, {5, 5, 35 * cw + 15, 4 * ch + 12}, 3, VALUE_TEXT);
    code_panel = status_value_panel(parent, {35 * cw + 16, 5, 48 * cw + 16, 4 * ch + 12}, 1, VALUE_NUMBER);
    description_panel = status_value_panel(parent, {48 * cw + 17, 5, px - 6, 4 * ch + 12}, 3, VALUE_TEXT);
    code_panel->set_toggle_keys(BASE_KEY, SHIFT_BASE_KEY, gfx::EV_LEFT_DOWN);
    description_panel->set_toggle_keys(BASE_KEY, SHIFT_BASE_KEY, gfx::EV_LEFT_DOWN);
    for (ValueFieldPanel* p : {level_panel.get(), code_panel.get(), description_panel.get()}) p->show_panel();
    set_labels(*level_panel, " Level Name   : ", " Level Number : ", " Map Location : ");
    set_labels(*code_panel, "Map: ", "Obj: ", "LHV: ");
    set_labels(*description_panel, "", "", "");
}

void create_statistics_panel(int x1, int y1, int x2, int y2) {
    // Releases the old panel first; the assignment alone would construct the new one while the old
    // still existed.
    statistics_panel.reset();
    statistics_panel = std::make_unique<ValueFieldPanel>(panel_style(1), WindowRect{x1, y1, x2, y2}, nullptr,
                                                         STATISTICS_ROWS, 0, VALUE_NUMBER);
    // Labels are stored without drawing: the panel shares the picture box with the viewer
    // and shows itself only when the statistics mode is chosen.
    for (int row = 0; row < STATISTICS_ROWS; ++row)
        std::snprintf(statistics_panel->labels[row], VALUE_TEXT_SIZE, "%s", rows[row].label);
    // Row 3 is the blank row of the table.
    statistics_panel->row_visible[3] = 0;
    pass_counter = 0;
}

void destroy_status_panels() {
    for (auto* p : {&level_panel, &code_panel, &description_panel, &statistics_panel}) p->reset();
}

void poll_status_panels(InputState& in) {
    // H typed over the pick list is a letter of its find, not the toggle.
    if (pick_takes_key(in)) return;
    for (ValueFieldPanel* p : {description_panel.get(), code_panel.get()})
        if (p && p->check_click(in)) p->handle_click(in);
    if (level_panel) level_panel->check_click(in);
}

// Walks the steps one at a time so that a large `passes` cannot jump over a row's pass. From 498
// with 5 passes, the Walls row is refreshed at 500 and the counter ends at 503.
void update_statistics(int statistics_mode, int passes) {
    for (int step = 0; step < passes; ++step) {
        ++pass_counter;
        if (statistics_mode && statistics_panel) {
            for (int row = 0; row < STATISTICS_ROWS; ++row) {
                if (rows[row].pass != pass_counter) continue;
                std::span<const uint16_t> counts;
                // Stays 0 when the level gives no counts or the index lies beyond them.
                int value = 0;
                if (level_counts(rows[row].counts, counts) && rows[row].index < int(counts.size()))
                    value = counts[size_t(rows[row].index)];
                statistics_panel->set_value(row, value);
            }
        }
        // Tested after the rows, so the step that goes past STATISTICS_CYCLE still serves its
        // pass; the next step counts 1.
        if (pass_counter > STATISTICS_CYCLE) pass_counter = 0;
    }
}

void show_statistics() {
    if (statistics_panel) statistics_panel->draw_all();
}

int statistics_pass() { return pass_counter; }

const StatisticsRow* statistics_rows() { return rows; }

namespace {

// What the location row shows instead while there is a selection, or else a find; empty:
// the location.
std::string selection_text, find_text;
std::string shown_label = " Map Location : ";

// The row's label and text by what holds it: the selection, a find, the location.
void put_location_row() {
    const std::string label = !selection_text.empty() ? " Selection    : "
                              : !find_text.empty()    ? " Find         : "
                                                      : " Map Location : ";
    const bool label_changes = label != shown_label;
    shown_label = label;
    if (!level_panel) return;
    if (label_changes) level_panel->set_row_label(LOCATION_ROW, label.c_str());
    // With neither text set this blanks the row, until show_cell_status next writes a location.
    level_panel->set_text(LOCATION_ROW, !selection_text.empty() ? selection_text.c_str() : find_text.c_str());
}

}  // namespace

void show_selection_status(const char* text) {
    // Keeps a copy, so the caller may pass a local buffer; null gives the row up to the find text,
    // if there is one.
    selection_text = text ? text : "";
    put_location_row();
}

void show_find_status(const char* text) {
    // During a selection the text is stored but stays hidden until the selection's text is
    // cleared.
    find_text = text ? text : "";
    put_location_row();
}

void show_cell_status(int x, int y) {
    CellStatus s;
    // Without a cell status the panels keep their previous values.
    if (!cell_status(x, y, &s)) return;
    if (code_panel) {
        code_panel->set_value(0, s.wall);
        code_panel->set_value(1, s.object);
        code_panel->set_value(2, s.info);
    }
    if (level_panel && selection_text.empty() && find_text.empty())
        level_panel->set_text(LOCATION_ROW, s.location.c_str());
    if (description_panel) {
        description_panel->set_text(0, s.wall_text.c_str());
        description_panel->set_text(1, s.object_text.c_str());
        description_panel->set_text(2, s.info_text.c_str());
    }
}
