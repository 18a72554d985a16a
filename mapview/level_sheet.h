// The sheet of the 100 level slots: each used slot's wall plane as a small picture in the
// map's colours with its number and name, the empty slots marked, the current slot framed
// and every exit drawn as an arrow from its slot to the slot it leads to. The editor shows
// it over the map area (F11) and plandex-levels draws it into a picture.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/font.h"
#include "level/level_file.h"

constexpr int SHEET_COLUMNS = 10;  // 10 x 10 slots, slot n at column n % 10, row n / 10

struct SheetExit {
    int to = 0;           // the level an exit of the slot leads to
    bool secret = false;  // a secret exit (LHVEXIT2)
    bool operator==(const SheetExit&) const = default;
};

struct SheetSlot {
    bool used = false;        // holds a level
    bool unreadable = false;  // holds one that could not be read: drawn without its picture
    char name[LEVEL_NAME_SIZE + 1] = {};
    // Per cell of the wall plane: the palette index the map fills it with, bit 8 set for a
    // wall or door (drawn first where a pixel stands for several cells). Empty when unused.
    std::vector<uint16_t> cells;
    std::vector<SheetExit> exits;  // each target once, ascending
};

struct LevelSheet {
    SheetSlot slots[LEVEL_COUNT];
    int current = -1;
};

// What the sheet shows besides the levels.
struct SheetLook {
    const gfx::Font* font = nullptr;  // the labels' font; none draws no labels
    int drag_from = -1;               // a slot being dragged, framed as such
    int drop_on = -1;                 // the slot under a drag
};

// Slot n of `sheet` from the level's planes (three; null for an empty slot) and name.
void set_sheet_slot(LevelSheet& sheet, int n, const MapPlane* planes, const char* name);
// Slot n of `sheet` from lf, wherever its level is (level/level_slots.h read_slot_planes):
// a level that cannot be read is marked unreadable. `scratch` holds three planes.
void read_sheet_slot(const LevelFile& lf, LevelSheet& sheet, int n, MapPlane* scratch);
// The whole sheet of lf, the current level too. Returns 0 when memory is short.
int read_level_sheet(const LevelFile& lf, LevelSheet& sheet);

// The exits of a level's planes (three): the levels 0..99 its exit values lead to
// (level/cell_links.h exit_level; the value of a switch's cell is a position instead), each
// once, ascending; the end of the episode leads to none.
std::vector<SheetExit> level_exits(const MapPlane* planes);

struct SheetBox {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive
};
// Where slot n lies in a sheet of width x height pixels.
SheetBox sheet_slot_box(int width, int height, int n);
// The slot under (x, y) of such a sheet; -1 outside it.
int sheet_slot_at(int width, int height, int x, int y);

// Draws the sheet into the current context from (0, 0), width x height pixels (at least
// 10 x 10), in ColourTable's colours.
void draw_level_sheet(const LevelSheet& sheet, int width, int height, const SheetLook& look);
