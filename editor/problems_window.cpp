/*
 * Checks the current level when its planes, its number or its file change, and lists the findings
 * in two panels laid over those of the pick window. problems_pass drives the checks by comparing
 * the level with a copy from the last one, and does so with the panels closed too, which keeps the
 * count in the level panel current. problems_poll turns keys and clicks into choosing a finding,
 * going to its cell or ignoring it. Both share the state p, whose findings hold the ignored ones
 * last.
 */
#include "editor/problems_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "check/check_rules.h"
#include "check/level_check.h"
#include "check/problem_ignores.h"
#include "editor/status_panels.h"
#include "gfx/draw.h"
#include "gfx/event.h"
#include "gfx/key_codes.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "mapview/map_view.h"
#include "pick/pick_window.h"
#include "shell/command_table.h"
#include "shell/cursors.h"
#include "shell/input_state.h"
#include "shell/screen_globals.h"
#include "ui/dialog_boxes.h"
#include "ui/window.h"

namespace {

constexpr int MARK_COLOUR = 48;  // red, as the right button's frame

// The results outlive the panels: closing them drops only the two windows, and the findings and
// count stay.
struct Problems {
    // What the findings were made from: the file, the level and a copy of its planes.
    const LevelFile* file = nullptr;
    std::string file_name;  // the level file the ignores are kept beside
    int level = -1;
    std::unique_ptr<MapPlane[]> planes;
    std::vector<Finding> findings;  // of the level, ignored ones included
    std::vector<Finding> ignores;   // of the file
    bool ignores_unread = false;    // its ignores file could not be read: it is never written over
    bool rules = false;             // a rules script is there
    std::string rules_error;        // why it gave no rules this time

    bool open = false;
    std::unique_ptr<Window> list, detail;
    // Indexes into findings: the chosen one, and the first one shown in the list.
    int chosen = 0, top = 0;
};
Problems p;

int line_height() { return char_height + 2; }
// The heading takes one line, hence the 1 taken off. A panel 200 high with border 4 and 18-pixel
// lines has (200 - 8 - 2) / 18 = 10 lines, so 9 findings. 0 while there is no list.
int list_rows() {
    if (!p.list) return 0;
    return std::max(1, (p.list->height - 2 * p.list->border_y - 2) / line_height() - 1);
}
int text_cells(const Window& w) {
    return std::max(1, (w.width - 2 * w.border_x - 4) / std::max(1, char_width));
}

WindowStyle panel_style() {
    WindowStyle s;
    s.frame_width = 2;
    s.bevel_style = BEVEL_SUNKEN;
    s.framed = 1;
    s.save_under = 1;
    s.text_colour = 1;
    s.interior_colour = s.back_colour = 0;
    s.border_x = s.border_y = 4;
    return s;
}

// A negative x marks a finding about the level as a whole, which has no cell to go to.
std::string cell_text(const Finding& f) {
    if (f.x < 0) return "level";
    char cell[16];
    std::snprintf(cell, sizeof cell, "%d,%d", f.x, f.y);
    return cell;
}

// Pads the text with blanks or cuts it to the panel's width, so the background colour runs right
// across and the chosen line shows as a full bar.
void draw_line(const Window& w, int line, const std::string& text, int colour, int back) {
    std::string field = text;
    field.resize(std::size_t(text_cells(w)), ' ');
    const gfx::TextOptions o = main_font_options(colour, back, gfx::ALIGN_LEFT, gfx::ALIGN_TOP);
    gfx::draw_text(field.c_str(), int(field.size()), w.border_x + 2, w.border_y + 2 + line * line_height(),
                   o);
}

void draw_list() {
    if (!p.open || !p.list) return;
    WindowDrawing d(*p.list);
    p.list->draw_frame();
    draw_line(*p.list, 0, problems_heading(), 69, 0);
    const int rows = list_rows();
    for (int i = 0; i < rows; ++i) {
        const int n = p.top + i;
        if (n >= int(p.findings.size())) {
            draw_line(*p.list, i + 1, "", 1, 0);
            continue;
        }
        const Finding& f = p.findings[std::size_t(n)];
        const std::string text = cell_text(f) + " " + (f.ignored ? "(ignored) " : "") + f.text;
        const bool chosen = n == p.chosen;
        // The chosen line has text 0 on ground 69 even when it is ignored; other ignored lines
        // differ by text colour 24.
        draw_line(*p.list, i + 1, text, chosen ? 0 : (f.ignored ? 24 : 1), chosen ? 69 : 0);
    }
}

// The chosen finding whole, wrapped at the panel's width.
void draw_detail() {
    if (!p.open || !p.detail) return;
    WindowDrawing d(*p.detail);
    p.detail->draw_frame();
    const int cells = text_cells(*p.detail);
    const int lines = std::max(1, (p.detail->height - 2 * p.detail->border_y - 2) / line_height());
    std::string text;
    // The script's error is shown only when there is no finding to show; the heading tells of a
    // failure in either case.
    if (p.chosen < int(p.findings.size())) {
        const Finding& f = p.findings[std::size_t(p.chosen)];
        text = (f.x < 0 ? std::string("The level") : "Cell " + cell_text(f)) + ": " + f.text +
               (f.ignored ? " (ignored: Delete lists it again)" : "");
    } else if (!p.rules_error.empty()) {
        text = "rules.lua: " + p.rules_error;
    }
    std::size_t at = 0;
    for (int line = 0; line < lines; ++line) {
        std::string piece;
        if (at < text.size()) {
            std::size_t end = std::min(text.size(), at + std::size_t(cells));
            if (end < text.size()) {
                // Breaks at the last blank up to and including position end, so a word that just
                // fills the line stays whole. At 10 cells "Cell 3,4: no exit" gives "Cell 3,4:"
                // first. A word longer than the line is cut at the width, and text past the last
                // line is not shown.
                const std::size_t blank = text.rfind(' ', end);
                if (blank != std::string::npos && blank > at) end = blank;
            }
            piece = text.substr(at, end - at);
            at = end;
            while (at < text.size() && text[at] == ' ') ++at;
        }
        draw_line(*p.detail, line, piece, 1, 0);
    }
}

// Level 4 with two problems reads "  4  2 problems", with none "  4". Runs at passes without a
// change too, so the text is compared before it is set.
void show_count() {
    const int count = problem_count();
    if (!level_panel || !p.file) return;
    char text[40];
    if (count) std::snprintf(text, sizeof text, "%3d  %d problem%s", p.level, count, count == 1 ? "" : "s");
    else std::snprintf(text, sizeof text, "%3d", p.level);
    // The level commands write the row too (the number alone): put the count back.
    if (std::strcmp(level_panel->texts[LEVEL_NUMBER_ROW], text) != 0)
        level_panel->set_text(LEVEL_NUMBER_ROW, text);
}

// Call after findings, chosen or top change. Chosen is brought into range first, then top moves as
// little as it can: with 20 findings, 9 rows and top 0, choosing 12 makes top 4. With no findings
// both become 0; the inner max keeps the upper bound from falling below the lower, which
// std::clamp does not allow.
void keep_chosen_in_view() {
    const int count = int(p.findings.size()), rows = list_rows();
    p.chosen = std::clamp(p.chosen, 0, std::max(0, count - 1));
    if (p.chosen < p.top) p.top = p.chosen;
    if (p.chosen >= p.top + rows) p.top = p.chosen - rows + 1;
    p.top = std::clamp(p.top, 0, std::max(0, count - rows));
}

void make_findings(const LevelFile& lf) {
    const int n = int(lf.current_level);
    // A finding that stays keeps its place as chosen.
    const Finding before = p.chosen < int(p.findings.size()) ? p.findings[std::size_t(p.chosen)] : Finding{};
    // The chosen finding was copied above because this empties the list it stood in.
    p.findings.clear();
    p.rules = rules_script_exists("");
    p.rules_error.clear();
    CheckRules rules;
    bool ruled = false;
    if (p.rules) {
        ruled = run_rules_script(rules_path(""), lf, lf.given_name, n, rules, &p.rules_error,
                                 RULES_LIVE_INSTRUCTION_BUDGET);
    }
    // When the script is absent or fails, the check runs with null rules, so a broken script costs
    // only its own checks.
    check_level(lf, n, lf.planes, ruled ? &rules : nullptr, p.findings);
    // Has to come before the partition, which goes by the ignored flag; the partition is stable,
    // so each group keeps the order of the check.
    apply_ignores(p.findings, p.ignores);
    // The ones to mend first, the ignored ones after them.
    std::stable_partition(p.findings.begin(), p.findings.end(), [](const Finding& f) { return !f.ignored; });
    // The old choice is looked up by what it says, as its index may have shifted. If it is gone
    // the index stays, and the next call brings it into range.
    for (std::size_t i = 0; i < p.findings.size(); ++i)
        if (same_finding(p.findings[i], before)) p.chosen = int(i);
    keep_chosen_in_view();
}

// After a failed read, Delete still changes the ignores in memory, but save_file_ignores writes
// none of them.
void read_file_ignores(const LevelFile& lf) {
    Failure why;
    p.file_name = level_path(lf.file_name);
    p.ignores_unread = !read_ignores(ignores_path(p.file_name), p.ignores, &why);
    if (p.ignores_unread)
        report_error("Error Reading %s", ignores_path(p.file_name).c_str(), why.what.c_str());
}

void save_file_ignores() {
    Failure why;
    // What it holds is unknown: writing this run's ignores would lose it.
    if (p.ignores_unread)
        failed(&why, ignores_path(p.file_name), "saving it", "it could not be read, so it is left as it is");
    // The flag is tested first, so write_ignores is not reached for a file that could not be read;
    // one report serves both failures.
    if (p.ignores_unread || !write_ignores(ignores_path(p.file_name), p.ignores, &why))
        report_error("Error Saving %s", ignores_path(p.file_name).c_str(), why.what.c_str());
}

// Delete: the chosen finding becomes ignored, or an ignored one is listed again.
void toggle_ignore() {
    if (p.chosen >= int(p.findings.size())) return;
    // A copy, because the partition below moves the findings about.
    const Finding f = p.findings[std::size_t(p.chosen)];
    const auto kept = std::find_if(p.ignores.begin(), p.ignores.end(),
                                   [&](const Finding& i) { return same_finding(i, f); });
    if (kept != p.ignores.end()) p.ignores.erase(kept);
    else p.ignores.push_back(Finding{f.level, f.x, f.y, f.text, true});
    save_file_ignores();
    apply_ignores(p.findings, p.ignores);
    // The index stays while the finding moves to the other group. With A, B and C listed and A
    // ignored, the order becomes B, C, A and B is chosen, so pressing Delete again goes on down
    // the list.
    std::stable_partition(p.findings.begin(), p.findings.end(), [](const Finding& g) { return !g.ignored; });
    keep_chosen_in_view();
    draw_list();
    draw_detail();
    show_count();
}

// The map scrolls to the chosen finding's cell, marks it, and the status panel names it.
void go_to_chosen() {
    if (p.chosen >= int(p.findings.size())) return;
    const Finding& f = p.findings[std::size_t(p.chosen)];
    if (f.x < 0) return;
    const int size = std::max(1, map_view.cell_size);
    const int columns = (map_view.view_right - map_view.view_left + 1) / size;
    const int rows = (map_view.view_bottom - map_view.view_top + 1) / size;
    if (f.x < map_view.first_column || f.x >= map_view.first_column + columns || f.y < map_view.first_row ||
        f.y >= map_view.first_row + rows)
        scroll_to(f.x - columns / 2, f.y - rows / 2);
    // Measured from the view's corner, for drawing in the map's context; show_cell_status below
    // takes screen positions, so the view's origin is added there.
    const int x = (f.x - map_view.first_column) * size, y = (f.y - map_view.first_row) * size;
    if (map_view.context) {
        gfx::set_context(map_view.context);
        gfx::hide_cursor();
        // The frame lies just outside the cell and leaves its picture visible: a 16-pixel cell at
        // x 32 is framed from 31 to 48. The second frame is left out at 4 pixels or less, where it
        // would cover half of each neighbour.
        gfx::box(x - 1, y - 1, x + size, y + size, table_colour(MARK_COLOUR));
        if (size > 4) gfx::box(x - 2, y - 2, x + size + 1, y + size + 1, table_colour(MARK_COLOUR));
        gfx::show_cursor();
        gfx::set_context(nullptr);
    }
    show_cell_status(map_view.view_left + x + size / 2, map_view.view_top + y + size / 2);
}

// The number may lie one before the first or one past the last, as Up and Down pass it; it is then
// held at the end.
void choose(int n) {
    if (p.findings.empty()) return;
    p.chosen = n;
    keep_chosen_in_view();
    draw_list();
    draw_detail();
}

using ListKey = void (*)();
// clang-format off
const KeyBinding<ListKey> list_keys[] = {
    {gfx::KEY_UP,     [] { choose(p.chosen - 1); }, true},
    {gfx::KEY_DOWN,   [] { choose(p.chosen + 1); }, true},
    {gfx::KEY_ENTER,  go_to_chosen},
    {gfx::KEY_DELETE, toggle_ignore, true},
    {gfx::KEY_ESCAPE, toggle_problems},
};
// clang-format on

[[maybe_unused]] const bool commands_registered =
    register_command_handlers({{COMMAND_PROBLEMS, [](InputState&, int) { toggle_problems(); }}});

}  // namespace

void problems_pass() {
    const LevelFile* lf = open_file();
    if (!lf || !lf->loaded) {
        // Forgetting the file makes the next one opened count as another, even if it lies at the
        // same address. The panels close first, while there is still something to close.
        if (p.file) {
            if (p.open) toggle_problems();
            p.file = nullptr;
            p.level = -1;
            p.findings.clear();
        }
        return;
    }
    if (!p.planes) p.planes.reset(new MapPlane[PLANE_COUNT]);
    // Beside the file the levels are read from: the one opened, then the one last saved.
    const bool other_file = p.file != lf || p.file_name != level_path(lf->file_name);
    if (other_file && p.file == lf) {
        // Saved under a new name: the ignores go with the levels.
        p.file_name = level_path(lf->file_name);
        // With nothing ignored, no file is written for the new name.
        if (!p.ignores.empty()) save_file_ignores();
    } else if (other_file) {
        read_file_ignores(*lf);
    }
    // Comparing the planes finds an edit whichever command made it, so no tool has to report its
    // changes here.
    const bool changed = other_file || p.level != int(lf->current_level) ||
                         std::memcmp(p.planes.get(), lf->planes, sizeof(MapPlane) * PLANE_COUNT) != 0;
    if (!changed) {
        show_count();
        return;
    }
    // A stroke is one change: checked at the pass of its release, not at every cell of the
    // drag, which would pay a whole level's check (and its rules script) a cell.
    if (!other_file && p.level == int(lf->current_level) && input && input->event.buttons != 0) return;
    if (p.level != int(lf->current_level)) p.chosen = p.top = 0;
    p.file = lf;
    p.level = int(lf->current_level);
    // Copied only when the check goes ahead: a pass given up for a held button keeps the old copy,
    // so the stroke still shows as a change at its release.
    std::memcpy(p.planes.get(), lf->planes, sizeof(MapPlane) * PLANE_COUNT);
    make_findings(*lf);
    draw_list();
    draw_detail();
    show_count();
}

int problems_open() { return p.open ? 1 : 0; }

void toggle_problems() {
    if (p.open) {
        p.open = false;
        // The pick window's pixels come back from beneath.
        if (p.detail) p.detail->hide();
        if (p.list) p.list->hide();
        p.detail.reset();
        p.list.reset();
        gfx::set_context(nullptr);
        return;
    }
    // The panels borrow the places of the pick window's two, so without those nothing opens.
    if (!open_file() || !pick_window.list_panel || !pick_window.selection_panel) return;
    const Window& a = *pick_window.list_panel;
    const Window& b = *pick_window.selection_panel;
    p.list = std::make_unique<Window>(panel_style(), WindowRect{a.x1, a.y1, a.x2, a.y2}, nullptr);
    p.detail = std::make_unique<Window>(panel_style(), WindowRect{b.x1, b.y1, b.x2, b.y2}, nullptr);
    // Both or neither: if one cannot be shown, both are dropped and open stays false.
    if (!p.list->show() || !p.detail->show()) {
        p.list.reset();
        p.detail.reset();
        return;
    }
    p.open = true;
    // Brings the findings up to date first. With no change it draws only the count, so the panels
    // are drawn below.
    problems_pass();
    p.chosen = p.top = 0;
    keep_chosen_in_view();
    draw_list();
    draw_detail();
}

void problems_poll(InputState& in) {
    if (!p.open) return;
    // The pick file commands are the pick window's: it takes its column back for them.
    if (pending_command(in, CommandStage::PickWindow)) {
        toggle_problems();
        return;
    }
    const bool over = p.list && p.list->contains(in);
    if (over) select_cursor(1);
    const int kind = in.kind();
    if (kind == gfx::EV_KEY) {
        int key = 0;
        in.key(&key);
        int x = 0, y = 0, column = 0, row = 0;
        in.position(&x, &y);
        // The list's keys need the pointer over it. Elsewhere only Escape is taken, and not over
        // the map, where it is left to the map's own keys.
        if (over) {
            if (const auto* b = find_key(list_keys, key)) b->action();
        } else if (key == gfx::KEY_ESCAPE && !cell_at(x, y, &column, &row)) {
            toggle_problems();
        }
        return;
    }
    if (over && (kind & gfx::EV_LEFT_DOWN)) {
        int x = 0, y = 0;
        in.position(&x, &y);
        // With border 4 and 18-pixel lines, a click 60 pixels down gives (60 - 6) / 18 - 1 = 2,
        // the third finding shown. The heading and the border above it give -1, which is refused.
        const int line = (y - p.list->screen_y1 - p.list->border_y - 2) / line_height() - 1;
        if (line >= 0 && p.top + line < int(p.findings.size())) {
            choose(p.top + line);
            go_to_chosen();
        }
    }
}

// The list itself, not a copy: a new check rebuilds it and Delete reorders it, so keep no
// reference to a finding across passes.
const std::vector<Finding>& level_findings() { return p.findings; }

int problem_count() {
    return int(
        std::count_if(p.findings.begin(), p.findings.end(), [](const Finding& f) { return !f.ignored; }));
}

std::string problems_heading() {
    const int count = problem_count();
    const int ignored = int(p.findings.size()) - count;
    char text[80];
    // Gives for example "3 problems, 1 ignored". The joined string is a temporary, which lives
    // until snprintf has returned.
    std::snprintf(text, sizeof text, "%d problem%s%s", count, count == 1 ? "" : "s",
                  ignored ? (", " + std::to_string(ignored) + " ignored").c_str() : "");
    std::string heading = text;
    // A missing script and a failed one are told apart, since the count looks the same in both
    // cases though rule checks were left out.
    if (!p.rules) heading += " - no rules.lua: the rule checks are left out";
    else if (!p.rules_error.empty()) heading += " - rules.lua failed: the rule checks are left out";
    return heading;
}

std::vector<ListedKey> problems_list_key_codes() { return listed_keys(list_keys); }
