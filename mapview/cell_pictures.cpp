#include "mapview/cell_pictures.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "defs/definitions.h"
#include "gfx/context.h"
#include "gfx/draw.h"
#include "gfx/tile.h"
#include "level/level_file.h"
#include "mapview/cell_box.h"
#include "mapview/cell_figures.h"
#include "mapview/draw_options.h"
#include "mapview/layer_slots.h"
#include "mapview/tile_symbols.h"
#include "resources/colour_table.h"

using namespace layer_slots;

namespace {

// At the larger cell sizes a view shows few cells, each many tile rows high: cleared, its
// grid drawn and then up to three layer tiles over it, a cell's pixels are passed over four
// times, a mark's OR rows pixel by pixel. When no drawing leaves its cell's box, a cell's
// pixels depend on its own codes alone (and, with a fill pattern, on where it lands
// against the pattern), so the whole box is drawn once for each such combination and then
// copied in one pass. Kept up to a budget of pixels, the ones used longest ago going first;
// the cells of the drawing under way are never dropped, so one drawing may go past it by
// the cells it shows.
constexpr int CELL_PICTURE_MIN_SIZE = 8;
constexpr size_t CELL_PICTURE_BUDGET = 8u << 20;

struct CellPicture {
    std::vector<uint8_t> pixels;  // size x size
    Source sources[3];            // of the wall, object and info layer it shows
    uint64_t last_use = 0;
};

struct CellPictures {
    int size = 0, grid_colour = -1;
    uint64_t generation = 0;
    std::unordered_map<uint64_t, CellPicture> map;
    size_t pixels = 0;
    uint64_t uses = 0;
    gfx::Context* scratch = nullptr;  // (size + 7) square: a cell at any pattern phase
};

CellPictures cell_pictures;

}  // namespace

void drop_cell_pictures() {
    CellPictures& p = cell_pictures;
    gfx::destroy_context(p.scratch);
    p = CellPictures{};
}

namespace {

// A layer as (layer, slot index) with LAYER_UNDEFINED for codes without an entry and -1 for
// none: what a cell picture's key holds of it.
struct CellLayers {
    int layer[3] = {-1, -1, -1};
    int index[3] = {0, 0, 0};
};

CellLayers cell_layers(const LevelFile& lf, const MapDrawOptions& options, int i) {
    CellLayers l;
    const uint16_t* wall = lf.planes[0].cells;
    const uint16_t w = options.walls ? wall[i] : 0;
    const uint16_t o = options.objects ? lf.planes[1].cells[i] : 0;
    const uint16_t v = options.info ? lf.planes[2].cells[i] : 0;
    if (w >= MAP_DEFINITION_COUNT) l.layer[0] = LAYER_UNDEFINED;
    else if (w) l.layer[0] = LAYER_WALL, l.index[0] = wall_slot(wall, i, w);
    if (o >= OBJECT_DEFINITION_COUNT) l.layer[1] = LAYER_UNDEFINED;
    else if (o) l.layer[1] = LAYER_OBJECT, l.index[1] = o;
    if (v > LAST_DRAWN_INFO_VALUE) l.layer[2] = LAYER_UNDEFINED;
    else if (v) l.layer[2] = LAYER_INFO, l.index[2] = v;
    return l;
}

bool has_mark(const CellLayers& l) {
    for (int k = 0; k < 3; ++k)
        if (l.layer[k] >= 0) {
            const DefinitionEntry* e = layer_entry(l.layer[k], l.index[k]);
            if (e && e->mark != 0) return true;
        }
    return false;
}

// Whether every cell of `cells` stays inside its box at this size, so that the cell
// pictures can stand for the drawing: every shape is clipped to its cell, only a mark's
// character may reach out.
bool cells_stay_inside(const LevelFile& lf, const MapDrawOptions& o, const CellBox& cells, int size) {
    if (marks_stay_inside(size)) return true;
    for (int r = cells.r1; r <= cells.r2; ++r)
        for (int c = cells.c1; c <= cells.c2; ++c)
            if (has_mark(cell_layers(lf, o, r * MAP_SIDE + c))) return false;
    return true;
}

uint64_t cell_key(const CellLayers& l, int phase, bool grid) {
    uint64_t key = grid ? 1 : 0;
    const int bits[3] = {11, 10, 5};
    for (int k = 0; k < 3; ++k)
        key = key << bits[k] | uint64_t(l.layer[k] < 0                  ? 0
                                        : l.layer[k] == LAYER_UNDEFINED ? 1
                                                                        : l.index[k] + 2);
    return key << 6 | uint64_t(phase);
}

bool draws_any_pattern(const CellLayers& l) {
    for (int k = 0; k < 3; ++k)
        if (l.layer[k] >= 0 && draws_pattern(l.layer[k], l.index[k])) return true;
    return false;
}

// Drops the pictures used longest ago, none of the drawing under way, to make room.
void trim_cell_pictures(uint64_t drawing_from) {
    CellPictures& p = cell_pictures;
    if (p.pixels <= CELL_PICTURE_BUDGET) return;
    std::vector<std::pair<uint64_t, uint64_t>> by_use;
    for (const auto& [key, picture] : p.map)
        if (picture.last_use < drawing_from) by_use.emplace_back(picture.last_use, key);
    std::sort(by_use.begin(), by_use.end());
    // Down to three quarters, so that trimming is not repeated at every new picture.
    for (const auto& [use, key] : by_use) {
        if (p.pixels <= CELL_PICTURE_BUDGET / 4 * 3) break;
        auto it = p.map.find(key);
        p.pixels -= it->second.pixels.size();
        p.map.erase(it);
    }
}

// Draws the cell of these layers whole, as a full drawing shows it with the cell's corner
// at pattern position (phase_x, phase_y): background, its part of the grid, its layers.
void draw_cell_picture(const CellLayers& l, int phase_x, int phase_y, int grid_colour, CellPicture& out) {
    CellPictures& p = cell_pictures;
    const int size = p.size;
    gfx::Context cell = *p.scratch;
    cell.x_offset = phase_x;
    cell.y_offset = phase_y;
    cell.width = cell.height = size;
    cell.clip_x1 = phase_x;
    cell.clip_y1 = phase_y;
    cell.clip_x2 = phase_x + size - 1;
    cell.clip_y2 = phase_y + size - 1;
    gfx::Context* const previous = gfx::current_context();
    gfx::set_context(&cell);
    gfx::clear_context(ColourTable[0]);
    // The grid of the map's last cell is what every cell's box holds of the grid.
    if (grid_colour >= 0) draw_grid(MAP_SIDE - 1, MAP_SIDE - 1, size, grid_colour);
    for (int k = 0; k < 3; ++k)
        if (l.layer[k] >= 0) {
            draw_layer(l.layer[k], l.index[k], 0, 0, size);
            out.sources[k] = slot_source(l.layer[k], l.index[k]);
        }
    gfx::set_context(previous);
    out.pixels.resize(size_t(size) * size);
    const gfx::Frame* f = p.scratch->frame;
    for (int y = 0; y < size; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * size,
                    f->pixels.data() + size_t(phase_y + y) * f->width + phase_x, size_t(size));
}

bool sources_hold(const CellLayers& l, const CellPicture& picture) {
    for (int k = 0; k < 3; ++k)
        if (l.layer[k] >= 0 && !(picture.sources[k] == slot_source(l.layer[k], l.index[k]))) return false;
    return true;
}

}  // namespace

// The map area as draw_area draws it, every cell the clip box shows copied from its cell
// picture (the cells outside `cells` as empty ones), the rest of the area past the map's
// end cleared and its grid edge drawn. False, having drawn nothing, when the cell
// pictures cannot stand for the drawing. prepare has been called for size.
bool draw_area_from_cell_pictures(const LevelFile& lf, const MapDrawOptions& o, int fc, int fr,
                                  const CellBox& cells, int size, int grid_colour) {
    if (size < CELL_PICTURE_MIN_SIZE || !cells_stay_inside(lf, o, cells, size)) return false;
    CellPictures& p = cell_pictures;
    if (p.size != size || p.grid_colour != grid_colour || p.generation != slot_rules.generation ||
        !p.scratch) {
        drop_cell_pictures();
        p.size = size;
        p.grid_colour = grid_colour;
        p.generation = slot_rules.generation;
        p.scratch = gfx::create_context(size + 7, size + 7);
        if (!p.scratch) return false;
    }
    gfx::Context* const target = gfx::current_context();
    const int x1 = target->clip_x1 - target->x_offset, x2 = target->clip_x2 - target->x_offset;
    const int y1 = target->clip_y1 - target->y_offset, y2 = target->clip_y2 - target->y_offset;
    if (x1 > x2 || y1 > y2) return true;
    // Left of or above the origin a full drawing shows no grid, and may show cells of
    // `cells` placed there: left to it.
    if (x1 < 0 || y1 < 0) return false;
    const int map_right = (MAP_SIDE - fc) * size, map_bottom = (MAP_SIDE - fr) * size;
    const int c1 = fc + std::max(0, x1 / size), c2 = std::min(MAP_SIDE - 1, fc + x2 / size);
    const int r1 = fr + std::max(0, y1 / size), r2 = std::min(MAP_SIDE - 1, fr + y2 / size);
    const uint64_t drawing_from = p.uses + 1;
    std::vector<const uint8_t*> row;
    // Neighbouring cells often hold the same codes: the pictures found in this drawing,
    // by key, spare most of the table's look-ups and checks.
    struct Found {
        uint64_t key = ~uint64_t{0};
        CellPicture* picture = nullptr;
    };
    Found found[64];
    for (int r = r1; r <= r2 && c1 <= c2; ++r) {
        row.clear();
        const int y0 = (r - fr) * size, frame_y = target->y_offset + y0;
        for (int c = c1; c <= c2; ++c) {
            const int frame_x = target->x_offset + (c - fc) * size;
            const bool shown = c >= cells.c1 && c <= cells.c2 && r >= cells.r1 && r <= cells.r2;
            const CellLayers l = shown ? cell_layers(lf, o, r * MAP_SIDE + c) : CellLayers{};
            const bool phased = draws_any_pattern(l);
            const int phase = phased ? ((frame_x & 7) << 3) | (frame_y & 7) : 0;
            const uint64_t key = cell_key(l, phase, grid_colour >= 0);
            Found& memo = found[(key ^ key >> 17 ^ key >> 31) & 63];
            if (memo.key == key) {
                memo.picture->last_use = ++p.uses;
                row.push_back(memo.picture->pixels.data());
                continue;
            }
            auto it = p.map.find(key);
            if (it != p.map.end() && !sources_hold(l, it->second)) {
                p.pixels -= it->second.pixels.size();
                p.map.erase(it);
                it = p.map.end();
            }
            if (it == p.map.end()) {
                it = p.map.emplace(key, CellPicture{}).first;
                draw_cell_picture(l, phased ? frame_x & 7 : 0, phased ? frame_y & 7 : 0, grid_colour,
                                  it->second);
                p.pixels += it->second.pixels.size();
            }
            it->second.last_use = ++p.uses;
            row.push_back(it->second.pixels.data());
            memo = Found{key, &it->second};
        }
        gfx::draw_square_row(row.data(), int(row.size()), size, (c1 - fc) * size, y0);
    }
    trim_cell_pictures(drawing_from);
    // Past the map's end: the background and the grid's closing lines, as a full drawing.
    if (x2 >= map_right || y2 >= map_bottom) {
        gfx::Context rest = *target;
        const auto draw_rest = [&](int rx1, int ry1, int rx2, int ry2) {
            rest.clip_x1 = std::max(target->clip_x1, target->x_offset + rx1);
            rest.clip_y1 = std::max(target->clip_y1, target->y_offset + ry1);
            rest.clip_x2 = std::min(target->clip_x2, target->x_offset + rx2);
            rest.clip_y2 = std::min(target->clip_y2, target->y_offset + ry2);
            if (rest.clip_x1 > rest.clip_x2 || rest.clip_y1 > rest.clip_y2) return;
            gfx::set_context(&rest);
            gfx::clear_context(ColourTable[0]);
            if (grid_colour >= 0) draw_grid(fc, fr, size, grid_colour);
            gfx::set_context(target);
        };
        draw_rest(map_right, y1, x2, y2);
        draw_rest(x1, map_bottom, std::min(x2, map_right - 1), y2);
    }
    return true;
}
