#include "mapview/map_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/draw.h"
#include "gfx/font.h"
#include "level/cell_links.h"
#include "shell/screen_globals.h"
#include "ui/window.h"

namespace {

int centre(int cell, int first, int size) { return (cell - first) * size + size / 2; }

// A line from (x1, y1) to (x2, y2) with a head at (x2, y2) the cell size allows.
void arrow(int x1, int y1, int x2, int y2, int size, int colour) {
    gfx::line(x1, y1, x2, y2, colour);
    const double dx = x2 - x1, dy = y2 - y1, length = std::sqrt(dx * dx + dy * dy);
    if (length < 1) return;
    const double head = std::clamp(size * 0.6, 3.0, 10.0), ux = dx / length, uy = dy / length;
    // Two strokes back from the point, 30 degrees either side of the shaft.
    const double c = std::cos(0.52), s = std::sin(0.52);
    for (const double sign : {1.0, -1.0}) {
        const double bx = -(ux * c - sign * uy * s), by = -(uy * c + sign * ux * s);
        gfx::line(x2, y2, x2 + int(std::lround(bx * head)), y2 + int(std::lround(by * head)), colour);
    }
}

void label(const char* text, int x, int y, int colour) {
    gfx::TextOptions o = main_text_options;
    if (!o.font) return;
    o.fg = table_colour(colour);
    o.bg = table_colour(0);
    o.x_align = gfx::ALIGN_LEFT;
    o.y_align = gfx::ALIGN_TOP;
    gfx::draw_text(text, int(std::strlen(text)), x, y, o);
}

// The links of the level last drawn, found again only when the level changed: a redraw
// costs a copy of kept pictures, against which a look through all 16 384 cells would weigh.
struct KeptLinks {
    const LevelFile* lf = nullptr;
    uint32_t change_count = 0, level = 0;
    bool used[LEVEL_COUNT] = {};
    MapPlane info;  // what the links were found in: a write that bypassed the count shows here
    std::vector<CellLink> links;
    bool valid = false;
};
KeptLinks kept;

const std::vector<CellLink>& links_of(const LevelFile& lf) {
    bool same = kept.valid && kept.lf == &lf && kept.change_count == lf.change_count &&
                kept.level == lf.current_level;
    for (int n = 0; n < LEVEL_COUNT && same; ++n) same = kept.used[n] == (lf.directory[n].used != 0);
    if (same && std::memcmp(kept.info.cells, lf.planes[2].cells, sizeof kept.info.cells) == 0)
        return kept.links;
    kept.lf = &lf;
    kept.change_count = lf.change_count;
    kept.level = lf.current_level;
    for (int n = 0; n < LEVEL_COUNT; ++n) kept.used[n] = lf.directory[n].used != 0;
    kept.info = lf.planes[2];
    kept.links = level_links(lf);
    kept.valid = true;
    return kept.links;
}

}  // namespace

int draw_links(const LevelFile& lf, int fc, int fr, int size) {
    if (!lf.loaded) return 0;
    int drawn = 0;
    for (const CellLink& l : links_of(lf)) {
        const int c = l.column, r = l.row;
        const int colour = table_colour(l.dangling ? LINK_WARNING_COLOUR : LINK_COLOUR);
        const int x0 = (c - fc) * size, y0 = (r - fr) * size;
        if (l.dangling) gfx::box(x0, y0, x0 + size - 1, y0 + size - 1, colour);
        if (l.kind == LinkKind::Pointer) {
            arrow(centre(c, fc, size), centre(r, fr, size), centre(l.target_column, fc, size),
                  centre(l.target_row, fr, size), size, colour);
        } else {
            char text[8];
            if (l.kind == LinkKind::EpisodeEnd) std::snprintf(text, sizeof text, "end");
            else std::snprintf(text, sizeof text, "%d", l.level);
            label(text, x0 + 1, y0 + 1, l.dangling ? LINK_WARNING_COLOUR : LINK_COLOUR);
        }
        ++drawn;
    }
    return drawn;
}

void drop_kept_links() { kept = KeptLinks{}; }

void draw_find_mark(int vc, int vr, int size) {
    const int colour = table_colour(FIND_MARK_COLOUR);
    const int x0 = vc * size, y0 = vr * size;
    gfx::box(x0, y0, x0 + size - 1, y0 + size - 1, colour);
    if (size >= 8) gfx::box(x0 + 1, y0 + 1, x0 + size - 2, y0 + size - 2, colour);
}

void draw_find_marks(const LevelFile& lf, int plane, int code, int fc, int fr, const CellBox& shown,
                     int size) {
    if (!lf.loaded || plane < 0 || plane >= PLANE_COUNT) return;
    // Only the cells the view shows: a mark off the view would be clipped away.
    for (int r = std::max(shown.r1, 0); r <= std::min(shown.r2, MAP_SIDE - 1); ++r)
        for (int c = std::max(shown.c1, 0); c <= std::min(shown.c2, MAP_SIDE - 1); ++c)
            if (lf.planes[plane].cells[std::size_t(r) * MAP_SIDE + std::size_t(c)] == code)
                draw_find_mark(c - fc, r - fr, size);
}
