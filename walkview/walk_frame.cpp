/*
 * Draws the walker's view of the level into a memory frame and then passes it on row by row. One
 * ray per screen column finds the nearest wall or door; ceiling and floor are filled in, wall
 * columns are painted over them, and objects come last, tested against the wall distances. The
 * column results and the frame live in buffers shared by all calls, so calls must not overlap, and
 * cast has to run before anything reads the columns.
 */
#include "walkview/walk_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/draw.h"
#include "resources/colour_table.h"
#include "walkview/ray_caster.h"
#include "walkview/walk_world.h"
#include "walkview/walker.h"

namespace {

// Nearer than this a wall would be drawn taller than any view; the walker's radius keeps
// it further from walls anyway, but it may stand on a door's line.
constexpr double NEAREST = 0.05;
// An object without a picture stands as a box this many cells wide and high.
constexpr double FLAT_SPRITE_SIDE = 0.5;

// Height in pixels of a one-cell wall at distance 1. Deriving it from the width alone keeps the
// scale equal across and down.
double focal_length(int view_width) { return (view_width / 2.0) / WALK_VIEW_PLANE; }

// dir has length 1; plane is at right angles to it, pointing to the right of the view, with length
// WALK_VIEW_PLANE.
struct Camera {
    double x, y, dir_x, dir_y, plane_x, plane_y;
};

// Angle 0 looks towards smaller y with the plane along +x; a quarter turn (pi / 2) looks along +x
// with the plane along +y.
Camera camera_of(const Walker& w) {
    const double s = std::sin(w.angle), c = std::cos(w.angle);
    return Camera{w.x, w.y, s, -c, c * WALK_VIEW_PLANE, s * WALK_VIEW_PLANE};
}

// The frame is put together here, row after row, and handed to the kit a row at a time.
std::vector<uint8_t> frame;
// Both are indexed by screen column. hits keeps the position across the face, which WalkColumn is
// not given here but the wall pictures need.
std::vector<WalkColumn> columns;
std::vector<RayHit> hits;

void cast(const WalkWorld& world, const Walker& w, int width, int height) {
    const Camera cam = camera_of(w);
    // A negative width gives empty buffers instead of a huge unsigned size.
    columns.assign(size_t(std::max(width, 0)), WalkColumn{});
    hits.assign(columns.size(), RayHit{});
    for (int x = 0; x < width; ++x) {
        // Runs from -1 to 1 through the pixel centres: with width 4 the columns get -0.75, -0.25,
        // 0.25 and 0.75. As the ray is not normalised, its distance is measured straight ahead,
        // which keeps flat walls from bulging.
        const double camera_x = 2.0 * (x + 0.5) / width - 1;
        const RayHit h = cast_ray(world, cam.x, cam.y, cam.dir_x + cam.plane_x * camera_x,
                                  cam.dir_y + cam.plane_y * camera_x);
        hits[x] = h;
        WalkColumn& col = columns[x];
        if (!h.hit) continue;
        col.hit = true;
        col.distance = std::max(h.distance, NEAREST);
        col.surface = h.surface;
        const int line = wall_height(width, col.distance);
        const int top = height / 2 - line / 2;
        col.top = std::max(top, 0);
        col.bottom = std::min(top + line - 1, height - 1);
    }
}

}  // namespace

// Both limits keep the conversion to int in range for tiny distances and very wide views.
int wall_height(int view_width, double distance) {
    return int(std::min(focal_length(view_width) / std::max(distance, NEAREST), 1e6));
}

void cast_walk_columns(const WalkWorld& world, const Walker& w, int width, int height,
                       std::vector<WalkColumn>* out) {
    cast(world, w, width, height);
    *out = columns;
}

void draw_walk_frame(const WalkWorld& world, const Walker& w, int width, int height) {
    if (width <= 0 || height <= 0) return;
    uint8_t kit[256];
    // Looks the colours up once per frame, keeping the low 8 bits, so that the pixel loops write
    // finished bytes.
    for (int i = 0; i < 256; ++i) kit[i] = uint8_t(ColourTable[i] & 0xFF);
    cast(world, w, width, height);
    frame.resize(size_t(width) * height);
    // With an odd height the floor gets the extra row: height 5 has 2 ceiling rows and 3 floor
    // rows.
    const int horizon = height / 2;
    std::fill(frame.begin(), frame.begin() + size_t(horizon) * width, kit[WALK_CEILING_COLOUR]);
    std::fill(frame.begin() + size_t(horizon) * width, frame.end(), kit[WALK_FLOOR_COLOUR]);

    const double focal = focal_length(width);
    for (int x = 0; x < width; ++x) {
        const WalkColumn& col = columns[x];
        if (!col.hit || col.top > col.bottom) continue;
        const WalkSurface& s = world.surfaces[col.surface];
        uint8_t* p = frame.data() + size_t(col.top) * width + x;
        // A negative picture number means a plain colour.
        if (s.picture < 0) {
            const uint8_t c = kit[s.colour & 0xFF];
            for (int y = col.top; y <= col.bottom; ++y, p += width) *p = c;
            continue;
        }
        const WalkPicture& pic = world.pictures[s.picture];
        const int line = wall_height(width, col.distance);
        // The uncut top is needed again here, because the picture is scaled to the whole line and
        // not to the visible part.
        const int top = height / 2 - line / 2;
        // u can be exactly 1, which would select a column past the picture's last one.
        const int tx = std::min(int(hits[x].u * pic.width), pic.width - 1);
        // Pictures are stored column by column, so one screen column reads consecutive bytes.
        const uint8_t* texels = world.shown[s.picture].data() + size_t(tx) * pic.height;
        // Rows of the picture in 16.16 fixed point; rounded down, the step never takes the
        // last row of the line past the picture's last row.
        const int64_t step = (int64_t(pic.height) << 16) / std::max(line, 1);
        int64_t v = int64_t(col.top - top) * step;
        const int count = col.bottom - col.top + 1;
        for (int i = 0; i < count; ++i, p += width, v += step) *p = texels[v >> 16];
    }

    // Objects, furthest first, each column hidden where a wall is nearer.
    const Camera cam = camera_of(w);
    // Solves each object's offset from the camera as side * plane + depth * dir, so depth is
    // measured straight ahead like the wall distances and the two can be compared.
    const double inverse = 1.0 / (cam.plane_x * cam.dir_y - cam.dir_x * cam.plane_y);
    struct Placed {
        double depth, side;
        int surface;
    };
    std::vector<Placed> placed;
    for (const WalkSprite& sp : world.sprites) {
        const double rx = sp.x - cam.x, ry = sp.y - cam.y;
        const double side = inverse * (cam.dir_y * rx - cam.dir_x * ry);
        const double depth = inverse * (-cam.plane_y * rx + cam.plane_x * ry);
        // Drops objects behind the camera or almost at it, which also keeps the later divisions by
        // depth away from zero.
        if (depth > NEAREST * 2) placed.push_back(Placed{depth, side, sp.surface});
    }
    // Nearer objects are painted later and so cover further ones; the order among equal depths is
    // not fixed.
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    for (const Placed& sp : placed) {
        const WalkSurface& s = world.surfaces[sp.surface];
        const WalkPicture* pic = s.picture >= 0 ? &world.pictures[s.picture] : nullptr;
        double wide = FLAT_SPRITE_SIDE, high = FLAT_SPRITE_SIDE;
        if (pic) {
            // The longer side fills one cell and the other keeps the proportion: 64 by 32 stands 1
            // wide and 0.5 high.
            const double longest = std::max(pic->width, pic->height);
            wide = pic->width / longest;
            high = pic->height / longest;
        }
        const double scale = focal / sp.depth;
        const double centre_x = width / 2.0 * (1 + sp.side / sp.depth / WALK_VIEW_PLANE);
        const int pixel_w = int(std::min(wide * scale, 1e6)), pixel_h = int(std::min(high * scale, 1e6));
        // Objects shrunk to nothing are left out; the steps below divide by these sizes.
        if (pixel_w <= 0 || pixel_h <= 0) continue;
        const int left = int(std::floor(centre_x - pixel_w / 2.0));
        // Objects stand on the floor. With height 200 and scale 100 this is row 149, and an object
        // 50 pixels high starts at row 100.
        const int floor_y = height / 2 - int(scale) / 2 + int(scale) - 1;  // the walls' bottom row
        const int top = floor_y - pixel_h + 1;
        const int x1 = std::max(left, 0), x2 = std::min(left + pixel_w - 1, width - 1);
        const int y1 = std::max(top, 0), y2 = std::min(floor_y, height - 1);
        if (x1 > x2 || y1 > y2) continue;
        const int64_t step = pic ? (int64_t(pic->height) << 16) / pixel_h : 0;
        for (int x = x1; x <= x2; ++x) {
            // Walls and doors both hide an object, and at equal distance they win.
            if (columns[x].hit && columns[x].distance <= sp.depth) continue;
            uint8_t* p = frame.data() + size_t(y1) * width + x;
            if (!pic) {
                const uint8_t c = kit[s.colour & 0xFF];
                for (int y = y1; y <= y2; ++y, p += width) *p = c;
                continue;
            }
            // Counts from the uncut left edge, so an object partly outside the view shows the
            // right part of its picture. The 64-bit product avoids overflow at large sizes.
            const int tx = std::min(int(int64_t(x - left) * pic->width / pixel_w), pic->width - 1);
            const uint8_t* texels = world.shown[s.picture].data() + size_t(tx) * pic->height;
            const uint8_t* opaque = pic->opaque.data() + size_t(tx) * pic->height;
            int64_t v = int64_t(y1 - top) * step;
            for (int y = y1; y <= y2; ++y, p += width, v += step) {
                const int64_t ty = std::min<int64_t>(v >> 16, pic->height - 1);
                // Pixels not marked opaque keep what was painted before: wall, floor, ceiling or a
                // further object.
                if (opaque[ty]) *p = texels[ty];
            }
        }
    }

    for (int y = 0; y < height; ++y) gfx::put_row(0, y, frame.data() + size_t(y) * width, width);
}
