// A box of map cells, as the map drawing takes the cells it draws.
#pragma once

// Map cells, columns c1..c2 and rows r1..r2; none when c1 > c2 or r1 > r2.
struct CellBox {
    int c1 = 0, r1 = 0, c2 = -1, r2 = -1;
};
