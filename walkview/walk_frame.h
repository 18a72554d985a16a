// One frame of the first-person view: a ray per screen column, walls and doors from their
// pictures, the objects as upright sprites behind which nearer walls hide them, the floor
// and ceiling flat.
#pragma once
#include <vector>

struct WalkWorld;
struct Walker;

// Half the field of view's width at distance 1 (about 66 degrees across).
constexpr double WALK_VIEW_PLANE = 0.66;

// A wall at straight-ahead distance d is drawn wall_height(width, d) pixels high.
int wall_height(int view_width, double distance);

// What a screen column shows of walls and doors.
struct WalkColumn {
    bool hit = false;
    double distance = 0;
    int top = 0, bottom = -1;  // rows drawn with the wall (inclusive, clipped to the view)
    int surface = 0;
};
// The columns of a view of width x height.
void cast_walk_columns(const WalkWorld& world, const Walker& w, int width, int height,
                       std::vector<WalkColumn>* columns);

// Draws the view into (0, 0)-(width - 1, height - 1) of the current context, every pixel
// of it, through ColourTable.
void draw_walk_frame(const WalkWorld& world, const Walker& w, int width, int height);

// What a click at view pixel (px, py) of a width x height view points at: with `wall`, the
// wall or door cell its column's ray meets; else the floor cell drawn under it (the ceiling
// above a floor cell stands for that cell; a click on a wall for the floor cell before it).
// Returns 0, leaving the cell alone, when the ray meets nothing or the pixel is outside.
int walk_view_cell(const WalkWorld& world, const Walker& w, int width, int height, int px, int py, bool wall,
                   int* column, int* row);
