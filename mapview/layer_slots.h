// The layers a map cell is drawn in and the slots of each (one a code, and a door's bar
// under a floor), with what a slot is drawn from and the rules the drawing was last
// brought in step with: the parts the map tiles (map_tiles) and the whole-cell pictures
// (cell_pictures) share, below both. Other code uses mapview/map_tiles.h instead.
#pragma once
#include <cstdint>

#include "defs/definitions.h"

namespace layer_slots {

// What a layer's drawing depends on besides the cell size and the options.
struct Source {
    uint8_t symbol = 0, color = 0, symbol2 = 0, color2 = 0, mark_color = 0;
    int8_t mark = 0;
    uint16_t kind = 0;
    bool operator==(const Source&) const = default;
};

// The slot tables: walls by code and door bar (code * 2 + 1: the horizontal bar of a door
// under a floor), objects by code, info values 1..17, and the cross of codes without an
// entry (index 0).
enum Layer { LAYER_WALL, LAYER_OBJECT, LAYER_INFO, LAYER_UNDEFINED };

// What the slots are drawn by; the map tiles set it when they are brought in step.
struct SlotRules {
    bool floors = false;  // floors with their symbols
    // Per wall code: 1 door, 2 floor, 0 anything else (the door rule).
    uint8_t wall_class[MAP_DEFINITION_COUNT] = {};
    // Changes whenever a tile is thrown away, so that what is drawn from the tiles knows.
    uint64_t generation = 0;
};
extern SlotRules slot_rules;

// The definition slot `index` of `layer` draws; null for the cross of codes without an
// entry. The entry is the definition table's.
const DefinitionEntry* layer_entry(int layer, int index);
// What slot `index` of `layer` is drawn from now; an empty Source for the cross.
Source slot_source(int layer, int index);
// Draws what slot `index` of `layer` stands for at view cell (vc, vr) of the current
// context, by slot_rules' floor option.
void draw_layer(int layer, int index, int vc, int vr, int size);
// Whether the slot's drawing holds a pattern fill, which is anchored to the screen.
bool draws_pattern(int layer, int index);
// The wall slot of cell i of the wall plane `wall` holding non-zero wall code
// w < MAP_DEFINITION_COUNT: the code's, or its door bar when a door lies under a floor, by
// slot_rules' door rule.
int wall_slot(const uint16_t* wall, int i, uint16_t w);

}  // namespace layer_slots
