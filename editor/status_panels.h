// The three status panels under the map (level, codes, descriptions) and the statistics
// panel in the picture box.
#pragma once
#include <memory>
#include <vector>

#include "gfx/context.h"
#include "shell/key_binding.h"
#include "ui/value_field_panel.h"

struct InputState;

// Owned here: made by build_main_screen and kept for the whole run; null before (then
// everything below does nothing).
extern std::unique_ptr<ValueFieldPanel> level_panel;        // name, number, location
extern std::unique_ptr<ValueFieldPanel> code_panel;         // the cell's three codes
extern std::unique_ptr<ValueFieldPanel> description_panel;  // the cell's three descriptions
extern std::unique_ptr<ValueFieldPanel> statistics_panel;

constexpr int LEVEL_NAME_ROW = 0, LEVEL_NUMBER_ROW = 1, LOCATION_ROW = 2;
constexpr int STATISTICS_ROWS = 10;
constexpr int STATISTICS_CYCLE = 4010;  // the pass counter goes back to 0 above this

// Creates and shows the three status panels in the status panel window's context
// (px: the left edge of the right column) and registers them for poll_status_panels. A
// second call replaces the panels made before (as does one of create_statistics_panel).
void create_status_panels(gfx::Context* parent, int px);
// Creates the statistics panel over the picture box (screen coordinates); not shown.
void create_statistics_panel(int x1, int y1, int x2, int y2);
// Deletes the four panels (redraws nothing).
void destroy_status_panels();

// Shows the map view's cell_status for screen (x, y) in the status panels; nothing changes
// when it gives 0.
void show_cell_status(int x, int y);

// While a selection exists the level panel's location row is labelled " Selection    : "
// and shows `text` (its first cell and size) instead of the cell under the pointer; null
// or "" gives the row back to the location.
void show_selection_status(const char* text);

// While a find is on (and no selection) the row is labelled " Find         : " and shows
// `text` (the counts of the find); null or "" gives the row back.
void show_find_status(const char* text);

// Each main-loop pass: the description and code panels take their toggles; over the level
// panel only the cursor changes.
void poll_status_panels(InputState& in);

// `passes` passes of the statistics refresh (a poll that slept stands for several): the
// pass counter advances by one each and, while statistics_mode is non-zero, every row due
// at a count passed is fetched and shown.
void update_statistics(int statistics_mode, int passes = 1);
// The statistics mode was chosen: the panel is drawn with the values it holds.
void show_statistics();
// The pass counter (for tests).
int statistics_pass();

// The rows of the statistics panel: label, which get_counts array, which element, the
// pass count at which the row is refreshed. Row 3 is the invisible gap.
struct StatisticsRow {
    const char* label;
    int counts;  // 8 wall kinds, 9 object kinds, -1 none
    int index;
    int pass;
};
const StatisticsRow* statistics_rows();  // STATISTICS_ROWS entries

// The keys the code and description panels take (H: hexadecimal or decimal).
std::vector<ListedKey> status_panel_key_codes();
