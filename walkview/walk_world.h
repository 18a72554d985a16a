// A level as the walker sees it: which cells stop a ray, what they are drawn with, and the
// objects standing in the level. Made from the three planes and the definition tables.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "level/map_plane.h"
#include "walkview/walk_pictures.h"

struct DefinitionEntry;

enum class WalkCell : uint8_t {
    Open,        // floors, tiles, empty space: rays and the walker pass
    Wall,        // stops both
    DoorAcross,  // a door in the middle of its cell running west to east (floor above it)
    DoorAlong,   // one running north to south
};

// What a wall, door or object is drawn with: its picture, or a flat colour when the
// resource file has none for it.
struct WalkSurface {
    int picture = -1;  // index into WalkWorld::pictures, -1 for the flat colour
    int colour = 0;    // palette index: the map symbol's colour
};

struct WalkSprite {
    double x = 0, y = 0;  // the middle of its cell, in cells
    int surface = 0;
};

struct WalkWorld {
    WalkCell cells[PLANE_CELLS] = {};
    uint16_t surface[PLANE_CELLS] = {};  // index into surfaces, for walls and doors
    std::vector<WalkSurface> surfaces;
    std::vector<WalkPicture> pictures;
    // Each picture's texels as kit colours, through ColourTable as it was when the world was
    // built (it does not change while the editor runs): one lookup a pixel less.
    std::vector<std::vector<uint8_t>> shown;
    std::vector<WalkSprite> sprites;
    // What the world was last made from, and the surfaces and pictures already looked up
    // (by plane * 65536 + code, and by name; -1 for no picture), so that an update reads
    // only the cells that changed and loads no picture twice.
    MapPlane walls_seen{}, objects_seen{};
    std::map<int, int> surface_of;
    std::map<std::string, int> picture_of;
};

// The two flat colours (palette indexes) above and below the walls.
constexpr int WALK_CEILING_COLOUR = 17;
constexpr int WALK_FLOOR_COLOUR = 24;

// Fills *world from a level's wall and object planes with the definition tables:
// MAPWALL and MAPUNKNOWN codes, and codes the table does not reach, are walls; MAPDOOR
// codes doors, turned as the map draws their bar (across when the cell above is a
// floor); everything else is open. Every object with a definition of its own kind
// (not OBJUNUSED or OBJINFODAT, whose codes mark places rather than things) and a name
// not of kind '?' stands as a sprite. Each name is loaded once through `load`.
void build_walk_world(const MapPlane& walls, const MapPlane& objects, const PictureLoader& load,
                      WalkWorld* world);

// Brings *world, made by build_walk_world, in step with the planes as they are now: the
// cells that changed (and the cells below them, whose doors turn by the cell above) and,
// when an object changed, the sprites. Returns the number of cells that changed.
int update_walk_world(const MapPlane& walls, const MapPlane& objects, const PictureLoader& load,
                      WalkWorld* world);

// The palette index a definition's symbols show on the map: the first symbol's colour,
// else that of the second (drawn in color2), else the mark's.
int symbol_colour(const DefinitionEntry& e);

// The cell at (column, row); Wall outside the map.
WalkCell walk_cell(const WalkWorld& world, int column, int row);
