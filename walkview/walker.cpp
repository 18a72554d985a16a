/*
 * Keeps a viewpoint in cell units on the level grid and moves it only where its surrounding square
 * meets no wall. Placing searches the grid for an open cell, moving tries each axis in turn, and
 * turning wraps the angle that moving and the compass names read.
 */
#include "walkview/walker.h"

#include <cmath>
#include <numbers>

#include "walkview/walk_world.h"

namespace {

// Doors do not block, and positions off the map do, since walk_cell reports them as Wall.
bool blocks(const WalkWorld& world, int column, int row) {
    return walk_cell(world, column, row) == WalkCell::Wall;
}

// Whether the walker's circle, as a square of side 2 * radius, touches a wall or the edge.
bool free_at(const WalkWorld& world, double x, double y) {
    // Floor, not truncation, sends -0.1 to column -1, off the map. At x = 3.1 the square spans 2.9
    // to 3.3, so columns 2 and 3 are both tested.
    const int c1 = int(std::floor(x - WALKER_RADIUS)), c2 = int(std::floor(x + WALKER_RADIUS));
    const int r1 = int(std::floor(y - WALKER_RADIUS)), r2 = int(std::floor(y + WALKER_RADIUS));
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            if (blocks(world, c, r)) return false;
    return true;
}

}  // namespace

int place_walker(const WalkWorld& world, int column, int row, Walker* w) {
    if (column < 0 || row < 0 || column >= MAP_SIDE || row >= MAP_SIDE) return 0;
    int best_column = -1, best_row = -1;
    long best = -1;
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c) {
            if (blocks(world, c, r)) continue;
            // Squared distance orders cells as true distance does; an open target gives 0 and
            // always wins.
            const long d = long(c - column) * (c - column) + long(r - row) * (r - row);
            if (best < 0 || d < best) {
                best = d;
                best_column = c;
                best_row = r;
            }
        }
    if (best < 0) return 0;
    w->x = best_column + 0.5;
    w->y = best_row + 0.5;
    w->angle = 0;
    return 1;
}

int move_walker(const WalkWorld& world, Walker* w, double forward, double sideways) {
    const double s = std::sin(w->angle), c = std::cos(w->angle);
    // Looking along (s, -c); the right hand points along (c, s).
    const double dx = forward * s + sideways * c, dy = -forward * c + sideways * s;
    int moved = 0;
    // A blocked step is dropped whole, not shortened to reach the wall.
    if (dx != 0 && free_at(world, w->x + dx, w->y)) {
        w->x += dx;
        moved = 1;
    }
    // Tested from the x just updated, so both steps together cannot end in a corner.
    if (dy != 0 && free_at(world, w->x, w->y + dy)) {
        w->y += dy;
        moved = 1;
    }
    return moved;
}

void turn_walker(Walker* w, double radians) {
    constexpr double full = 2 * std::numbers::pi;
    w->angle = std::fmod(w->angle + radians, full);
    // fmod keeps the sign of its first argument: a quarter turn left from north gives -pi/2,
    // stored as 3*pi/2.
    if (w->angle < 0) w->angle += full;
}

int walker_column(const Walker& w) { return int(std::floor(w.x)); }
int walker_row(const Walker& w) { return int(std::floor(w.y)); }

const char* walker_direction(const Walker& w) {
    static const char* const names[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // The mask wraps the top of the circle: 350 degrees is 7.78 octants, rounds to 8 and becomes
    // 0, "N".
    const int octant = int(std::lround(w.angle / (std::numbers::pi / 4))) & 7;
    return names[octant];
}

const char* walker_facing(const Walker& w) {
    static const char* const names[] = {"N", "E", "S", "W"};
    // At 50 degrees this rounds 0.56 up to "E", while walker_direction says "NE".
    return names[int(std::lround(w.angle / (std::numbers::pi / 2))) & 3];
}
