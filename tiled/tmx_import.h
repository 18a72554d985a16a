// Reading a map of the Tiled editor (TMX) into a level's three planes: the tile layers
// "walls", "objects" and "info" of a finite orthogonal 128 x 128 map, each cell's value
// the integer property "code" of its tile (an empty cell is 0).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "io/failure.h"
#include "level/level_header.h"
#include "level/map_plane.h"

// The largest map file and tileset file read.
constexpr uint64_t TMX_FILE_LIMIT = 32u << 20;
// All the tileset files of one map together (each distinct file counted once, however
// often the map names it), and the tiles that all its tilesets describe: a map past
// either is refused, naming the bound.
constexpr uint64_t TMX_TILESETS_BYTES_LIMIT = 64u << 20;
constexpr std::size_t TMX_TILES_LIMIT = std::size_t(1) << 19;

struct TmxLevel {
    ThreePlanes planes;  // 96 KB: keep it on the heap
    bool has_name = false;
    bool name_cut = false;  // the map's name was longer than a level name and was cut
    // The map's "name" property as level-name bytes (Latin-1; other characters '?').
    char name[LEVEL_NAME_SIZE + 1] = {};
};

// Gives the bytes of a tileset file that a map names in a tileset's "source"; called once
// for each distinct source, however often the map names it. Returns 0 with the reason
// when it cannot.
using TsxReader = std::function<int(const std::string& source, std::vector<uint8_t>& bytes, Failure* why)>;

// Reads the map in `bytes`, `name` naming it in failures. Returns 1, or 0 with the file
// and the reason in *why and `out` in an unspecified state: not XML, not a finite
// orthogonal map of 128 x 128, a missing or doubled layer, damaged layer data, a cell
// whose tile has no code, a flipped or turned tile, a code outside 0..65535, tilesets
// past TMX_TILESETS_BYTES_LIMIT or TMX_TILES_LIMIT together.
int parse_tmx(std::span<const uint8_t> bytes, const std::string& name, const TsxReader& tsx, TmxLevel& out,
              Failure* why = nullptr);

// The map file `path` with its tileset files read beside it (a source relative to the
// map's folder). Returns 0 as parse_tmx, or when a file cannot be read.
int read_tmx_file(const std::string& path, TmxLevel& out, Failure* why = nullptr);
