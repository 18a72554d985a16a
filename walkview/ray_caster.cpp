#include "walkview/ray_caster.h"

#include <cmath>
#include <limits>

#include "walkview/walk_world.h"

namespace {

constexpr double FAR = std::numeric_limits<double>::infinity();

double fraction(double v) { return v - std::floor(v); }

}  // namespace

RayHit cast_ray(const WalkWorld& world, double x, double y, double dx, double dy) {
    RayHit hit;
    int column = int(std::floor(x)), row = int(std::floor(y));
    const int step_x = dx < 0 ? -1 : 1, step_y = dy < 0 ? -1 : 1;
    // Ray lengths between two vertical and two horizontal grid lines, and to the first ones.
    const double delta_x = dx == 0 ? FAR : std::abs(1 / dx), delta_y = dy == 0 ? FAR : std::abs(1 / dy);
    double next_x = dx == 0 ? FAR : (dx < 0 ? x - column : column + 1 - x) * delta_x;
    double next_y = dy == 0 ? FAR : (dy < 0 ? y - row : row + 1 - y) * delta_y;
    double entered = 0;  // the ray length at which it came into the current cell
    bool x_side = false;
    // At most one cell of each grid line crossed before the ray leaves the map.
    for (int steps = 0; steps < 4 * MAP_SIDE + 4; ++steps) {
        if (column < 0 || row < 0 || column >= MAP_SIDE || row >= MAP_SIDE) return hit;
        const size_t at = size_t(row) * MAP_SIDE + column;
        const WalkCell cell = world.cells[at];
        const double leaves = std::min(next_x, next_y);
        if (cell == WalkCell::Wall && steps > 0) {
            hit.hit = true;
            hit.distance = entered;
            hit.column = column;
            hit.row = row;
            hit.surface = world.surface[at];
            // Across the face as seen: a face looked at from the west runs north to south...
            if (x_side) hit.u = step_x > 0 ? fraction(y + entered * dy) : 1 - fraction(y + entered * dy);
            else hit.u = step_y > 0 ? 1 - fraction(x + entered * dx) : fraction(x + entered * dx);
            return hit;
        }
        if (cell == WalkCell::DoorAcross || cell == WalkCell::DoorAlong) {
            // The door is the line through the cell's middle; it is met when the ray
            // crosses that line while inside the cell.
            const bool across = cell == WalkCell::DoorAcross;
            const double d = across ? dy : dx;
            if (d != 0) {
                const double t = ((across ? row : column) + 0.5 - (across ? y : x)) / d;
                if (t >= entered && t <= leaves && t > 0) {
                    hit.hit = true;
                    hit.door = true;
                    hit.distance = t;
                    hit.column = column;
                    hit.row = row;
                    hit.surface = world.surface[at];
                    const double along = across ? fraction(x + t * dx) : fraction(y + t * dy);
                    hit.u = across ? (step_y > 0 ? 1 - along : along) : (step_x > 0 ? along : 1 - along);
                    return hit;
                }
            }
        }
        if (next_x < next_y) {
            entered = next_x;
            next_x += delta_x;
            column += step_x;
            x_side = true;
        } else {
            entered = next_y;
            next_y += delta_y;
            row += step_y;
            x_side = false;
        }
    }
    return hit;
}
