// A region's cells drawn as the map view draws cells: for the paste's preview over the map
// and the Clipboard window.
#pragma once
#include "level/region.h"

struct MapDrawOptions;

// Draws `columns` x `rows` cells of `region` from its top-left one (at most its size) into
// the current context, region cell (x, y) at view cell (view_column + x, view_row + y) of
// cells of `size` pixels: each cell's box is cleared to colour 0 inside its grid lines, then
// what `options` shows of its three layers is drawn by the map's rules.
// Cells outside the context's clip box are skipped. Nothing for an empty region.
void draw_region_cells(const Region& region, const MapDrawOptions& options, int view_column, int view_row,
                       int size, int columns, int rows);
