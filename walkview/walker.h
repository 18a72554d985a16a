// The walker: where the first-person view stands and looks, and how it moves.
#pragma once

struct WalkWorld;

struct Walker {
    double x = 0, y = 0;  // in cells: column x, row y; the middle of a cell is +0.5
    double angle = 0;     // radians, 0 looking up the map (north), growing clockwise
};

// How close the walker's middle comes to a wall, in cells.
constexpr double WALKER_RADIUS = 0.2;

// Puts the walker in the middle of (column, row), looking north; on a wall, in the open
// cell nearest to it (the first in row order among equally near ones). Returns 0,
// leaving *w alone, when the level has no open cell or the position is off the map.
int place_walker(const WalkWorld& world, int column, int row, Walker* w);

// Moves `forward` cells along the view and `sideways` to its right, each axis on its own
// so that a wall met at a slant is slid along; walls and the map's edge stop the walker,
// doors do not. Returns 1 when the walker moved.
int move_walker(const WalkWorld& world, Walker* w, double forward, double sideways);
void turn_walker(Walker* w, double radians);

// The cell the walker stands in.
int walker_column(const Walker& w);
int walker_row(const Walker& w);
// "N", "NE", "E", "SE", "S", "SW", "W" or "NW": the nearest of the eight directions.
const char* walker_direction(const Walker& w);
// "N", "E", "S" or "W": the nearest of the four.
const char* walker_facing(const Walker& w);
