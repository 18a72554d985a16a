// One ray through the level's grid: the first wall or door it meets.
#pragma once

struct WalkWorld;

struct RayHit {
    bool hit = false;     // false when the ray leaves the map first
    double distance = 0;  // in units of the ray's direction vector (see cast_ray)
    int column = 0, row = 0;
    int surface = 0;  // the WalkWorld surface met
    double u = 0;     // 0..1 across the face met, left to right as seen
    bool door = false;
};

// Casts from (x, y) along (dx, dy), not normalised: the distance is in multiples of that
// vector, so a ray of the camera's direction plus a sideways part gives the distance
// straight ahead. A wall is met at its face, a door at the line through its cell's middle.
RayHit cast_ray(const WalkWorld& world, double x, double y, double dx, double dy);
