// The figures that show one code in a cell: a definition's symbols and mark, a door's bar
// and the cross of a code no table describes. The map and the pick window draw them alike,
// into the kit's current context.
#pragma once

struct DefinitionEntry;

// Info values above this have no definition the map draws.
constexpr int LAST_DRAWN_INFO_VALUE = 17;
// The ColourTable index of the cross of a code no table describes.
constexpr int UNDEFINED_COLOUR = 87;

// The boxed cross in view cell (column, row), cells of `size` pixels.
void draw_undefined_figure(int column, int row, int size);
// e's symbol and second symbol (the colours swapped) when `symbols` is set, then its mark.
void draw_entry_figure(const DefinitionEntry& e, int column, int row, int size, bool symbols = true);
// A door's bar, horizontal under a floor (floor_above) and vertical else, then its mark.
void draw_door_figure(const DefinitionEntry& e, bool floor_above, int column, int row, int size);
