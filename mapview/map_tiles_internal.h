// The layer tiles' parts the map drawing's own units share (the tiles and the cell
// pictures). Other code uses mapview/map_tiles.h instead.
#pragma once
#include <cstdint>

struct DefinitionEntry;

namespace map_tiles_internal {

// What a layer's drawing depends on besides the cell size and the options.
struct Source {
    uint8_t symbol = 0, color = 0, symbol2 = 0, color2 = 0, mark_color = 0;
    int8_t mark = 0;
    uint16_t kind = 0;
    bool operator==(const Source&) const = default;
};

// The tile tables: walls by code and door bar (code * 2 + 1: the horizontal bar of a door
// under a floor), objects by code, info values 1..17, and the cross of codes without an
// entry (index 0).
enum Layer { LAYER_WALL, LAYER_OBJECT, LAYER_INFO, LAYER_UNDEFINED };

// The definition slot `index` of `layer` draws; null for the cross of codes without an
// entry. The entry is the definition table's.
const DefinitionEntry* layer_entry(int layer, int index);
// What slot `index` of `layer` is drawn from now; an empty Source for the cross.
Source slot_source(int layer, int index);
// Draws what slot `index` of `layer` stands for at view cell (vc, vr) of the current
// context, by the floor option the tiles were last brought in step with.
void draw_layer(int layer, int index, int vc, int vr, int size);
// Whether the slot's drawing holds a pattern fill, which is anchored to the screen.
bool draws_pattern(int layer, int index);
// The wall slot of cell i of the wall plane `wall` holding non-zero wall code
// w < MAP_DEFINITION_COUNT: the code's, or its door bar when a door lies under a floor, by
// the door rule the tiles were last brought in step with.
int wall_slot(const uint16_t* wall, int i, uint16_t w);
// Changes whenever a tile is thrown away, so that what is drawn from the tiles knows.
uint64_t tiles_generation();

}  // namespace map_tiles_internal
