/*
 * Turns two planes of map codes into the grid, surfaces and sprites that rays and the walker use.
 * A full build empties the world, sets every cell and then the sprites; an update compares the
 * planes with the copies kept in the world and redoes only what differs. Both work through a
 * short-lived Builder whose lookup tables belong to the world, so surface and picture indices stay
 * valid from one update to the next. An update therefore needs a world that has been built before.
 */
#include "walkview/walk_world.h"

#include <cstring>
#include <map>
#include <string>

#include "defs/definitions.h"
#include "resources/colour_table.h"

namespace {

// Symbols that draw nothing on the map (see the symbol table of tile_symbols.h).
bool draws_nothing(int symbol) {
    // Only the low byte counts: 0x140 becomes 64, which draws, and -1 becomes 255, which does not.
    symbol &= 0xFF;
    return symbol == 0 || (symbol >= 53 && symbol <= 63) || symbol >= 66;
}

// Codes no definition reaches are drawn in the colour the map gives values without one.
constexpr int NO_DEFINITION_COLOUR = 87;

struct Builder {
    WalkWorld* world;
    const PictureLoader& load;
    std::map<std::string, int>& picture_of;  // name -> index, -1 for none
    std::map<int, int>& surface_of;          // plane * 65536 + code -> surface

    // A failed load is remembered as -1, so a name without a picture is not tried again on later
    // updates.
    int picture(const char* name) {
        const auto found = picture_of.find(name);
        if (found != picture_of.end()) return found->second;
        WalkPicture p;
        int index = -1;
        if (load && load(name, &p) && p.width > 0 && p.height > 0 &&
            p.texels.size() == size_t(p.width) * p.height && p.opaque.size() == p.texels.size()) {
            // One index serves both pictures and shown, so the two vectors must grow together.
            index = int(world->pictures.size());
            std::vector<uint8_t> shown(p.texels.size());
            for (size_t i = 0; i < shown.size(); ++i) shown[i] = uint8_t(ColourTable[p.texels[i]] & 0xFF);
            world->shown.push_back(std::move(shown));
            world->pictures.push_back(std::move(p));
        }
        picture_of.emplace(name, index);
        return index;
    }

    int surface(int plane, int code) {
        // Keys stay distinct between planes as long as codes lie in 0..65535; plane 1, code 5
        // gives 65541.
        const int key = plane * 65536 + code;
        const auto found = surface_of.find(key);
        if (found != surface_of.end()) return found->second;
        WalkSurface s;
        if (const DefinitionEntry* e = find_definition(plane, code)) {
            s.colour = symbol_colour(*e);
            s.picture = picture(e->name);
        } else {
            s.colour = NO_DEFINITION_COLOUR;
        }
        const int index = int(world->surfaces.size());
        world->surfaces.push_back(s);
        surface_of.emplace(key, index);
        return index;
    }
};

// A code without a definition counts as MAPUNKNOWN, which set_cell turns into a wall.
int kind_of(int code) {
    const DefinitionEntry* e = find_definition(DEF_PLANE_MAP, code);
    return e ? e->kind : MAPUNKNOWN;
}

}  // namespace

int symbol_colour(const DefinitionEntry& e) {
    if (!draws_nothing(e.symbol)) return e.color;
    if (!draws_nothing(e.symbol2)) return e.color2;
    if (e.mark != 0) return e.mark_color;
    // With no drawing symbol and no mark, the first colour still serves.
    return e.color;
}

// Callers may pass positions off the grid; the bounds test comes before the row-by-row index is
// formed.
WalkCell walk_cell(const WalkWorld& world, int column, int row) {
    if (column < 0 || row < 0 || column >= MAP_SIDE || row >= MAP_SIDE) return WalkCell::Wall;
    return world.cells[size_t(row) * MAP_SIDE + column];
}

namespace {

// The result depends only on this cell's code and the one above it, so setting a cell twice does
// no harm.
void set_cell(Builder& b, const MapPlane& walls, int column, int row) {
    WalkWorld* world = b.world;
    const size_t at = size_t(row) * MAP_SIDE + column;
    const int code = walls.cells[at];
    WalkCell cell = WalkCell::Open;
    if (code != 0) {  // 0 is nothing there: open space
        switch (kind_of(code)) {
            case MAPWALL:
            case MAPUNKNOWN: cell = WalkCell::Wall; break;
            case MAPDOOR: {
                // As the map turns the door's bar: across when the cell above is a floor.
                const bool floor_above = row > 0 && kind_of(walls.cells[at - MAP_SIDE]) == MAPFLOOR;
                // A door in row 0 has no cell above and so is always DoorAlong.
                cell = floor_above ? WalkCell::DoorAcross : WalkCell::DoorAlong;
                break;
            }
            default: break;
        }
    }
    world->cells[at] = cell;
    // Open cells store 0, which is also a real surface index, so the cell's kind has to be checked
    // first.
    world->surface[at] = cell != WalkCell::Open ? uint16_t(b.surface(DEF_PLANE_MAP, code)) : 0;
}

// Rebuilds the whole list; surfaces already looked up are reused.
void set_sprites(Builder& b, const MapPlane& objects) {
    WalkWorld* world = b.world;
    world->sprites.clear();
    for (int row = 0; row < MAP_SIDE; ++row)
        for (int column = 0; column < MAP_SIDE; ++column) {
            const int code = objects.cells[size_t(row) * MAP_SIDE + column];
            if (code == 0) continue;
            const DefinitionEntry* e = find_definition(DEF_PLANE_OBJECT, code);
            if (e && (e->kind == OBJUNUSED || e->kind == OBJINFODAT)) continue;
            // An object without a definition gets an empty name, passes the marker test and stands
            // as a sprite in the flat colour.
            const std::string name = e ? e->name : "";
            if (!name.empty() && name.back() == '?') continue;  // a marker with no picture meant
            world->sprites.push_back(WalkSprite{column + 0.5, row + 0.5, b.surface(DEF_PLANE_OBJECT, code)});
        }
}

}  // namespace

// The planes passed in must not be the world's own seen copies, because the reset clears those
// before they are read.
void build_walk_world(const MapPlane& walls, const MapPlane& objects, const PictureLoader& load,
                      WalkWorld* world) {
    *world = WalkWorld{};
    Builder b{world, load, world->picture_of, world->surface_of};
    for (int row = 0; row < MAP_SIDE; ++row)
        for (int column = 0; column < MAP_SIDE; ++column) set_cell(b, walls, column, row);
    set_sprites(b, objects);
    world->walls_seen = walls;
    world->objects_seen = objects;
}

// Surfaces and pictures are only added here, never removed, so existing indices hold.
int update_walk_world(const MapPlane& walls, const MapPlane& objects, const PictureLoader& load,
                      WalkWorld* world) {
    Builder b{world, load, world->picture_of, world->surface_of};
    int changed = 0;
    for (int row = 0; row < MAP_SIDE; ++row) {
        const size_t first = size_t(row) * MAP_SIDE;
        if (std::memcmp(&walls.cells[first], &world->walls_seen.cells[first],
                        MAP_SIDE * sizeof walls.cells[0]) == 0)
            continue;
        for (int column = 0; column < MAP_SIDE; ++column) {
            if (walls.cells[first + column] == world->walls_seen.cells[first + column]) continue;
            ++changed;
            set_cell(b, walls, column, row);
            // Redone because a door there turns by the cell just changed, but not counted: a
            // change at column 3, row 4 also resets row 5 and returns 1.
            if (row + 1 < MAP_SIDE) set_cell(b, walls, column, row + 1);
        }
    }
    // Replaced only after the loop, which still compares against the old codes.
    world->walls_seen = walls;
    if (std::memcmp(objects.cells, world->objects_seen.cells, sizeof objects.cells) != 0) {
        for (size_t i = 0; i < PLANE_CELLS; ++i) changed += objects.cells[i] != world->objects_seen.cells[i];
        set_sprites(b, objects);
        world->objects_seen = objects;
    }
    return changed;
}
