#include "mapview/map_tiles.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "shell/screen_globals.h"
#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/tile.h"
#include "level/level_file.h"
#include "mapview/cell_figures.h"
#include "mapview/cell_pictures.h"
#include "mapview/draw_options.h"
#include "mapview/layer_slots.h"
#include "mapview/tile_symbols.h"
#include "resources/colour_table.h"

using namespace layer_slots;

int map_tiles_enabled = 1;

namespace {

bool is_floor(uint16_t code) { return code < MAP_DEFINITION_COUNT && map_definitions[code].kind == MAPFLOOR; }

bool floor_above(const LevelFile& lf, int c, int r) {
    return r > 0 && is_floor(lf.planes[0].cells[(r - 1) * MAP_SIDE + c]);
}

// One layer of map cell (c, r) at view cell (vc, vr). Floors show their symbols with
// `floors`; the single-code view draws its plane regardless.
void draw_wall(const LevelFile& lf, int c, int r, int vc, int vr, int size, bool floors) {
    const uint16_t code = lf.planes[0].cells[r * MAP_SIDE + c];
    if (code == 0) return;
    if (code >= MAP_DEFINITION_COUNT) {
        draw_undefined_figure(vc, vr, size);
        return;
    }
    const DefinitionEntry& e = map_definitions[code];
    if (e.kind == MAPDOOR) {
        draw_door_figure(e, floor_above(lf, c, r), vc, vr, size);
        return;
    }
    const bool symbols = e.kind != MAPFLOOR || floors;
    draw_entry_figure(e, vc, vr, size, symbols);
}

void draw_object(const LevelFile& lf, int c, int r, int vc, int vr, int size) {
    const uint16_t code = lf.planes[1].cells[r * MAP_SIDE + c];
    if (code == 0) return;
    if (code >= OBJECT_DEFINITION_COUNT) draw_undefined_figure(vc, vr, size);
    else draw_entry_figure(object_definitions[code], vc, vr, size);
}

void draw_info(const LevelFile& lf, int c, int r, int vc, int vr, int size) {
    const uint16_t value = lf.planes[2].cells[r * MAP_SIDE + c];
    if (value == 0) return;
    if (value > LAST_DRAWN_INFO_VALUE) draw_undefined_figure(vc, vr, size);
    else draw_entry_figure(info_definitions[value], vc, vr, size);
}

// ---- the tiles ----

// The tiles of one layer variant. Pattern fills are anchored to the screen, so a layer
// that draws one has a tile for each of the 64 positions of a cell against the pattern.
struct Slot {
    bool made = false;
    bool direct = false;  // its drawing leaves the recording area: drawn directly instead
    bool phased = false;
    bool spills = false;  // drawn directly, or some tile of it reaches past its cell's box
    Source source;
    gfx::Tile tile;
    std::vector<gfx::Tile> phases;
    uint64_t phases_made = 0;
};

// Slot tables: walls by code and door bar (code * 2 + 1: the horizontal bar of a door under
// a floor), objects by code, info values 1..17, and the cross of codes without an entry.
constexpr int WALL_SLOTS = MAP_DEFINITION_COUNT * 2;
constexpr int INFO_SLOTS = LAST_DRAWN_INFO_VALUE + 1;

struct Cache {
    int size = 0;
    int32_t colours[256] = {};
    const gfx::Font* font = nullptr;
    int font_width = 0, font_height = 0;
    int spill = 0;
    std::unique_ptr<Slot[]> wall, object, info, undefined;
};

Cache cache;

// What the tiles drawn since these were last set did: whether every one stayed inside its
// own cell's box, and whether any was a pattern fill (which depends on where it lands).
bool drawn_inside_cells = true;
bool drawn_patterns = false;

void reset(Cache& c) {
    ++slot_rules.generation;
    c.wall.reset(new Slot[WALL_SLOTS]);
    c.object.reset(new Slot[OBJECT_DEFINITION_COUNT]);
    c.info.reset(new Slot[INFO_SLOTS]);
    c.undefined.reset(new Slot[1]);
}

Slot* slots_of(int layer) {
    switch (layer) {
        case LAYER_WALL: return cache.wall.get();
        case LAYER_OBJECT: return cache.object.get();
        case LAYER_INFO: return cache.info.get();
        default: return cache.undefined.get();
    }
}

void drop_stale(int layer, int n) {
    Slot* slots = slots_of(layer);
    for (int i = 0; i < n; ++i)
        if (slots[i].made && !(slots[i].source == slot_source(layer, i))) {
            slots[i] = Slot{};
            ++slot_rules.generation;
        }
}

// Brings the cache in step with what drawing depends on now. A full check looks at every
// tile's definition; a light one leaves that to the tiles a cell uses.
void prepare(bool floor_on, int size, bool full) {
    Cache& c = cache;
    const gfx::Font* font = draw_text_options.font;
    const bool same = c.wall && c.size == size && slot_rules.floors == floor_on && c.font == font &&
                      (!font || (c.font_width == font->width && c.font_height == font->height)) &&
                      std::memcmp(c.colours, ColourTable, sizeof c.colours) == 0;
    if (!same) {
        reset(c);
        c.size = size;
        slot_rules.floors = floor_on;
        c.font = font;
        c.font_width = font ? font->width : 0;
        c.font_height = font ? font->height : 0;
        std::memcpy(c.colours, ColourTable, sizeof c.colours);
        c.spill = cell_spill(size);
    } else if (full) {
        drop_stale(LAYER_WALL, WALL_SLOTS);
        drop_stale(LAYER_OBJECT, OBJECT_DEFINITION_COUNT);
        drop_stale(LAYER_INFO, INFO_SLOTS);
    }
    if (!full) return;
    for (int i = 0; i < MAP_DEFINITION_COUNT; ++i) {
        const uint16_t kind = map_definitions[i].kind;
        slot_rules.wall_class[i] = kind == MAPDOOR ? 1 : kind == MAPFLOOR ? 2 : 0;
    }
}

// Records the slot's drawing with the cell's corner at pattern position (px, py).
bool record(int layer, int index, int px, int py, gfx::Tile* tile) {
    const int size = cache.size, margin = cache.spill + 2;
    const int origin_x = margin + ((px - margin) & 7), origin_y = margin + ((py - margin) & 7);
    const int area = size + 2 * margin + 8;
    return gfx::record_tile(
               area, area, origin_x, origin_y, [&] { draw_layer(layer, index, 0, 0, size); }, tile) != 0;
}

// Draws one layer of the cell whose box starts at (x0, y0) of the current context.
template <bool Check>
void draw_slot(int layer, int index, int vc, int vr, int x0, int y0, int frame_x, int frame_y) {
    Slot& s = slots_of(layer)[index];
    if (Check && s.made && !(s.source == slot_source(layer, index))) {
        s = Slot{};
        ++slot_rules.generation;
    }
    const auto inside = [](const gfx::Tile& t) {
        return t.width <= 0 ||
               (t.x >= 0 && t.y >= 0 && t.x + t.width <= cache.size && t.y + t.height <= cache.size);
    };
    if (!s.made) {
        s.made = true;
        s.source = slot_source(layer, index);
        s.phased = draws_pattern(layer, index);
        if (s.phased) s.phases.resize(64);
        else s.direct = !record(layer, index, 0, 0, &s.tile);
        s.spills = s.direct || (!s.phased && !inside(s.tile));
    }
    if (s.direct) {
        drawn_inside_cells = false;
        draw_layer(layer, index, vc, vr, cache.size);
        return;
    }
    if (!s.phased) {
        if (s.spills) drawn_inside_cells = false;
        gfx::draw_tile(s.tile, x0, y0);
        return;
    }
    drawn_patterns = true;
    const int phase = ((frame_x & 7) << 3) | (frame_y & 7);
    gfx::Tile& t = s.phases[size_t(phase)];
    if (!(s.phases_made >> phase & 1)) {
        s.phases_made |= uint64_t{1} << phase;
        if (!record(layer, index, frame_x & 7, frame_y & 7, &t)) {
            // Cut off at the recording area's edge: this layer is drawn directly from now on.
            s.direct = s.spills = true;
            drawn_inside_cells = false;
            draw_layer(layer, index, vc, vr, cache.size);
            return;
        }
    }
    if (!inside(t)) {
        drawn_inside_cells = false;
        s.spills = true;
    }
    gfx::draw_tile(t, x0, y0);
}

}  // namespace


void draw_cell_direct(const LevelFile& lf, const MapDrawOptions& o, int c, int r, int vc, int vr, int size) {
    if (o.walls) draw_wall(lf, c, r, vc, vr, size, o.floors);
    if (o.objects) draw_object(lf, c, r, vc, vr, size);
    if (o.info) draw_info(lf, c, r, vc, vr, size);
}

void draw_plane_direct(const LevelFile& lf, int plane, int c, int r, int vc, int vr, int size) {
    if (plane == 0) draw_wall(lf, c, r, vc, vr, size, true);
    else if (plane == 1) draw_object(lf, c, r, vc, vr, size);
    else if (plane == 2) draw_info(lf, c, r, vc, vr, size);
}

int cell_spill(int size) {
    const gfx::Font* font = draw_text_options.font;
    if (size <= 4 || !font || font->width <= 0 || font->height <= 0) return 0;
    // The mark's character is centred on the cell, magnified as draw_mark does.
    const int mag = size > font->height + 1 ? size / font->height : 1;
    const int extent = std::max(font->width, font->height) * mag;
    return std::max(0, extent - size / 2 + 1);
}

namespace {

// The cells (c1..c2) x (r1..r2). Single: one cell of the writer, its door rule and tiles
// checked against the definitions as they are now.
template <bool Single>
void draw_block(const LevelFile& lf, const MapDrawOptions& o, int fc, int fr, int c1, int r1, int c2, int r2,
                int size) {
    const bool walls = o.walls, objects = o.objects, infos = o.info;
    const gfx::Context* target = gfx::current_context();
    const uint16_t* wall = lf.planes[0].cells;
    const uint16_t* object = lf.planes[1].cells;
    const uint16_t* info = lf.planes[2].cells;
    for (int r = r1; r <= r2; ++r) {
        const int vr = r - fr, y0 = vr * size, frame_y = target->y_offset + y0;
        for (int c = c1; c <= c2; ++c) {
            const int i = r * MAP_SIDE + c;
            const uint16_t w = walls ? wall[i] : 0, o = objects ? object[i] : 0, v = infos ? info[i] : 0;
            if ((w | o | v) == 0) continue;
            const int vc = c - fc, x0 = vc * size, frame_x = target->x_offset + x0;
            if (w >= MAP_DEFINITION_COUNT) {
                draw_slot<Single>(LAYER_UNDEFINED, 0, vc, vr, x0, y0, frame_x, frame_y);
            } else if (w) {
                const int slot =
                    Single ? w * 2 + (map_definitions[w].kind == MAPDOOR && floor_above(lf, c, r) ? 1 : 0)
                           : wall_slot(wall, i, w);
                draw_slot<Single>(LAYER_WALL, slot, vc, vr, x0, y0, frame_x, frame_y);
            }
            if (o >= OBJECT_DEFINITION_COUNT)
                draw_slot<Single>(LAYER_UNDEFINED, 0, vc, vr, x0, y0, frame_x, frame_y);
            else if (o) draw_slot<Single>(LAYER_OBJECT, o, vc, vr, x0, y0, frame_x, frame_y);
            if (v > LAST_DRAWN_INFO_VALUE)
                draw_slot<Single>(LAYER_UNDEFINED, 0, vc, vr, x0, y0, frame_x, frame_y);
            else if (v) draw_slot<Single>(LAYER_INFO, v, vc, vr, x0, y0, frame_x, frame_y);
        }
    }
}

// The map area's drawing, for the view, its whole-map pictures and the level pictures:
// the background, the grid when grid_colour >= 0, then the cells. With tiles, prepare has
// been called for size.
void draw_area(const LevelFile& lf, const MapDrawOptions& o, int fc, int fr, const CellBox& cells, int size,
               int grid_colour, bool direct, bool cell_pictures = true) {
    if (!direct && cell_pictures && size > 0 && cells.c1 <= cells.c2 && cells.r1 <= cells.r2 &&
        draw_area_from_cell_pictures(lf, o, fc, fr, cells, size, grid_colour))
        return;
    gfx::clear_context(ColourTable[0]);
    if (grid_colour >= 0) draw_grid(fc, fr, size, grid_colour);
    if (direct) {
        for (int r = cells.r1; r <= cells.r2; ++r)
            for (int c = cells.c1; c <= cells.c2; ++c) draw_cell_direct(lf, o, c, r, c - fc, r - fr, size);
    } else if (size > 0 && cells.c1 <= cells.c2 && cells.r1 <= cells.r2) {
        draw_block<false>(lf, o, fc, fr, cells.c1, cells.r1, cells.c2, cells.r2, size);
    }
}

}  // namespace

void draw_map_area(const LevelFile& lf, const MapDrawOptions& o, int fc, int fr, const CellBox& cells,
                   int size, int grid_colour, bool direct) {
    if (!direct && size > 0 && cells.c1 <= cells.c2 && cells.r1 <= cells.r2) prepare(o.floors, size, true);
    draw_area(lf, o, fc, fr, cells, size, grid_colour, direct);
}

void draw_cells_from_tiles(const LevelFile& lf, const MapDrawOptions& o, int fc, int fr, int c1, int r1,
                           int c2, int r2, int size) {
    if (size <= 0 || c1 > c2 || r1 > r2) return;
    prepare(o.floors, size, true);
    draw_block<false>(lf, o, fc, fr, c1, r1, c2, r2, size);
}

void draw_cell_from_tiles(const LevelFile& lf, const MapDrawOptions& o, int column, int row, int vc, int vr,
                          int size) {
    if (size <= 0) return;
    prepare(o.floors, size, false);
    draw_block<true>(lf, o, column - vc, row - vr, column, row, column, row, size);
}

namespace {

// ---- the map pictures ----

// The whole map drawn once at a small cell size (background, grid and every cell, as a
// redraw from the map's corner would), kept in step with the planes cell by cell; a redraw
// copies the part the view shows. It holds only while every cell's drawing stays inside
// its own box, for then no cell outside the view can reach into it and a cell can be
// redrawn alone. Pattern fills are anchored to the screen, so a picture that has one
// serves only views that put the map at the same place against the 8 x 8 pattern; a few
// such pictures are kept, as many as fit a memory budget, the one used longest ago going.
constexpr int PICTURE_MAX_SIZE = 16;         // 2057 x 2057 pixels at most
constexpr size_t PICTURE_MAX_UPDATES = 64;   // cells redrawn in place before a new picture
constexpr size_t PICTURE_BUDGET = 8u << 20;  // pixels kept in pictures, one at least

struct Picture {
    gfx::Context* frame = nullptr;  // the picture's own context, 8 pixels wider and higher
    gfx::Context* map = nullptr;    // the map in it, placed at the pattern phase
    bool usable = false, patterns = false;
    int size = 0, grid_colour = -1, phase_x = 0, phase_y = 0;
    MapDrawOptions options;
    uint64_t generation = 0, last_use = 0;
    bool deferred = false;  // a lazy redraw left it to be drawn afresh by the next one
    uint8_t wall_class[MAP_DEFINITION_COUNT] = {};  // the door rule reads it for any code
    std::vector<uint16_t> planes;                   // what the picture shows, plane after plane
    ~Picture() {
        gfx::destroy_context(map);
        gfx::destroy_context(frame);
    }
};

std::vector<std::unique_ptr<Picture>> pictures;
uint64_t picture_uses = 0;

// Background, grid and cells (c1..c2) x (r1..r2) inside the current context's clip box,
// from the layer tiles: what they did (drawn_inside_cells, drawn_patterns) says whether the
// picture can stand for a view.
void draw_picture_part(const Picture& p, const LevelFile& lf, int c1, int r1, int c2, int r2) {
    draw_area(lf, p.options, 0, 0, CellBox{c1, r1, c2, r2}, p.size, p.grid_colour, false, false);
}

// Redraws map cell (c, r) of the picture within its box.
void redraw_picture_cell(const Picture& p, const LevelFile& lf, int c, int r) {
    gfx::Context cell = *p.map;
    const int size = p.size;
    cell.clip_x1 = std::max(cell.clip_x1, cell.x_offset + c * size);
    cell.clip_y1 = std::max(cell.clip_y1, cell.y_offset + r * size);
    cell.clip_x2 = std::min(cell.clip_x2, cell.x_offset + c * size + size - 1);
    cell.clip_y2 = std::min(cell.clip_y2, cell.y_offset + r * size + size - 1);
    gfx::set_context(&cell);
    draw_picture_part(p, lf, c, r, c, r);
}

void copy_planes(const LevelFile& lf, std::vector<uint16_t>& out) {
    out.resize(PLANE_COUNT * PLANE_CELLS);
    for (int k = 0; k < PLANE_COUNT; ++k)
        std::memcpy(out.data() + k * PLANE_CELLS, lf.planes[k].cells, sizeof lf.planes[k].cells);
}

// Whether a cell would be drawn from a tile already known to reach past its cell's box (or
// drawn directly): then no whole-map picture can stand for a view, and drawing one first
// only to find that out is wasted. The cells take their tiles as draw_block's do.
bool known_to_spill(const LevelFile& lf, const MapDrawOptions& o) {
    const bool walls = o.walls, objects = o.objects, infos = o.info;
    const uint16_t* wall = lf.planes[0].cells;
    const uint16_t* object = lf.planes[1].cells;
    const uint16_t* info = lf.planes[2].cells;
    const auto spills = [](int layer, int index) {
        const Slot& s = slots_of(layer)[index];
        return s.made && s.spills;
    };
    for (int i = 0; i < int(PLANE_CELLS); ++i) {
        const uint16_t w = walls ? wall[i] : 0, o = objects ? object[i] : 0, v = infos ? info[i] : 0;
        if (w >= MAP_DEFINITION_COUNT) {
            if (spills(LAYER_UNDEFINED, 0)) return true;
        } else if (w) {
            if (spills(LAYER_WALL, wall_slot(wall, i, w))) return true;
        }
        if (o >= OBJECT_DEFINITION_COUNT ? spills(LAYER_UNDEFINED, 0) : o && spills(LAYER_OBJECT, o))
            return true;
        if (v > LAST_DRAWN_INFO_VALUE ? spills(LAYER_UNDEFINED, 0) : v && spills(LAYER_INFO, v)) return true;
    }
    return false;
}

// Brings picture p in step with lf for a view at pattern phase (phase_x, phase_y), drawing
// it afresh when it must; false when it cannot stand for the view.
bool update_picture(Picture& p, const LevelFile& lf, const MapDrawOptions& o, int size, int grid_colour,
                    int phase_x, int phase_y, bool lazily) {
    const bool phase = p.phase_x == phase_x && p.phase_y == phase_y;
    const bool same = p.frame && p.size == size && p.grid_colour == grid_colour &&
                      p.generation == slot_rules.generation && p.options == o && (phase || !p.patterns) &&
                      std::memcmp(p.wall_class, slot_rules.wall_class, sizeof p.wall_class) == 0;
    gfx::Context* const previous = gfx::current_context();
    if (same) {
        bool planes_same = true;
        for (int k = 0; k < PLANE_COUNT && planes_same; ++k)
            planes_same = std::memcmp(lf.planes[k].cells, p.planes.data() + k * PLANE_CELLS,
                                      sizeof lf.planes[k].cells) == 0;
        if (planes_same) return p.usable;
        // The cells that differ from what the picture shows, and each cell below a changed
        // wall (a door's bar follows the floor above it).
        std::vector<int> changed;
        for (int i = 0; i < int(PLANE_CELLS) && changed.size() <= PICTURE_MAX_UPDATES; ++i) {
            const bool wall = lf.planes[0].cells[i] != p.planes[size_t(i)];
            if (wall || lf.planes[1].cells[i] != p.planes[PLANE_CELLS + size_t(i)] ||
                lf.planes[2].cells[i] != p.planes[2 * PLANE_CELLS + size_t(i)]) {
                changed.push_back(i);
                if (wall && i + MAP_SIDE < int(PLANE_CELLS)) changed.push_back(i + MAP_SIDE);
            }
        }
        // A few cells: redrawn in place. A picture that could not stand for the view stays
        // so until it is drawn afresh (many cells changed, or what the drawing depends on).
        if (changed.size() <= PICTURE_MAX_UPDATES) {
            copy_planes(lf, p.planes);
            if (!p.usable) return false;
            drawn_inside_cells = true;
            drawn_patterns = false;
            for (int i : changed) redraw_picture_cell(p, lf, i % MAP_SIDE, i / MAP_SIDE);
            gfx::set_context(previous);
            p.usable = drawn_inside_cells;
            p.patterns = p.patterns || drawn_patterns;
            // A first pattern fill, drawn where this picture puts it rather than the view.
            if (!drawn_patterns || phase) return p.usable;
        }
    }
    if (known_to_spill(lf, o)) return false;
    // The whole map costs many times the cells a view shows: the first redraw after a
    // change draws only those, and the picture waits for a second redraw that wants it.
    if (lazily && !p.deferred) {
        p.deferred = true;
        return false;
    }
    p.deferred = false;
    const int side = MAP_SIDE * size + 1;
    if (!p.frame || p.size != size) {
        gfx::destroy_context(p.map);
        gfx::destroy_context(p.frame);
        p.map = nullptr;
        p.frame = gfx::create_context(side + 8, side + 8);
        if (!p.frame) return false;
    }
    gfx::destroy_context(p.map);
    p.map = gfx::create_subcontext(phase_x, phase_y, phase_x + side - 1, phase_y + side - 1, p.frame);
    p.size = size;
    p.grid_colour = grid_colour;
    p.generation = slot_rules.generation;
    p.options = o;
    p.phase_x = phase_x;
    p.phase_y = phase_y;
    std::memcpy(p.wall_class, slot_rules.wall_class, sizeof p.wall_class);
    copy_planes(lf, p.planes);
    drawn_inside_cells = true;
    drawn_patterns = false;
    gfx::set_context(p.map);
    draw_picture_part(p, lf, 0, 0, MAP_SIDE - 1, MAP_SIDE - 1);
    gfx::set_context(previous);
    p.usable = drawn_inside_cells;
    p.patterns = drawn_patterns;
    return p.usable;
}

// The picture for a view at cell size `size` and pattern phase (phase_x, phase_y): one
// that fits it, else a new one, or the one used longest ago when no more fit the budget.
Picture& picture_for(int size, int phase_x, int phase_y) {
    // Pictures at another cell size serve no view until they are drawn afresh anyway.
    pictures.erase(
        std::remove_if(pictures.begin(), pictures.end(), [&](const auto& p) { return p->size != size; }),
        pictures.end());
    Picture* found = nullptr;
    for (auto& p : pictures)
        if (p->phase_x == phase_x && p->phase_y == phase_y) found = p.get();
    if (!found)
        for (auto& p : pictures)
            if (!p->patterns) found = p.get();
    if (!found) {
        const size_t side = size_t(MAP_SIDE * size + 9);
        const size_t most = std::max<size_t>(1, PICTURE_BUDGET / (side * side));
        if (pictures.size() < most) {
            pictures.push_back(std::make_unique<Picture>());
            found = pictures.back().get();
            found->size = size;
        } else {
            found = std::min_element(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
                        return a->last_use < b->last_use;
                    })->get();
        }
    }
    found->last_use = ++picture_uses;
    return *found;
}

}  // namespace

int draw_map_from_picture(const LevelFile& lf, const MapDrawOptions& o, int fc, int fr, int size,
                          int grid_colour, bool lazily) {
    if (size <= 0 || size > PICTURE_MAX_SIZE || fc < 0 || fr < 0 || fc >= MAP_SIDE || fr >= MAP_SIDE)
        return 0;
    gfx::Context* view = gfx::current_context();
    prepare(o.floors, size, true);
    const int phase_x = (view->x_offset - fc * size) & 7, phase_y = (view->y_offset - fr * size) & 7;
    Picture& p = picture_for(size, phase_x, phase_y);
    // Only where the view shows under half the map: one that shows most of it would
    // draw nearly as much without the picture, and twice for every new picture.
    const long long shown = (long long)std::min(MAP_SIDE - fc, (view->clip_x2 - view->clip_x1) / size + 2) *
                            std::min(MAP_SIDE - fr, (view->clip_y2 - view->clip_y1) / size + 2);
    if (!update_picture(p, lf, o, size, grid_colour, phase_x, phase_y,
                        lazily && shown * 2 < static_cast<long long>(PLANE_CELLS)))
        return 0;
    const int side = MAP_SIDE * size + 1, x0 = fc * size, y0 = fr * size;
    // Past the map's end the view shows its background only.
    if (view->clip_x2 - view->x_offset >= side - x0 || view->clip_y2 - view->y_offset >= side - y0)
        gfx::clear_context(ColourTable[0]);
    gfx::copy_rect(view, 0, 0, p.map, x0, y0, side - 1, side - 1);
    return 1;
}

void drop_map_tiles() {
    pictures.clear();
    drop_cell_pictures();
    cache.wall.reset();
    cache.object.reset();
    cache.info.reset();
    cache.undefined.reset();
}
