/*
 * Turns a definition entry into symbol and mark calls. Marks come last so they lie over the
 * symbols, and a mark of 0 draws none.
 */
#include "mapview/cell_figures.h"

#include "defs/definitions.h"
#include "mapview/tile_symbols.h"

void draw_undefined_figure(int column, int row, int size) {
    draw_cross_figure(1, column, row, size, UNDEFINED_COLOUR);
}

void draw_entry_figure(const DefinitionEntry& e, int column, int row, int size, bool symbols) {
    // Without symbols the mark still shows, as for a floor whose display is off.
    if (symbols) {
        draw_symbol(e.symbol, column, row, e.color, e.color2, size);
        draw_symbol(e.symbol2, column, row, e.color2, e.color, size);
    }
    if (e.mark != 0) draw_mark(column, row, size, e.mark, e.mark_color);
}

void draw_door_figure(const DefinitionEntry& e, bool floor_above, int column, int row, int size) {
    draw_symbol(floor_above ? 11 : 12, column, row, e.color, e.color2, size);
    if (e.mark != 0) draw_mark(column, row, size, e.mark, e.mark_color);
}
