/*
 * Reduces each level to a palette value per wall cell plus a list of exits, and draws those
 * summaries as a ten by ten grid. Reading goes through one scratch set of planes, slot by slot, so
 * the finished sheet keeps no planes and can be redrawn without the level file. Drawing and hit
 * testing take their geometry from the same integer division, which keeps a point and the box
 * drawn under it in agreement. ColourTable is looked up only while drawing, so a changed table
 * shows at the next draw.
 */
#include "mapview/level_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "defs/definitions.h"
#include "gfx/draw.h"
#include "level/cell_links.h"
#include "level/level_slots.h"
#include "mapview/cell_figures.h"
#include "resources/colour_table.h"

namespace {

// Palette indexes of the sheet's own parts.
constexpr int BACKGROUND = 10, SLOT_FRAME = 24, EMPTY_FILL = 14, EMPTY_TEXT = 6, LABEL_BACK = 11,
              LABEL_TEXT = 1, CURRENT_FRAME = 69, DRAG_FRAME = 1, EXIT_ARROW = 48, SECRET_ARROW = 152;
// The bit just above the palette byte, so one 16-bit value carries both the colour and whether the
// cell is a wall or door.
constexpr uint16_t SOLID = 0x100;

int colour(int index) { return ColourTable[index & 0xFF]; }

// What the map fills a wall cell with: its definition's colour; a code without an entry
// in the undefined cross's colour, an empty cell in the map's background.
uint16_t cell_value(uint16_t code) {
    if (code == 0) return 0;
    if (code >= MAP_DEFINITION_COUNT) return UNDEFINED_COLOUR;
    const DefinitionEntry& e = map_definitions[code];
    const bool solid = e.kind == MAPWALL || e.kind == MAPDOOR;
    return uint16_t(e.color | (solid ? SOLID : 0));
}

// Zero without a font, which gives the label's rows to the picture.
int label_height(const SheetLook& look) { return look.font ? look.font->height + 2 : 0; }

// The picture of a used slot: a square below the label, a pixel standing for one cell or
// a block of them (the block's first wall or door, else its first cell).
void draw_slot_picture(const SheetSlot& s, const SheetBox& b, int top) {
    // Box edges are inclusive and belong to the frame: x1 = 0 and x2 = 63 leave 62 columns inside.
    const int width = b.x2 - b.x1 - 1, height = b.y2 - top;
    const int side = std::min(width, height);
    // A slot marked unreadable has no cells, so it stops here, as does a box too small to hold a
    // picture.
    if (side <= 0 || s.cells.size() != PLANE_CELLS) return;
    const int x0 = b.x1 + 1 + (width - side) / 2, y0 = top + (height - side) / 2;
    std::vector<uint8_t> row(static_cast<std::size_t>(side));
    for (int py = 0; py < side; ++py) {
        // The map rows this pixel row covers, r2 excluded. With a map side of 128 and 50 pixels,
        // row 0 covers map rows 0 and 1; with 200 pixels the division can give an empty range,
        // which the max widens to one row.
        const int r1 = py * MAP_SIDE / side, r2 = std::max(r1 + 1, (py + 1) * MAP_SIDE / side);
        for (int px = 0; px < side; ++px) {
            const int c1 = px * MAP_SIDE / side, c2 = std::max(c1 + 1, (px + 1) * MAP_SIDE / side);
            uint16_t v = s.cells[std::size_t(r1) * MAP_SIDE + c1];
            // The break below leaves only the inner loop; testing v here ends the outer one too,
            // so the first wall or door in reading order wins.
            for (int r = r1; r < r2 && !(v & SOLID); ++r)
                for (int c = c1; c < c2; ++c) {
                    const uint16_t here = s.cells[std::size_t(r) * MAP_SIDE + c];
                    if (here & SOLID) {
                        v = here;
                        break;
                    }
                }
            row[std::size_t(px)] = uint8_t(colour(v & 0xFF));
        }
        gfx::put_row(x0, y0 + py, row.data(), side);
    }
}

void draw_label(const char* text, int x, int y, int room, int fg, int bg, const SheetLook& look) {
    if (!look.font || room <= 0) return;
    gfx::TextOptions o;
    o.font = look.font;
    o.fg = colour(fg);
    o.bg = colour(bg);
    // Cuts the text to whole characters that fit: a room of 60 with a font 8 wide shows at most 7.
    // The max avoids a division by zero.
    const int chars = std::min<int>(int(std::strlen(text)), room / std::max(1, look.font->width));
    if (chars > 0) gfx::draw_text(text, chars, x, y, o);
}

void draw_slot(const LevelSheet& sheet, int n, const SheetBox& b, const SheetLook& look) {
    const SheetSlot& s = sheet.slots[n];
    const int label = label_height(look);
    gfx::filled_box(b.x1, b.y1, b.x2, b.y2, colour(s.used ? 0 : EMPTY_FILL));
    gfx::box(b.x1, b.y1, b.x2, b.y2, colour(SLOT_FRAME));
    char text[LEVEL_NAME_SIZE + 8];
    if (s.used) {
        draw_slot_picture(s, b, b.y1 + 1 + label);
        std::snprintf(text, sizeof text, "%d %s", n, s.name);
        // The band ends on the row just above the picture's area, so neither covers the other.
        if (label) gfx::filled_box(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y1 + label, colour(LABEL_BACK));
        draw_label(text, b.x1 + 2, b.y1 + 2, b.x2 - b.x1 - 3, LABEL_TEXT, LABEL_BACK, look);
        if (s.unreadable) {
            gfx::line(b.x1 + 1, b.y1 + 1 + label, b.x2 - 1, b.y2 - 1, colour(EXIT_ARROW));
            gfx::line(b.x1 + 1, b.y2 - 1, b.x2 - 1, b.y1 + 1 + label, colour(EXIT_ARROW));
        }
    } else {
        std::snprintf(text, sizeof text, "%d", n);
        draw_label(text, b.x1 + 2, b.y1 + 2, b.x2 - b.x1 - 3, EMPTY_TEXT, EMPTY_FILL, look);
        const int line = look.font ? look.font->height : 0;
        draw_label("empty", b.x1 + 2, b.y1 + 3 + line, b.x2 - b.x1 - 3, EMPTY_TEXT, EMPTY_FILL, look);
    }
}

void frame(const SheetBox& b, int index) {
    const int c = colour(index);
    gfx::box(b.x1, b.y1, b.x2, b.y2, c);
    gfx::box(b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1, c);
}

// An arrow from the middle of slot a to near the middle of slot b, its head at b.
void draw_arrow(const SheetBox& a, const SheetBox& b, int index) {
    const double ax = (a.x1 + a.x2) / 2.0, ay = (a.y1 + a.y2) / 2.0;
    const double bx = (b.x1 + b.x2) / 2.0, by = (b.y1 + b.y2) / 2.0;
    const double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    // Centres less than a pixel apart give no direction, and dividing by the length would fail or
    // blow up.
    if (length < 1) return;
    // The head stops short of the target's middle, so arrows into one slot stay apart.
    const double reach = std::min((b.x2 - b.x1) / 3.0, (b.y2 - b.y1) / 3.0);
    const double ux = dx / length, uy = dy / length;
    const double hx = bx - ux * reach, hy = by - uy * reach;
    const int c = colour(index);
    gfx::line(int(std::lround(ax)), int(std::lround(ay)), int(std::lround(hx)), int(std::lround(hy)), c);
    const double head = std::max(3.0, reach / 2);
    // Each stroke is the reversed shaft direction turned by 0.45 radians, about 26 degrees, to one
    // side and then the other.
    for (const double side : {-0.45, 0.45}) {
        const double cs = std::cos(side), sn = std::sin(side);
        const double wx = -(ux * cs - uy * sn) * head, wy = -(ux * sn + uy * cs) * head;
        gfx::line(int(std::lround(hx)), int(std::lround(hy)), int(std::lround(hx + wx)),
                  int(std::lround(hy + wy)), c);
    }
}

}  // namespace

// Plain and secret exits are flagged apart, so a level reached by both kinds gets two entries, the
// plain one first. Walking the flags by level number gives the ascending order and drops repeats.
std::vector<SheetExit> level_exits(const MapPlane* planes) {
    bool exit[LEVEL_COUNT] = {}, secret[LEVEL_COUNT] = {};
    for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
        // Most cells hold no exit: their high byte says so before any call.
        const int high = planes[2].cells[i] >> 8;
        if (high != 0xE2 && high != 0xE4) continue;
        int to = 0;
        bool hidden = false;
        // A switch's value is a cell's position, whatever its bytes look like.
        if (!exit_level(planes[2].cells[i], &to, &hidden) || to >= LEVEL_COUNT ||
            names_a_cell(planes[0].cells[i], planes[1].cells[i]))
            continue;
        (hidden ? secret : exit)[to] = true;
    }
    std::vector<SheetExit> exits;
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        if (exit[n]) exits.push_back({n, false});
        if (secret[n]) exits.push_back({n, true});
    }
    return exits;
}

void set_sheet_slot(LevelSheet& sheet, int n, const MapPlane* planes, const char* name) {
    if (n < 0 || n >= LEVEL_COUNT) return;
    SheetSlot& s = sheet.slots[n];
    // Clears whatever the slot held before, so `name` must not point into this same slot. Without
    // planes the slot stays unused but keeps its name.
    s = SheetSlot{};
    if (name) std::snprintf(s.name, sizeof s.name, "%s", name);
    if (!planes) return;
    s.used = true;
    s.cells.resize(PLANE_CELLS);
    uint16_t values[MAP_DEFINITION_COUNT];
    // Works out each code's value once, leaving a table lookup per cell. Codes past the table are
    // caught in the loop below before they could index it.
    for (int code = 0; code < MAP_DEFINITION_COUNT; ++code) values[code] = cell_value(uint16_t(code));
    for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
        const uint16_t code = planes[0].cells[i];
        s.cells[i] = code < MAP_DEFINITION_COUNT ? values[code] : UNDEFINED_COLOUR;
    }
    s.exits = level_exits(planes);
}

void read_sheet_slot(const LevelFile& lf, LevelSheet& sheet, int n, MapPlane* scratch) {
    if (n < 0 || n >= LEVEL_COUNT) return;
    const char* name = lf.directory[n].name;
    if (!slot_has_level(lf, n)) {
        set_sheet_slot(sheet, n, nullptr, name);
    } else if (read_slot_planes(lf, n, scratch)) {
        set_sheet_slot(sheet, n, scratch, name);
    } else {
        // The flags must be set after this call, which resets the slot. With used set but no
        // cells, the slot is drawn with its label and a cross in place of the picture.
        set_sheet_slot(sheet, n, nullptr, name);
        sheet.slots[n].used = true;
        sheet.slots[n].unreadable = true;
    }
}

int read_level_sheet(const LevelFile& lf, LevelSheet& sheet) {
    // Allocated without throwing, so short memory returns 0 with the sheet untouched.
    std::unique_ptr<ThreePlanes> scratch(new (std::nothrow) ThreePlanes);
    if (!scratch) return 0;
    for (int n = 0; n < LEVEL_COUNT; ++n) read_sheet_slot(lf, sheet, n, scratch->planes);
    // A level number outside the slots becomes -1, which draws no current frame.
    sheet.current = lf.current_level < uint32_t(LEVEL_COUNT) ? int(lf.current_level) : -1;
    return 1;
}

SheetBox sheet_slot_box(int width, int height, int n) {
    const int c = n % SHEET_COLUMNS, r = n / SHEET_COLUMNS;
    // Each box ends one pixel before the next begins, so the sheet has no gaps and leftover pixels
    // are spread out. At width 645, column 0 is 0..63 and column 1 is 64..128, one pixel wider.
    return {c * width / SHEET_COLUMNS, r * height / SHEET_COLUMNS, (c + 1) * width / SHEET_COLUMNS - 1,
            (r + 1) * height / SHEET_COLUMNS - 1};
}

int sheet_slot_at(int width, int height, int x, int y) {
    if (width < SHEET_COLUMNS || height < SHEET_COLUMNS || x < 0 || y < 0 || x >= width || y >= height)
        return -1;
    // The boxes split the sheet by integer division: the column is the last box starting at x or before.
    int c = x * SHEET_COLUMNS / width, r = y * SHEET_COLUMNS / height;
    while (c + 1 < SHEET_COLUMNS && (c + 1) * width / SHEET_COLUMNS <= x) ++c;
    while (c > 0 && c * width / SHEET_COLUMNS > x) --c;
    while (r + 1 < SHEET_COLUMNS && (r + 1) * height / SHEET_COLUMNS <= y) ++r;
    while (r > 0 && r * height / SHEET_COLUMNS > y) --r;
    return r * SHEET_COLUMNS + c;
}

void draw_level_sheet(const LevelSheet& sheet, int width, int height, const SheetLook& look) {
    if (width < SHEET_COLUMNS || height < SHEET_COLUMNS) return;
    gfx::filled_box(0, 0, width - 1, height - 1, colour(BACKGROUND));
    // All slots are drawn before any arrow, since a slot drawn later would paint over arrows
    // crossing it. The frames come last, the drag frame over the current one.
    for (int n = 0; n < LEVEL_COUNT; ++n) draw_slot(sheet, n, sheet_slot_box(width, height, n), look);
    for (int n = 0; n < LEVEL_COUNT; ++n)
        for (const SheetExit& e : sheet.slots[n].exits)
            if (e.to != n)
                draw_arrow(sheet_slot_box(width, height, n), sheet_slot_box(width, height, e.to),
                           e.secret ? SECRET_ARROW : EXIT_ARROW);
    if (sheet.current >= 0 && sheet.current < LEVEL_COUNT)
        frame(sheet_slot_box(width, height, sheet.current), CURRENT_FRAME);
    if (look.drag_from >= 0 && look.drag_from < LEVEL_COUNT)
        frame(sheet_slot_box(width, height, look.drag_from), DRAG_FRAME);
    // While the drag is still over its own slot, that slot already has its frame.
    if (look.drop_on >= 0 && look.drop_on < LEVEL_COUNT && look.drop_on != look.drag_from)
        frame(sheet_slot_box(width, height, look.drop_on), DRAG_FRAME);
}
