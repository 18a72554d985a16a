// Level files and definitions for the script tests, made with the level store itself: a
// file of a few levels whose planes a function fills, and small definition tables.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "defs/definitions.h"
#include "level/level_file.h"
#include "level/level_workspace.h"

struct TestLevel {
    int slot = 0;
    std::string name;
    std::function<void(MapPlane*)> fill;  // three planes, all 0 before
};

// Saves `levels` as the level file `name` in the current folder (work_path "./" for the
// swap files on the way). Returns false when the level store refused.
inline bool write_test_levels(const std::string& name, const std::vector<TestLevel>& levels) {
    std::unique_ptr<LevelFile> lf = new_level_file(name);
    for (const TestLevel& l : levels) {
        if (!switch_level(*lf, l.slot, 1)) return false;
        for (MapPlane& p : lf->planes) std::fill(std::begin(p.cells), std::end(p.cells), 0);
        if (l.fill) l.fill(lf->planes);
        std::snprintf(level_name(*lf, l.slot), LEVEL_NAME_SIZE, "%s", l.name.c_str());
        mark_modified(*lf);
    }
    return save_level_file(*lf, name) == 1;
}

inline void set_cell(MapPlane* planes, int plane, int x, int y, uint16_t code) {
    planes[plane].cells[y * MAP_SIDE + x] = code;
}

// Definitions of a small game: walls 1 and 2 (MAPWALL), 3 a door, 10..12 floors, 20 a
// tile; object 5 static with MOD_POINTER; info 7 a height.
inline void set_test_definitions() {
    reset_definitions();
    const auto wall = [](int code, uint16_t kind, const char* name, const char* description) {
        DefinitionEntry& e = map_definitions[code];
        e.kind = kind;
        std::snprintf(e.name, sizeof e.name, "%s", name);
        std::snprintf(e.description, sizeof e.description, "%s", description);
    };
    wall(1, MAPWALL, "STONE#", "Stone wall");
    wall(2, MAPWALL, "BRICK#", "Brick wall");
    wall(3, MAPDOOR, "DOOR$", "Wooden door");
    wall(10, MAPFLOOR, "FLOORA", "Floor A");
    wall(11, MAPFLOOR, "FLOORB", "Floor B");
    wall(12, MAPFLOOR, "FLOORC", "Floor C");
    wall(20, MAPTILE, "TILE", "Tile");
    object_definitions[5].kind = OBJSTATIC;
    object_definitions[5].modifier = MOD_POINTER;
    std::snprintf(object_definitions[5].name, sizeof object_definitions[5].name, "LEVER%%");
    info_definitions[7].kind = LHVHEIGHT;
    info_definitions[7].modifier = MOD_HEIGHT;
}
