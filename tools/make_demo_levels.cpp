// Writes the demo level file "velkrin.rtl" through the level store: a handful of levels
// of the demo game (rooms divided by walls, doors, guards, furniture, pick-ups and info
// values), the other slots left empty. Codes are those of data/*.kvr.
// Usage: make_demo_levels [OUTPUT]   (default velkrin.rtl)
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "io/file_lock.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"

namespace {

// The codes stay packed in groups, as the definition files list them.
// clang-format off
// Wall plane codes (mapdata.kvr).
enum : uint16_t {
    // Two ranges here are tested by value, so their members must stay together: next_to_door takes
    // DOOR_WOOD to DOOR_TIMED (0x40-0x46) as doors, and is_floor takes AREA_FIRST to FLOOR_RAISED
    // (0x6c-0x86) as floor. The 20 area codes end at 0x7f, just below FLOOR_EXIT. POOL, STEPPING
    // and CARPET lie above the range, so nothing is placed on them by free_cell.
    STONE = 0x01, STONE_BANNER = 0x02, STONE_SHIELD = 0x03, BRICK = 0x04, BRICK_WINDOW = 0x05,
    PLANKS = 0x06, LOGS = 0x07, PANELS = 0x08, RIBBED = 0x09, PLATES = 0x0a, MARBLE = 0x0b,
    CAVE = 0x0c, TILED = 0x0d, MOSSY = 0x0e, MOSSY_LOW = 0x0f, HALF_WOOD = 0x10, TIMBER = 0x11,
    GLASS = 0x12, SWITCH_UP = 0x13, SWITCH_DOWN = 0x14, ELEVATOR = 0x15, HATCH = 0x16,
    EXIT_SIGN = 0x17, SKY_DAY = 0x18, SKY_NIGHT = 0x19, BOARDED = 0x1a,
    DOOR_WOOD = 0x40, DOOR_STEEL = 0x41, PORTCULLIS = 0x42, DOOR_ELEVATOR = 0x43,
    DOOR_GOLD = 0x44, DOOR_SILVER = 0x45, DOOR_TIMED = 0x46,
    AREA_FIRST = 0x6c, AREA_COUNT = 20, FLOOR_EXIT = 0x80, FLOOR_SECRET = 0x81,
    FLOOR_AMBUSH = 0x82, FLOOR_WATER = 0x83, FLOOR_DARK = 0x84, FLOOR_QUIET = 0x85,
    FLOOR_RAISED = 0x86,
    FENCE = 0x90, POOL = 0x91, LAVA = 0x92, GRATE = 0x93, RUBBLE = 0x94, STEPPING = 0x95,
    CARPET = 0x96, PIT = 0x97,
};

// Object plane codes (objdata.kvr).
enum : uint16_t {
    // The start, guards, officer and dog each own four consecutive codes, one per direction, and a
    // direction 0-3 is added to the first. PATROL_NORTH owns eight, 0x5a-0x61, so its quarter
    // turns are two apart.
    START_NORTH = 0x13, TABLE = 0x17, TABLE_CHAIRS = 0x18, CEILING_LAMP = 0x19,
    FLOOR_LAMP = 0x1a, BARREL = 0x1b, COLUMN = 0x1c, PLANT = 0x1d, SKELETON = 0x1e,
    WELL = 0x1f, CRATE = 0x20, FLAG = 0x21, ARMOUR = 0x22, BED = 0x23, BOOKS = 0x24,
    BONES = 0x25, STATUE = 0x26,
    PISTOL = 0x30, RIFLE = 0x31, ROCKETS = 0x32, CLIP = 0x33, AMMO_BOX = 0x34,
    GRENADES = 0x35, TIME_BOMB = 0x36,
    KEY_GOLD = 0x40, KEY_SILVER = 0x41, CUP = 0x42, CHEST = 0x43, MEDKIT = 0x44, MEAL = 0x45,
    LIFE = 0x46, TRAP_DOOR = 0x50, LEVER_UP = 0x51, LEVER_DOWN = 0x52,
    PATROL_NORTH = 0x5a, MOVE_NS = 0x62, MOVE_EW = 0x63, PUSH_WALL = 0x64, TELEPORT = 0x65,
    GUARD_STAND = 0x6c, GUARD_PATROL = 0x70, OFFICER = 0x74, DOG = 0x78, BOSS_BRASK = 0x7c,
    BOSS_WARDEN = 0x7d,
};

// Info values (infodata.kvr).
enum : uint16_t {
    INFO_AMBUSH = 1, INFO_PATROL = 2, INFO_HEIGHT = 3, INFO_ITEM_HEIGHT = 4, INFO_TIMER = 5,
    INFO_POINTER = 6, INFO_GENERIC = 7, INFO_MUSIC = 8, INFO_EXIT = 9, INFO_SECRET_EXIT = 10,
    INFO_END = 11, INFO_DARK = 12, INFO_LIGHT = 14, INFO_SOUND = 15, INFO_START = 16,
    INFO_FOG = 17, INFO_TRIGGER = 18,
};
// clang-format on

// Directions as the codes order them: north, east, south, west.
const int dx4[4] = {0, 1, 0, -1}, dy4[4] = {-1, 0, 1, 0};

// The same numbers on every platform and every run.
struct Random {
    // Must never be zero: the shifts and xors below would then yield zero for ever. A zero seed is
    // therefore replaced by 1, and no non-zero state can turn into zero.
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 1) {}
    // Returns 0 to n - 1, or 0 if n is not positive. The state moves on in either case, so adding,
    // dropping or reordering a call changes everything drawn after it in that level.
    int below(int n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return n > 0 ? int(state % uint32_t(n)) : 0;
    }
    // The draw is 0 to 99, so 0 percent never succeeds and 100 always does; both still use up one
    // number.
    bool chance(int percent) { return below(100) < percent; }
};

// A leaf of divide(). Its corners lie on odd coordinates, so width and height are odd and the
// centre is an exact cell. `floor` holds the code last painted over the whole room, which later
// steps compare with or restore.
struct Room {
    int x1, y1, x2, y2;  // floor cells, inclusive
    uint16_t floor;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    int area() const { return width() * height(); }
};

// A removed door stays in the list with its flag set, so the indexes used to undo a removal and to
// choose the locked doors do not shift.
struct Door {
    int x, y;
    bool across;  // true: the passage runs north-south through a horizontal wall
    bool removed;
};

// `wall` is used for the dividing walls, `outer` for the building's edge and all the solid ground
// around it. The accents replace single cells of either, and `door` is the usual code where
// place_doors draws nothing special.
struct Theme {
    uint16_t wall, accent1, accent2, door, outer;
};

// guards_percent is the chance of one guard more than the room's area gives, not a share of the
// rooms. The sizes must be even because divide() relies on walls at even coordinates.
struct LevelSpec {
    int slot;
    const char* name;
    uint32_t seed;
    int width, height;  // extent of the building, even numbers
    Theme theme;
    int guards_percent;
    bool water, boss, locked, trap, night;
};

// Makes one level in its three planes. build() is meant to run once per object, since it adds to
// the room and door lists without clearing them.
class Builder {
public:
    // Zero means no object and no info value, and free_cell looks for it, so the planes must be
    // cleared before anything is placed.
    Builder(const LevelSpec& spec) : spec_(spec), rnd_(spec.seed) {
        for (MapPlane& p : planes_) std::memset(p.cells, 0, sizeof p.cells);
    }

    void build() {
        // Centres the building and rounds its origin down to an even cell. A width of 98 would
        // give 15, and the mask makes that 14; a width of 100 gives 14 directly.
        x0_ = (128 - spec_.width) / 2 & ~1;
        y0_ = (128 - spec_.height) / 2 & ~1;
        x1_ = x0_ + spec_.width;
        y1_ = y0_ + spec_.height;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) wall(x, y) = spec_.theme.outer;
        // Only the inside is cleared. The lines x0_, x1_, y0_ and y1_ keep the outer code and form
        // the building's edge.
        for (int y = y0_ + 1; y < y1_; ++y)
            for (int x = x0_ + 1; x < x1_; ++x) wall(x, y) = AREA_FIRST;
        divide(x0_, y0_, x1_, y1_, 0);
        // After 20 rooms the area codes start again, so room 20 shares 0x6c with room 0.
        for (size_t i = 0; i < rooms_.size(); ++i)
            paint_room(rooms_[i], uint16_t(AREA_FIRST + i % AREA_COUNT));
        // The order matters. Rooms are taken away while door cells still hold wall codes,
        // decoration may then paint over those cells, and place_doors overwrites it. Furnishing
        // comes last because next_to_door recognises doors by their final codes.
        carve_outline();
        decorate_walls();
        place_doors();
        furnish();
    }

    const MapPlane* planes() const { return planes_; }

private:
    // Rows of 128 cells, with no range check: callers that step to a neighbour near the map's edge
    // test in_map first.
    uint16_t& wall(int x, int y) { return planes_[0].cells[y * 128 + x]; }
    uint16_t& object(int x, int y) { return planes_[1].cells[y * 128 + x]; }
    uint16_t& info(int x, int y) { return planes_[2].cells[y * 128 + x]; }
    bool is_floor(int x, int y) {
        uint16_t c = wall(x, y);
        return c >= AREA_FIRST && c <= FLOOR_RAISED;
    }

    // Walls on even coordinates and passages on odd ones, so that no later wall ever
    // closes a door made earlier.
    void divide(int x1, int y1, int x2, int y2, int depth) {
        // Both stay even at every depth, because the first rectangle is even and each split lies
        // an even distance from its side.
        int w = x2 - x1, h = y2 - y1;  // both even
        bool can_v = w >= 6, can_h = h >= 6;
        // The random numbers are drawn only for small rectangles. One of 10 by 12 stops here with
        // 60 percent, and if not, gets the 12 percent chance as well. The product counts up to the
        // wall lines; the room itself would be 9 by 11.
        if ((!can_v && !can_h) || depth > 10 || (w * h <= 120 && rnd_.chance(60)) ||
            (w * h <= 320 && rnd_.chance(12))) {
            rooms_.push_back({x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0});
            return;
        }
        // Cuts across the longer side, with a coin toss for a square. If only one direction is
        // long enough, that one is taken.
        bool vertical = can_v && (!can_h || w > h || (w == h && rnd_.chance(50)));
        // A span of 10 gives a cut at 4 or 6, so rooms of 3 and 5 cells. A span of 8 is cut at 4,
        // and one of 6 at 2, which leaves rooms of 1 and 3 cells.
        int span = vertical ? w : h;
        // Keep rooms at least three cells wide where there is room for it.
        int at = span >= 10 ? 4 + 2 * rnd_.below((span - 8) / 2 + 1) : 2 * (span / 4);
        if (vertical) {
            int x = x1 + at;
            for (int y = y1 + 1; y < y2; ++y) wall(x, y) = spec_.theme.wall;
            // The door gets an odd row: with h = 8 it is y1 + 1, 3, 5 or 7. Each cut adds exactly
            // one door, so the rooms form a tree with a single route between any two of them.
            doors_.push_back({x, y1 + 1 + 2 * rnd_.below(h / 2), false, false});
            // Both halves take the new wall as their boundary and draw only inside it.
            divide(x1, y1, x, y2, depth + 1);
            divide(x, y1, x2, y2, depth + 1);
        } else {
            int y = y1 + at;
            for (int x = x1 + 1; x < x2; ++x) wall(x, y) = spec_.theme.wall;
            doors_.push_back({x1 + 1 + 2 * rnd_.below(w / 2), y, true, false});
            divide(x1, y1, x2, y, depth + 1);
            divide(x1, y, x2, y2, depth + 1);
        }
    }

    // Looks at the four direct neighbours only, so a door that meets the room just at a corner
    // does not count.
    bool touches(const Door& d, const Room& r) const {
        for (int k = 0; k < 4; ++k) {
            int nx = d.x + dx4[k], ny = d.y + dy4[k];
            if (nx >= r.x1 && nx <= r.x2 && ny >= r.y1 && ny <= r.y2) return true;
        }
        return false;
    }

    // Cells reachable from the first room through floors and doors.
    int reachable() {
        // Doors are added to the passable cells by hand, as their cells still hold wall codes
        // while the outline is carved. The fill starts in the first room, which is never taken
        // away.
        std::vector<uint8_t> seen(PLANE_CELLS, 0), passable(PLANE_CELLS, 0);
        for (int i = 0; i < int(PLANE_CELLS); ++i) passable[i] = is_floor(i % 128, i / 128);
        for (const Door& d : doors_)
            if (!d.removed) passable[d.y * 128 + d.x] = 1;
        std::vector<int> stack = {rooms_.front().y1 * 128 + rooms_.front().x1};
        int count = 0;
        // Cells are marked when pushed, not when popped, so none is counted twice.
        seen[stack[0]] = 1;
        while (!stack.empty()) {
            int c = stack.back();
            stack.pop_back();
            ++count;
            for (int k = 0; k < 4; ++k) {
                int nx = c % 128 + dx4[k], ny = c / 128 + dy4[k];
                // in_map has to come first, since it guards the two lookups after it.
                if (!in_map(nx, ny) || seen[ny * 128 + nx] || !passable[ny * 128 + nx]) continue;
                seen[ny * 128 + nx] = 1;
                stack.push_back(ny * 128 + nx);
            }
        }
        return count;
    }

    // Counts the cells that reachable() may enter, by the same rule. If the two numbers agree,
    // nothing is cut off.
    int open_cells() {
        int n = 0;
        for (int i = 0; i < int(PLANE_CELLS); ++i) n += is_floor(i % 128, i / 128);
        for (const Door& d : doors_) n += !d.removed;
        return n;
    }

    // Some rooms on the building's edge are left solid, so that its outline is not a
    // plain rectangle; a room stays if taking it away would cut the others off.
    void carve_outline() {
        // The first room is kept without a test: the player starts there and the flood fill begins
        // there.
        std::vector<Room> kept = {rooms_.front()};
        for (size_t i = 1; i < rooms_.size(); ++i) {
            Room r = rooms_[i];
            bool edge = r.x1 == x0_ + 1 || r.y1 == y0_ + 1 || r.x2 == x1_ - 1 || r.y2 == y1_ - 1;
            if (!edge || !rnd_.chance(25)) {
                kept.push_back(r);
                continue;
            }
            // Only the room's own cells are filled. The walls round it and the cells of its doors
            // already hold wall codes, so the gap is closed at once.
            for (int y = r.y1; y <= r.y2; ++y)
                for (int x = r.x1; x <= r.x2; ++x) wall(x, y) = spec_.theme.outer;
            // Remembers only the doors closed in this attempt, so an undo does not reopen those
            // that went with an earlier room.
            std::vector<size_t> closed;
            for (size_t d = 0; d < doors_.size(); ++d)
                if (!doors_[d].removed && touches(doors_[d], r))
                    doors_[d].removed = true, closed.push_back(d);
            // A 5 by 5 room with one open door lowers both counts by 26 and goes. One that still
            // joins two others leaves cells that the fill cannot reach, so it is put back.
            if (reachable() == open_cells()) continue;
            // Relies on paint_room having stored the floor code before the carving.
            for (int y = r.y1; y <= r.y2; ++y)
                for (int x = r.x1; x <= r.x2; ++x) wall(x, y) = r.floor;
            for (size_t d : closed) doors_[d].removed = false;
            kept.push_back(r);
        }
        // The kept rooms stay in order but move up, so room indexes from here on are not those the
        // area codes were given by.
        rooms_ = kept;
    }

    void paint_room(Room& r, uint16_t floor) {
        r.floor = floor;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) wall(x, y) = floor;
    }

    void decorate_walls() {
        for (int y = y0_; y <= y1_; ++y)
            for (int x = x0_; x <= x1_; ++x) {
                // Removed rooms hold the outer code and pass this test too; the next one drops
                // every cell that has no floor beside it.
                if (wall(x, y) != spec_.theme.wall && wall(x, y) != spec_.theme.outer) continue;
                bool faces_room = false;
                for (int d = 0; d < 4; ++d)
                    if (in_map(x + dx4[d], y + dy4[d]) && is_floor(x + dx4[d], y + dy4[d])) faces_room = true;
                if (!faces_room) continue;
                // One roll decides: 0-5 gives the first accent, 6-9 the second, and 10 a piece of
                // sky, but that only on the building's edge. The other walls stay plain.
                int roll = rnd_.below(100);
                if (roll < 6) wall(x, y) = spec_.theme.accent1;
                else if (roll < 10) wall(x, y) = spec_.theme.accent2;
                else if (roll < 11 && (x == x0_ || x == x1_ || y == y0_ || y == y1_))
                    wall(x, y) = spec_.night ? SKY_NIGHT : SKY_DAY;
            }
    }

    static bool in_map(int x, int y) { return x >= 0 && y >= 0 && x < 128 && y < 128; }

    void place_doors() {
        // The locked doors are chosen by their place in the full list: of 30 doors, 15 would be
        // gold and 10 silver. If that door was removed, the level has no such door, and its flag
        // stays false so that no key is laid out.
        for (size_t i = 0; i < doors_.size(); ++i) {
            const Door& d = doors_[i];
            if (d.removed) continue;
            uint16_t code = spec_.theme.door;
            if (spec_.locked && i == doors_.size() / 2) code = DOOR_GOLD, gold_door_ = true;
            else if (spec_.locked && i == doors_.size() / 3) code = DOOR_SILVER, silver_door_ = true;
            else if (rnd_.chance(12)) code = PORTCULLIS;
            else if (rnd_.chance(10)) code = DOOR_TIMED;
            wall(d.x, d.y) = code;
            // The timer value belongs to the door's own cell, so make_secret has to clear it when
            // it turns such a door into a wall.
            if (code == DOOR_TIMED) info(d.x, d.y) = INFO_TIMER;
        }
    }

    // A free floor cell of the room, or false.
    bool free_cell(const Room& r, int* x, int* y, int margin = 0) {
        // Picks at random instead of searching, so after 40 misses it can fail although a cell is
        // free. Callers must expect that; *x and *y are then unchanged. A margin of 1 in a room 5
        // wide leaves 3 columns, and a room too narrow for it fails without drawing a number.
        for (int tries = 0; tries < 40; ++tries) {
            int w = r.width() - 2 * margin, h = r.height() - 2 * margin;
            if (w <= 0 || h <= 0) return false;
            int cx = r.x1 + margin + rnd_.below(w), cy = r.y1 + margin + rnd_.below(h);
            // Cells beside a door are refused so that no object stands in the way through it.
            if (object(cx, cy) == 0 && is_floor(cx, cy) && !next_to_door(cx, cy)) {
                *x = cx, *y = cy;
                return true;
            }
        }
        return false;
    }

    bool next_to_door(int x, int y) {
        for (int d = 0; d < 4; ++d) {
            int nx = x + dx4[d], ny = y + dy4[d];
            if (in_map(nx, ny) && wall(nx, ny) >= DOOR_WOOD && wall(nx, ny) <= DOOR_TIMED) return true;
        }
        return false;
    }

    // Places nothing when no cell is found, so whatever goes through here is optional. An
    // info_value of 0 leaves the info plane as it is.
    void put(const Room& r, uint16_t code, int margin = 0, uint16_t info_value = 0) {
        int x, y;
        if (!free_cell(r, &x, &y, margin)) return;
        object(x, y) = code;
        if (info_value) info(x, y) = info_value;
    }

    void furnish() {
        // Start in the first room, exit in the room farthest from it.
        Room& start = rooms_.front();
        size_t exit_index = 0;
        int best = -1;
        for (size_t i = 0; i < rooms_.size(); ++i) {
            // Distance is counted in steps along x and y between the rooms' top left corners. On a
            // tie the earlier room stays the exit.
            int d = std::abs(rooms_[i].x1 - start.x1) + std::abs(rooms_[i].y1 - start.y1);
            if (d > best && i != 0) best = d, exit_index = i;
        }
        int sx = (start.x1 + start.x2) / 2, sy = (start.y1 + start.y2) / 2;
        object(sx, sy) = uint16_t(START_NORTH + rnd_.below(4));
        info(sx, sy) = INFO_START;
        info(start.x1, start.y1) = INFO_MUSIC;
        make_exit(rooms_[exit_index]);

        // With three rooms or fewer the index is one past the end and matches no room. With 8
        // rooms it is 4, or 5 if room 4 is already the exit.
        size_t secret_index = rooms_.size() > 3 ? rooms_.size() / 2 : rooms_.size();
        if (secret_index == exit_index) ++secret_index;
        for (size_t i = 1; i < rooms_.size(); ++i) {
            Room& r = rooms_[i];
            if (i == exit_index) continue;
            if (i == secret_index) {
                make_secret(r);
                continue;
            }
            // The new floor code is also stored in the room, because furnish_room reads it to make
            // all its guards wait in ambush.
            if (r.area() >= 40 && rnd_.chance(10)) {
                for (int y = r.y1; y <= r.y2; ++y)
                    for (int x = r.x1; x <= r.x2; ++x)
                        if (wall(x, y) == r.floor) wall(x, y) = FLOOR_AMBUSH;
                r.floor = FLOOR_AMBUSH;
            }
            furnish_room(r, i);
        }
        // The first room is skipped by the loop above and gets no guards.
        furnish_room_light(start);
        if (spec_.locked) {
            // In the first room, so that the gold door never locks its own key away.
            if (gold_door_) put(start, KEY_GOLD);
            if (silver_door_) put(rooms_[rooms_.size() > 2 ? 2 : 0], KEY_SILVER);
        }
        if (spec_.trap && rooms_.size() > 4) make_trap(rooms_[3]);
    }

    void furnish_room_light(const Room& r) {
        put(r, PLANT, 0);
        put(r, FLOOR_LAMP, 0, INFO_LIGHT);
        put(r, CLIP);
    }

    void furnish_room(Room& r, size_t index) {
        int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
        bool big = r.area() >= 48;
        if (big && r.width() >= 7 && r.height() >= 7) {
            // A hall: columns along the sides, a table and a lamp in the middle.
            for (int x = r.x1 + 1; x <= r.x2 - 1; x += 3) {
                // Columns stand every third cell, one cell in from the wall: in a room 9 wide at
                // its second, fifth and eighth. They are set directly, which works because the
                // room is still empty. At the least height of 7 the lamp's row is still clear of
                // them.
                object(x, r.y1 + 1) = COLUMN;
                object(x, r.y2 - 1) = COLUMN;
            }
            object(cx, cy) = TABLE_CHAIRS;
            object(cx, cy - 1) = CEILING_LAMP;
            info(cx, cy - 1) = INFO_ITEM_HEIGHT;
            info(cx, cy) = INFO_LIGHT;
            // Carpet does not count as floor for is_floor, so later objects keep off it.
            if (spec_.theme.wall == MARBLE) wall(cx, cy + 1) = CARPET, wall(cx - 1, cy + 1) = CARPET;
        } else if (r.area() <= 16) {
            static const uint16_t small[] = {BED, BOOKS, CRATE, BARREL, ARMOUR};
            put(r, small[rnd_.below(5)]);
            if (rnd_.chance(50)) put(r, MEAL);
        } else {
            // Reached by middling rooms, such as 5 by 5, and by long narrow ones, such as 5 by 11,
            // which are big enough for a hall but not wide enough.
            object(cx, cy) = rnd_.chance(50) ? TABLE : WELL;
            if (object(cx, cy) == WELL) info(cx, cy) = INFO_SOUND;
            put(r, FLOOR_LAMP, 0, INFO_LIGHT);
        }
        // Corners: barrels and crates.
        if (rnd_.chance(60) && object(r.x1, r.y1) == 0 && !next_to_door(r.x1, r.y1))
            object(r.x1, r.y1) = BARREL;
        if (rnd_.chance(40) && object(r.x2, r.y2) == 0 && !next_to_door(r.x2, r.y2))
            object(r.x2, r.y2) = CRATE;
        if (rnd_.chance(30)) put(r, FLAG);
        if (rnd_.chance(20)) put(r, STATUE);
        if (rnd_.chance(15)) put(r, SKELETON);
        if (rnd_.chance(10)) put(r, BONES);

        // Guards, facing into the room; some wait in ambush.
        int guards = r.area() / 30 + (rnd_.chance(spec_.guards_percent) ? 1 : 0);
        // A room of 100 cells gets 3 guards, or 4 if the level's percentage comes up.
        for (int g = 0; g < guards; ++g) {
            // That makes 55 percent standing guards, 20 patrols, 15 officers and 10 dogs.
            int roll = rnd_.below(100);
            uint16_t code = roll < 55 ? GUARD_STAND : roll < 75 ? GUARD_PATROL : roll < 90 ? OFFICER : DOG;
            int x, y;
            if (!free_cell(r, &x, &y)) break;
            object(x, y) = uint16_t(code + rnd_.below(4));
            // In an ambush room the second test is skipped, and so is its random number.
            if (r.floor == FLOOR_AMBUSH || rnd_.chance(20)) info(x, y) = INFO_AMBUSH;
        }
        // A patrol route around a bigger room: turn markers at its corners.
        if (r.width() >= 5 && r.height() >= 5 && rnd_.chance(40)) {
            // The markers lie one cell in from the corners and send the walker round clockwise:
            // east at the top left, then south, west and north.
            int ax = r.x1 + 1, ay = r.y1 + 1, bx = r.x2 - 1, by = r.y2 - 1;
            struct Turn {
                int x, y;
                uint16_t code;
            } turns[] = {{ax, ay, uint16_t(PATROL_NORTH + 2)},
                         {bx, ay, uint16_t(PATROL_NORTH + 4)},
                         {bx, by, uint16_t(PATROL_NORTH + 6)},
                         {ax, by, uint16_t(PATROL_NORTH + 0)}};
            bool clear = object(ax + 1, ay) == 0;
            for (const Turn& t : turns) clear = clear && object(t.x, t.y) == 0;
            // The route is laid whole or not at all, since a missing marker would break the loop.
            // The patrol starts beside the first marker, already facing east towards the second.
            if (clear) {
                for (const Turn& t : turns) object(t.x, t.y) = t.code, info(t.x, t.y) = INFO_PATROL;
                object(ax + 1, ay) = GUARD_PATROL + 1;
            }
        }
        // Pick-ups.
        static const uint16_t loot[] = {CLIP,  CLIP,   AMMO_BOX, MEDKIT,   MEAL,    CUP,
                                        CHEST, PISTOL, RIFLE,    GRENADES, ROCKETS, LIFE};
        int items = rnd_.below(3);
        // Rooms with an index below 4 draw from the first 9 of the 12 entries, so they never yield
        // grenades, rockets or a life. The clip is listed twice to make it twice as likely, so
        // keep the rarer things at the end.
        for (int i = 0; i < items; ++i) put(r, loot[rnd_.below(int(std::size(loot)) - (index < 4 ? 3 : 0))]);
        // The pool is the 3 by 3 block round the centre; a room of 5 by 5 keeps a ring of floor
        // one cell wide around it.
        bool pool_fits = r.width() >= 5 && r.height() >= 5;
        for (int y = cy - 1; y <= cy + 1 && pool_fits; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x) pool_fits = pool_fits && !next_to_door(x, y);
        if (spec_.water && pool_fits && rnd_.chance(35)) {
            // Laid after the furniture, guards and pick-ups, so cells that already hold an object
            // can keep their floor.
            for (int y = cy - 1; y <= cy + 1; ++y)
                for (int x = cx - 1; x <= cx + 1; ++x)
                    if (object(x, y) == 0) wall(x, y) = (x == cx && y == cy) ? STEPPING : POOL;
            info(cx + 1, cy + 1) = INFO_SOUND;
        }
        // A cell has room for one info value, so fog replaces the light or sound set at the centre
        // above.
        if (rnd_.chance(10)) info(cx, cy) = INFO_FOG;
    }

    void make_exit(Room& r) {
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) wall(x, y) = FLOOR_EXIT;
        r.floor = FLOOR_EXIT;
        // Elevator walls round the room, the switch on the far side.
        for (int x = r.x1 - 1; x <= r.x2 + 1; ++x)
            for (int y : {r.y1 - 1, r.y2 + 1})
                if (wall(x, y) == spec_.theme.wall || wall(x, y) == spec_.theme.outer ||
                    wall(x, y) == spec_.theme.accent1 || wall(x, y) == spec_.theme.accent2)
                    wall(x, y) = ELEVATOR;
        // The rows above and below took in the corners, so only the sides are left. Only plain and
        // accent walls are changed, which leaves doors and pieces of sky alone.
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x : {r.x1 - 1, r.x2 + 1})
                if (wall(x, y) == spec_.theme.wall || wall(x, y) == spec_.theme.outer ||
                    wall(x, y) == spec_.theme.accent1 || wall(x, y) == spec_.theme.accent2)
                    wall(x, y) = ELEVATOR;
        // Replaces whatever place_doors chose here, the locked and timed kinds included.
        for (const Door& d : doors_)
            if (!d.removed && touches(d, r)) wall(d.x, d.y) = DOOR_ELEVATOR;
        int sx = r.x2 + 1, sy = (r.y1 + r.y2) / 2;
        // If the middle of the east wall is a door or a piece of sky, it is left alone and no
        // switch is set there. The exit sign in the north wall follows the same rule.
        if (wall(sx, sy) == ELEVATOR) {
            wall(sx, sy) = SWITCH_UP;
            info(sx, sy) = spec_.boss ? INFO_END : INFO_EXIT;
        }
        int ex = (r.x1 + r.x2) / 2;
        if (wall(ex, r.y1 - 1) == ELEVATOR) wall(ex, r.y1 - 1) = EXIT_SIGN;
        if (spec_.boss) {
            // Set at the centre before any put() in this room, so those find the cell taken. The +
            // 2 below turns the guard and officer south.
            object((r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2) = spec_.slot == 5 ? BOSS_WARDEN : BOSS_BRASK;
            put(r, GUARD_STAND + 2);
            put(r, OFFICER + 2);
        } else {
            put(r, GUARD_STAND + rnd_.below(4));
        }
        put(r, CHEST);
    }

    void make_secret(Room& r) {
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) {
                wall(x, y) = FLOOR_SECRET;
                info(x, y) = INFO_DARK;
            }
        r.floor = FLOOR_SECRET;
        // Its doors become walls that move when pushed.
        for (const Door& d : doors_) {
            // The accent code makes each door look like a decorated wall, and the object marks it
            // as one that can be pushed.
            if (!d.removed && touches(d, r)) {
                wall(d.x, d.y) = spec_.theme.accent1;
                object(d.x, d.y) = PUSH_WALL;
                info(d.x, d.y) = 0;
            }
        }
        // No info value is passed for these, so their cells stay dark.
        put(r, CUP);
        put(r, CUP);
        put(r, CHEST);
        put(r, LIFE);
        put(r, SKELETON);
        info(r.x1, r.y1) = INFO_TRIGGER;
    }

    void make_trap(Room& r) {
        int x, y;
        // The margin keeps the trap door off the cells along the walls, so a room one cell wide
        // gets no trap. It is set before the lever looks for a place, which keeps the two from
        // sharing a cell.
        if (!free_cell(r, &x, &y, 1)) return;
        object(x, y) = TRAP_DOOR;
        info(x, y) = INFO_TRIGGER + 1;
        int lx, ly;
        if (!free_cell(r, &lx, &ly)) return;
        object(lx, ly) = LEVER_UP;
        info(lx, ly) = INFO_POINTER;
        put(r, TIME_BOMB, 0, INFO_TIMER);
    }

    LevelSpec spec_;
    // The single source of chance for every step, so each step's result depends on all the draws
    // before it.
    Random rnd_;
    MapPlane planes_[PLANE_COUNT];
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    // The first room is the start throughout. Later steps address others by index, so the order
    // must be kept.
    std::vector<Room> rooms_;
    std::vector<Door> doors_;
    // Set only when the locked door really stands in the level; furnish() lays out a key for each
    // that is true.
    bool gold_door_ = false, silver_door_ = false;
};

// The values are given by position, and the last five are water, boss, locked, trap and night.
// Sizes must be even and fit in 128 cells; the largest, 100 by 80, leaves 14 columns and 24 rows
// of solid ground on each side.
const LevelSpec levels[] = {
    {0,
     "The Gatehouse",
     101,
     64,
     56,
     {STONE, STONE_BANNER, STONE_SHIELD, DOOR_WOOD, STONE},
     40,
     false,
     false,
     false,
     false,
     false},
    {1,
     "Barracks",
     202,
     80,
     64,
     {PLANKS, LOGS, HALF_WOOD, DOOR_WOOD, BRICK},
     60,
     false,
     false,
     true,
     false,
     false},
    {2,
     "The Flooded Cellars",
     303,
     88,
     72,
     {MOSSY, MOSSY_LOW, CAVE, PORTCULLIS, CAVE},
     40,
     true,
     false,
     false,
     true,
     false},
    {3,
     "Armoury",
     404,
     96,
     64,
     {PLATES, RIBBED, TILED, DOOR_STEEL, RIBBED},
     70,
     false,
     false,
     true,
     true,
     false},
    {4,
     "The Great Hall",
     505,
     100,
     80,
     {MARBLE, STONE_BANNER, PANELS, DOOR_WOOD, STONE},
     60,
     false,
     true,
     false,
     false,
     false},
    {5,
     "Warden's Tower",
     606,
     72,
     72,
     {BRICK, BRICK_WINDOW, TIMBER, DOOR_STEEL, BRICK},
     80,
     false,
     true,
     true,
     true,
     true},
    {10,
     "Bonus: Roof Garden",
     1010,
     56,
     44,
     {TIMBER, GLASS, BOARDED, DOOR_WOOD, GLASS},
     20,
     true,
     false,
     false,
     false,
     false},
};

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = argc > 1 ? argv[1] : "velkrin.rtl";
    // A bare file name has no parent path, so the current directory stands in and game_path
    // becomes "./".
    std::filesystem::path dir = out.parent_path().empty() ? "." : out.parent_path();
    std::string name = out.filename().string();

    // Like every writer of a level file: never one a running editor has open.
    FileLock lock;
    // Taken before the old file is deleted, so a refusal leaves that file untouched.
    if (take_file_lock(out.string(), lock, nullptr, LockReach::NAME_AND_FILE) == 0) {
        std::fprintf(stderr, "%s: %s, nothing written\n", out.string().c_str(), HELD_BY_ANOTHER_EDITOR);
        return 1;
    }
    // Swap files go to a directory of their own; the save removes them again.
    char temp[] = "/tmp/make_demo_levels_XXXXXX";
    // mkdtemp writes the name it chose over the X's, so this must be a writable array.
    if (!mkdtemp(temp)) {
        std::perror("mkdtemp");
        return 1;
    }
    // All three paths end in a slash. They are set before the level file is created, which is
    // given only the bare name.
    game_path = dir.string() + "/";
    work_path = std::string(temp) + "/";
    export_path = work_path;
    std::error_code ec;
    // With an error code passed in, a file that does not exist yet is no error and nothing is
    // thrown.
    std::filesystem::remove(out, ec);  // a fresh file, not a save over an old one

    std::unique_ptr<LevelFile> lf = new_level_file(name);
    int status = 0;
    for (const LevelSpec& spec : levels) {
        // A new builder for each level starts with empty planes and its own seed, so changing one
        // entry of the table leaves the other levels as they were.
        Builder b(spec);
        b.build();
        // Has to precede the copying, because lf->planes carries no slot number of its own.
        if (!switch_level(*lf, spec.slot, 1)) {
            std::fprintf(stderr, "cannot switch to level %d\n", spec.slot);
            status = 1;
            break;
        }
        for (int p = 0; p < PLANE_COUNT; ++p) lf->planes[p] = b.planes()[p];
        char* level_title = level_name(*lf, spec.slot);
        // A name that is too long is cut to LEVEL_NAME_SIZE - 1 characters and still ends in a
        // zero.
        std::snprintf(level_title, LEVEL_NAME_SIZE, "%s", spec.name);
        if (!mark_modified(*lf)) {
            std::fprintf(stderr, "cannot mark level %d\n", spec.slot);
            status = 1;
            break;
        }
        recount(*lf);
    }
    // A failure in the loop skips the save, so an incomplete set of levels is not written.
    if (status == 0 && !save_level_file(*lf, name)) {
        std::fprintf(stderr, "cannot write %s\n", out.string().c_str());
        status = 1;
    }
    // Reached after a failed level or save as well, so the temporary directory does not stay
    // behind.
    std::filesystem::remove_all(temp, ec);
    if (status == 0) std::printf("%s: %zu levels\n", out.string().c_str(), std::size(levels));
    return status;
}
