/*
 * Maps a layer and slot index to a definition entry, from which the other functions draw the slot,
 * collect what its drawing depends on or tell whether it holds a pattern. A layer without a table
 * gives null, which they take as the cross. slot_rules must be set before wall slots are computed
 * or floors drawn.
 */
#include "mapview/layer_slots.h"

#include "level/map_plane.h"
#include "mapview/cell_figures.h"

namespace layer_slots {

SlotRules slot_rules;

namespace {

Source source_of(const DefinitionEntry& e) {
    Source s;
    s.symbol = e.symbol;
    s.color = e.color;
    s.symbol2 = e.symbol2;
    s.color2 = e.color2;
    s.mark = e.mark;
    s.mark_color = e.mark_color;
    s.kind = e.kind;
    return s;
}

bool is_pattern(uint8_t symbol) { return symbol >= 43 && symbol <= 52; }

}  // namespace

// Walls by code and door bar, objects by code, info by value; null for the cross.
const DefinitionEntry* layer_entry(int layer, int index) {
    switch (layer) {
        // Two slots share a wall code: slots 14 and 15 both find entry 7, the odd one asking for a
        // door's bar.
        case LAYER_WALL: return &map_definitions[index / 2];
        case LAYER_OBJECT: return &object_definitions[index];
        case LAYER_INFO: return &info_definitions[index];
        default: return nullptr;
    }
}

Source slot_source(int layer, int index) {
    const DefinitionEntry* e = layer_entry(layer, index);
    return e ? source_of(*e) : Source{};
}

void draw_layer(int layer, int index, int vc, int vr, int size) {
    const DefinitionEntry* e = layer_entry(layer, index);
    if (!e) draw_undefined_figure(vc, vr, size);
    else if (layer != LAYER_WALL) draw_entry_figure(*e, vc, vr, size);
    else if (e->kind == MAPDOOR) draw_door_figure(*e, index & 1, vc, vr, size);
    else draw_entry_figure(*e, vc, vr, size, e->kind != MAPFLOOR || slot_rules.floors);
}

bool draws_pattern(int layer, int index) {
    const DefinitionEntry* e = layer_entry(layer, index);
    if (!e || (layer == LAYER_WALL && e->kind == MAPDOOR)) return false;
    return is_pattern(e->symbol) || is_pattern(e->symbol2);
}

int wall_slot(const uint16_t* wall, int i, uint16_t w) {
    const uint8_t* classes = slot_rules.wall_class;
    // The top row has no cell above it, and the code above must be in range before it indexes the
    // classes. Door 7 below a floor gives 15, otherwise 14.
    const bool bar = classes[w] == 1 && i >= MAP_SIDE && wall[i - MAP_SIDE] < MAP_DEFINITION_COUNT &&
                     classes[wall[i - MAP_SIDE]] == 2;
    return w * 2 + (bar ? 1 : 0);
}

}  // namespace layer_slots
