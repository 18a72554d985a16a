/*
 * Keeps a single find in one shared state: a plane, a code and the cell gone to last. find_code
 * reads the other levels once and hands the plane and code to the map view for the marks. The
 * current level's cells are looked up afresh at each step and for each status text, so edits there
 * count at once, while the other levels' counts stay as they were when the find was made. Ending a
 * find resets the state and clears the map view's plane before the redraw.
 */
#include "editor/map_find.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "editor/status_panels.h"
#include "gfx/event.h"
#include "level/level_file.h"
#include "level/open_file.h"
#include "level/paths.h"
#include "level/single_level.h"
#include "mapview/edit_mode.h"
#include "mapview/map_view.h"
#include "pick/pick_window.h"
#include "ui/beep.h"
#include "ui/dialog_boxes.h"

namespace {

struct Find {
    bool on = false;
    int plane = 1;  // 1..3
    int code = 0;
    int column = -1, row = -1;  // the cell gone to last; -1 none yet
    int position = 0;           // its number among the level's cells holding the code, from 1
    std::vector<FoundLevel> others;
    int unreadable = 0;               // used levels whose planes could not be read
    // Only compared with open_file(), not followed, since the file may be gone by then.
    const LevelFile* file = nullptr;  // the file the find was made in
} find;

int cells_holding(const MapPlane& plane, int code) {
    return int(std::count(std::begin(plane.cells), std::end(plane.cells), uint16_t(code)));
}

// Level n's planes as they are now: from its swap file when it was changed and left, else
// from the level file. 0 when there are none or they cannot be read.
int planes_of(const LevelFile& lf, int n, MapPlane* out) {
    const LevelState& st = lf.level_state[n];
    // A swap file that cannot be read gives 0; the level file is not tried instead, as its planes
    // would be out of date.
    if (st.modified && !st.swap_name.empty()) {
        LevelHeader h;
        return read_single_level(work_path + st.swap_name, h, out);
    }
    return lf.directory[n].used ? load_level_planes(lf, n, out) : 0;
}

// The cells of the current level holding the code, row after row.
std::vector<int> found_cells(const LevelFile& lf) {
    // Each entry is row * MAP_SIDE + column, in rising order, which the binary searches of
    // find_step need.
    std::vector<int> cells;
    const MapPlane& p = lf.planes[find.plane - 1];
    for (int i = 0; i < MAP_SIDE * MAP_SIDE; ++i)
        if (p.cells[i] == find.code) cells.push_back(i);
    return cells;
}

// The level may have been changed since the find was made, so the list can hold the one that is
// current now; it is left out of the count here.
int other_levels() {
    const LevelFile* lf = open_file();
    return int(std::count_if(find.others.begin(), find.others.end(),
                             [&](const FoundLevel& f) { return !lf || f.level != int(lf->current_level); }));
}

void show_status() { show_find_status(find.on ? find_status_text().c_str() : nullptr); }

// Shows (column, row): scrolled into the middle of the view when it is outside it, with
// the pointer on it.
void go_to(int column, int row) {
    MapView& v = map_view;
    const int size = std::max(v.drawn_cell_size, 1);
    // Whole cells only: a cell cut off at the right or lower edge counts as outside and makes the
    // map scroll.
    const int across = (v.view_right - v.view_left + 1) / size,
              down = (v.view_bottom - v.view_top + 1) / size;
    if (column < v.first_column || column >= v.first_column + across || row < v.first_row ||
        row >= v.first_row + down)
        scroll_to(column - across / 2, row - down / 2);
    // Uses first_column and first_row as they stand after the scroll. With 16-pixel cells and
    // first column 10, the middle of column 12 is 2 * 16 + 8 = 40 pixels right of view_left.
    const int x = v.view_left + (column - v.first_column) * size + size / 2;
    const int y = v.view_top + (row - v.first_row) * size + size / 2;
    gfx::mouse_warp(x, y);
    show_cell_status(x, y);
}

}  // namespace

int start_find() {
    if (!open_file()) return 0;
    // find_code does nothing for a plane outside 1 to 3, so the edit plane is brought into that
    // range first.
    const int plane = std::clamp(edit_plane(), 1, 3);
    int code = 0;
    if (!pick_button_code(gfx::EV_LEFT_DOWN, &code)) code = 0;
    code &= 0xFFFF;
    if (!input_hex(&code, 4, "Enter the HEX code to find")) return 0;
    find_code(plane, code);
    return 1;
}

void find_code(int plane, int code) {
    const LevelFile* lf = open_file();
    if (!lf || plane < 1 || plane > 3) return;
    find = Find{};
    find.on = true;
    find.plane = plane;
    find.code = code & 0xFFFF;
    auto planes = std::make_unique<MapPlane[]>(PLANE_COUNT);
    find.file = lf;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (n == int(lf->current_level)) continue;
        if (!planes_of(*lf, n, planes.get())) {
            // An unused level without changes has no planes to read, so only a used or a modified
            // one counts as unreadable.
            find.unreadable += lf->directory[n].used || lf->level_state[n].modified ? 1 : 0;
            continue;
        }
        const int cells = cells_holding(planes[plane - 1], find.code);
        if (cells > 0) find.others.push_back({n, cells});
    }
    // The map view numbers planes from 0, the find from 1; -1 there means no marks.
    map_view.find_plane = plane - 1;
    map_view.find_code = find.code;
    redraw_map_current();
    show_status();
}

int find_active() { return find.on ? 1 : 0; }

void find_follows_file() {
    if (!find.on || open_file() == find.file) return;
    // Another file, or none: the find belonged to the one that went.
    find = Find{};
    map_view.find_plane = -1;
    show_status();
    redraw_map_current();
}

int find_step(int step, int* column, int* row) {
    const LevelFile* lf = open_file();
    if (!find.on || !lf) {
        beep(1);
        return 0;
    }
    const std::vector<int> cells = found_cells(*lf);
    if (cells.empty()) {
        // The cell is forgotten, so the status falls back on the plain counts.
        find.column = find.row = -1;
        show_status();
        beep(1);
        return 0;
    }
    // From the cell gone to last, which an edit may have changed since.
    const int last =
        find.column < 0 ? (step > 0 ? -1 : MAP_SIDE * MAP_SIDE) : find.row * MAP_SIDE + find.column;
    // With cells 5, 9 and 20, n from 9 goes to 20 and from 20 round to 5; N from 9 goes to 5 and
    // from 5 round to 20. The last cell need not be in the list any more: from 7, n finds 9 and N
    // finds 5.
    std::size_t k = 0;
    if (step > 0) {
        k = std::size_t(std::upper_bound(cells.begin(), cells.end(), last) - cells.begin());
        if (k == cells.size()) k = 0;
    } else {
        const auto at = std::lower_bound(cells.begin(), cells.end(), last);
        k = at == cells.begin() ? cells.size() - 1 : std::size_t(at - cells.begin()) - 1;
    }
    find.column = cells[k] % MAP_SIDE;
    find.row = cells[k] / MAP_SIDE;
    find.position = int(k) + 1;
    go_to(find.column, find.row);
    show_status();
    if (column) *column = find.column;
    if (row) *row = find.row;
    return 1;
}

// Unlike find_step, writes through both pointers untested, so neither may be null.
int found_cell(int* column, int* row) {
    if (!find.on || find.column < 0) return 0;
    *column = find.column;
    *row = find.row;
    return 1;
}

void end_find() {
    if (!find.on) return;
    find = Find{};
    map_view.find_plane = -1;
    show_status();
    redraw_map_current();
}

const std::vector<FoundLevel>& found_levels() { return find.others; }

void list_found_levels() {
    if (!find.on) {
        beep(1);
        return;
    }
    char title[64];
    std::snprintf(title, sizeof title, "Code 0x%04x is used in %d other level%s", find.code, other_levels(),
                  other_levels() == 1 ? "" : "s");
    std::string detail;
    // Gives a text such as "3 (12), 7 (1)": level 3 with 12 cells, level 7 with one.
    for (const FoundLevel& f : find.others) {
        char one[24];
        std::snprintf(one, sizeof one, "%s%d (%d)", detail.empty() ? "" : ", ", f.level, f.cells);
        detail += one;
    }
    if (find.unreadable > 0) {
        char unread[48];
        std::snprintf(unread, sizeof unread, "%s%d level%s could not be read", detail.empty() ? "" : "; ",
                      find.unreadable, find.unreadable == 1 ? "" : "s");
        detail += unread;
    }
    titled_box("**** Find ****", title, detail.empty() ? nullptr : detail.c_str());
}

std::string find_status_text() {
    const LevelFile* lf = open_file();
    // Counted now, while the position dates from the last step. When edits have left fewer cells
    // than that, the position is dropped, or the row could read "5 of 4".
    const int here = lf ? cells_holding(lf->planes[find.plane - 1], find.code) : 0;
    char text[48];
    if (find.column >= 0 && find.position <= here)
        std::snprintf(text, sizeof text, "%d of %d, %d others", find.position, here, other_levels());
    else std::snprintf(text, sizeof text, "%d here, %d others", here, other_levels());
    return text;
}
