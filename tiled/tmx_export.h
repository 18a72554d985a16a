// A level as a map of the Tiled editor (TMX): 128 x 128 orthogonal tiles in the CSV
// layers "walls", "objects" and "info", and one tileset (a .tsx file and its PNG picture)
// with a tile for each look of each value the level uses in each plane (and with
// all_codes one for each other defined code), drawn by the map view's own drawing. Each
// tile has the integer properties "code" (the cell value) and "plane" (0 walls, 1
// objects, 2 info); an empty cell (value 0) is an empty tile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "io/failure.h"
#include "level/map_plane.h"

constexpr int TMX_MIN_CELL = 3, TMX_MAX_CELL = 64, TMX_DEFAULT_CELL = 16;

struct TmxExportLevel {
    const MapPlane* planes = nullptr;  // three; the caller's
    std::string name;                  // the level's name bytes (the map's "name" property)
    int number = 0;                    // its slot ("level")
    std::string source_file;           // the level file it came from ("file")
};

struct TmxExportOptions {
    int cell_size = TMX_DEFAULT_CELL;  // TMX_MIN_CELL..TMX_MAX_CELL pixels
    bool floors = false;               // floors with their symbols, as " display Floor " on
    // A tile for every defined code of each plane (the definitions' kind not the unused
    // one), not only for those the level uses, so that a Tiled user can place any kind.
    bool all_codes = false;
    // false: the tiles are not drawn, one blank tile for each value of each plane (no
    // definitions needed), and no picture is made: the texts alone, for tests.
    bool draw = true;
};

struct TmxFiles {
    std::string map;               // the .tmx text
    std::string tileset;           // the .tsx text
    std::vector<uint8_t> picture;  // the tileset's PNG (empty without drawing)
};

// Makes the three files of a level, the map naming its tileset `tileset_name` and the
// tileset its picture `picture_name` (names relative to the map's folder). Draws with the
// definitions, ColourTable and draw_text_options' font as they are. Returns 0 with the
// reason when the cell size is outside TMX_MIN_CELL..TMX_MAX_CELL, memory is short or
// the picture would be too large.
int make_tmx_files(const TmxExportLevel& level, const TmxExportOptions& o, const std::string& tileset_name,
                   const std::string& picture_name, TmxFiles& out, Failure* why = nullptr);

// The tileset and picture names of map `path`: its name without ".tmx" and ".tsx" and
// ".png" after it.
std::string tmx_tileset_path(const std::string& path);
std::string tmx_picture_path(const std::string& path);

// Writes map `path` with its tileset and picture beside it (tmx_tileset_path,
// tmx_picture_path), each replacing an old file only once complete: first the picture,
// then the tileset, then the map. Returns 0 with the reason; a file already written
// stays.
int export_tmx(const TmxExportLevel& level, const TmxExportOptions& o, const std::string& path,
               Failure* why = nullptr);
