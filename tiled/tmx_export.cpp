#include "tiled/tmx_export.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>

#include "defs/definitions.h"
#include "gfx/colour.h"
#include "gfx/tile.h"
#include "io/file_io.h"
#include "level/level_file.h"
#include "mapview/draw_options.h"
#include "mapview/map_tiles.h"
#include "resources/colour_table.h"

namespace {

constexpr const char* LAYER_NAMES[PLANE_COUNT] = {"walls", "objects", "info"};
// Tiles a row of the tileset's picture.
constexpr int PICTURE_COLUMNS = 16;
// The largest picture made, in bytes of red, green, blue and alpha.
constexpr std::size_t PICTURE_LIMIT = std::size_t{256} << 20;
// The widest margin a cell's drawing is recorded with before it counts as drawing
// without bounds.
constexpr int MARGIN_LIMIT = 256;

// One tile of the tileset: a value of a plane as one of its cells looks.
struct Look {
    int plane = 0;
    uint16_t code = 0;
    gfx::Tile tile;  // what drawing the cell's plane does, box relative to the cell's corner
};

bool same_tile(const gfx::Tile& a, const gfx::Tile& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.put == b.put &&
           a.keep == b.keep && a.rows == b.rows;
}

// Draws plane p of cell (c, r) as the map picture does: alone, with the fill patterns
// where the cell lies against them. Returns 0 when the drawing has no bounds.
bool record_cell(const LevelFile& lf, const MapDrawOptions& shown, int c, int r, int size, gfx::Tile* tile) {
    const int px = (c * size) & 7, py = (r * size) & 7;
    for (int margin = cell_spill(size) + 2; margin <= MARGIN_LIMIT; margin *= 2) {
        const int area = size + 2 * margin + 8;
        if (gfx::record_tile(
                area, area, margin + ((px - margin) & 7), margin + ((py - margin) & 7),
                [&] { draw_cell_direct(lf, shown, c, r, 0, 0, size); }, tile))
            return true;
    }
    return false;
}

// A look for each defined code of plane p that the level does not use (of_value empty),
// in code order: as it looks in the top-left cell, so a door has no floor above it.
bool add_unused_codes(LevelFile* lf, const MapDrawOptions& shown, int p, int size,
                      const std::vector<std::vector<uint32_t>>& of_value, std::vector<Look>& looks,
                      std::string* reason) {
    constexpr uint16_t unused_kind[PLANE_COUNT] = {MAPUNUSED, OBJUNUSED, LHVUNUSED};
    const uint16_t kept = lf ? lf->planes[p].cells[0] : 0;
    for (int code = 1; code < definition_count(p); ++code) {
        const DefinitionEntry* d = find_definition(p, code);
        if (!d || d->kind == unused_kind[p] || !of_value[std::size_t(code)].empty()) continue;
        Look look;
        look.plane = p;
        look.code = uint16_t(code);
        if (lf) {
            lf->planes[p].cells[0] = uint16_t(code);
            const bool drawn = record_cell(*lf, shown, 0, 0, size, &look.tile);
            lf->planes[p].cells[0] = kept;
            if (!drawn) {
                *reason = "the drawing of " + std::string(LAYER_NAMES[p]) + " value " + std::to_string(code) +
                          " has no bounds";
                return false;
            }
        }
        looks.push_back(std::move(look));
    }
    return true;
}

// Every look of every value the planes use, in plane order, then by first cell; `cells`
// gets each cell's look index + 1 (0 for value 0), plane after plane.
bool collect_looks(const TmxExportLevel& level, const TmxExportOptions& o, std::vector<Look>& looks,
                   std::vector<uint32_t>& cells, std::string* reason) {
    cells.assign(PLANE_COUNT * PLANE_CELLS, 0);
    std::unique_ptr<LevelFile> lf;
    if (o.draw) {
        lf.reset(new (std::nothrow) LevelFile);
        if (!lf) {
            *reason = std::strerror(ENOMEM);
            return false;
        }
        for (int p = 0; p < PLANE_COUNT; ++p) lf->planes[p] = level.planes[p];
    }
    // The looks of each value of the plane being collected.
    std::vector<std::vector<uint32_t>> of_value(65536);
    // A cell's drawing depends on its value, where it lies against the fill patterns and,
    // for a wall, the wall above it (a door's bar), as the map view's tiles do: cells alike
    // in these take the look already found without being drawn again.
    std::unordered_map<uint64_t, uint32_t> seen;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        for (auto& v : of_value) v.clear();
        seen.clear();
        // Each plane's looks are its own layer's drawing alone.
        MapDrawOptions shown;
        shown.walls = p == 0;
        shown.objects = p == 1;
        shown.info = p == 2;
        shown.floors = o.floors;
        for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
            const uint16_t code = level.planes[p].cells[i];
            if (code == 0) continue;
            const int c = int(i % MAP_SIDE), r = int(i / MAP_SIDE);
            const uint64_t phase = uint64_t((c * o.cell_size) & 7) << 3 | uint64_t((r * o.cell_size) & 7);
            const uint64_t above = p == 0 && r > 0 ? level.planes[0].cells[i - MAP_SIDE] : 0;
            const uint64_t key = uint64_t(code) << 32 | above << 8 | phase;
            if (const auto known = seen.find(key); known != seen.end()) {
                cells[p * PLANE_CELLS + i] = known->second;
                continue;
            }
            Look look;
            look.plane = p;
            look.code = code;
            if (lf && !record_cell(*lf, shown, c, r, o.cell_size, &look.tile)) {
                *reason = "the drawing of " + std::string(LAYER_NAMES[p]) + " value " + std::to_string(code) +
                          " has no bounds";
                return false;
            }
            std::vector<uint32_t>& known = of_value[code];
            uint32_t index = 0;
            for (uint32_t k : known)
                if (same_tile(looks[k].tile, look.tile)) index = k + 1;
            if (!index) {
                looks.push_back(std::move(look));
                known.push_back(uint32_t(looks.size() - 1));
                index = uint32_t(looks.size());
            }
            cells[p * PLANE_CELLS + i] = index;
            seen.emplace(key, index);
        }
        if (o.all_codes && !add_unused_codes(lf.get(), shown, p, o.cell_size, of_value, looks, reason))
            return false;
    }
    return true;
}

// How far the looks reach past their cell's box on any side.
int spill_of(const std::vector<Look>& looks, int size) {
    int spill = 0;
    for (const Look& l : looks) {
        const gfx::Tile& t = l.tile;
        if (t.width <= 0) continue;
        spill = std::max({spill, -t.x, -t.y, t.x + t.width - size, t.y + t.height - size});
    }
    return spill;
}

// The RGBA picture of the looks, `columns` to a row, tiles of `side` pixels with the
// cell's corner at (spill, spill). A pixel is transparent where the drawing left the
// background as it was; a pixel it ORs or ANDs onto the background gets the colour that
// gives on it.
bool draw_picture(const std::vector<Look>& looks, int side, int spill, int columns, int rows,
                  std::vector<uint8_t>& rgba, int* width, int* height, std::string* reason) {
    *width = columns * side;
    *height = rows * side;
    const std::size_t bytes = std::size_t(*width) * std::size_t(*height) * 4;
    if (bytes > PICTURE_LIMIT) {
        *reason = "the tileset's picture would take " + std::to_string(bytes >> 20) + " MB, more than " +
                  std::to_string(PICTURE_LIMIT >> 20) + " MB";
        return false;
    }
    rgba.assign(bytes, 0);
    const uint8_t background = uint8_t(ColourTable[0]);
    for (std::size_t k = 0; k < looks.size(); ++k) {
        const gfx::Tile& t = looks[k].tile;
        const int x0 = int(k % std::size_t(columns)) * side + spill,
                  y0 = int(k / std::size_t(columns)) * side + spill;
        for (int ty = 0; ty < t.height; ++ty) {
            const uint8_t kind = t.rows[std::size_t(ty)];
            if (kind == 0) continue;
            for (int tx = 0; tx < t.width; ++tx) {
                const std::size_t i = std::size_t(ty) * t.width + tx;
                const uint8_t put = t.put[i], keep = kind == 1 ? 0 : t.keep[i];
                const uint8_t value = uint8_t((background & keep) | put);
                if ((keep & ~put) != 0 && value == background) continue;
                const gfx::Rgb c = gfx::palette_entry(value);
                uint8_t* px =
                    rgba.data() + (std::size_t(y0 + t.y + ty) * *width + std::size_t(x0 + t.x + tx)) * 4;
                px[0] = c.r;
                px[1] = c.g;
                px[2] = c.b;
                px[3] = 255;
            }
        }
    }
    return true;
}

bool encode_png(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) return false;
    out.resize(size);
    image = png_image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return false;
    out.resize(size);
    return true;
}

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else {
        out += char(0xc0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3f));
    }
}

// Level-name bytes as text: the Latin-1 characters that print as themselves, '?' for the
// rest; what the import turns back into the same bytes.
std::string name_text(const std::string& bytes) {
    std::string out;
    for (const char ch : bytes) {
        const uint8_t b = uint8_t(ch);
        append_utf8(out, (b >= 0x20 && b <= 0x7e) || b >= 0xa0 ? b : '?');
    }
    return out;
}

// A file name as text: as it is when it is UTF-8 without control characters, else
// byte by byte as the level names.
std::string file_text(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.c_str());
    const auto* end = p + bytes.size();
    while (p < end) {
        int extra = *p < 0x80             ? 0
                    : (*p & 0xe0) == 0xc0 ? 1
                    : (*p & 0xf0) == 0xe0 ? 2
                    : (*p & 0xf8) == 0xf0 ? 3
                                          : -1;
        if (extra < 0 || *p < 0x20 || *p == 0x7f || end - p <= extra) return name_text(bytes);
        for (int k = 1; k <= extra; ++k)
            if ((p[k] & 0xc0) != 0x80) return name_text(bytes);
        p += extra + 1;
    }
    return bytes;
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string stem(const std::string& path) {
    const std::size_t n = path.size();
    if (n > 4 && base_name(path).size() > 4) {
        std::string tail = path.substr(n - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (tail == ".tmx") return path.substr(0, n - 4);
    }
    return path;
}

void add_property(pugi::xml_node properties, const char* name, const char* type, const std::string& value) {
    pugi::xml_node p = properties.append_child("property");
    p.append_attribute("name") = name;
    if (type) p.append_attribute("type") = type;
    p.append_attribute("value") = value.c_str();
}

std::string xml_text(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

pugi::xml_document* new_document() {
    auto* doc = new pugi::xml_document;
    pugi::xml_node decl = doc->append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    return doc;
}

std::string tileset_text(const std::vector<Look>& looks, const std::string& name, int side, int spill,
                         int columns, int count, const std::string& picture_name, int width, int height) {
    std::unique_ptr<pugi::xml_document> doc(new_document());
    pugi::xml_node ts = doc->append_child("tileset");
    ts.append_attribute("version") = "1.8";
    ts.append_attribute("name") = file_text(name).c_str();
    ts.append_attribute("tilewidth") = side;
    ts.append_attribute("tileheight") = side;
    ts.append_attribute("tilecount") = count;
    ts.append_attribute("columns") = columns;
    if (spill) {
        // Tiled puts a tile's bottom-left corner on its cell's: this puts the cell's box
        // of the picture on the cell.
        pugi::xml_node offset = ts.append_child("tileoffset");
        offset.append_attribute("x") = -spill;
        offset.append_attribute("y") = spill;
    }
    if (!picture_name.empty()) {
        pugi::xml_node image = ts.append_child("image");
        image.append_attribute("source") = file_text(picture_name).c_str();
        image.append_attribute("width") = width;
        image.append_attribute("height") = height;
    }
    for (std::size_t k = 0; k < looks.size(); ++k) {
        pugi::xml_node tile = ts.append_child("tile");
        tile.append_attribute("id") = unsigned(k);
        pugi::xml_node properties = tile.append_child("properties");
        add_property(properties, "code", "int", std::to_string(looks[k].code));
        add_property(properties, "plane", "int", std::to_string(looks[k].plane));
    }
    return xml_text(*doc);
}

std::string map_text(const TmxExportLevel& level, const TmxExportOptions& o, const std::string& tileset_name,
                     const std::vector<uint32_t>& cells) {
    std::unique_ptr<pugi::xml_document> doc(new_document());
    pugi::xml_node map = doc->append_child("map");
    map.append_attribute("version") = "1.8";
    map.append_attribute("orientation") = "orthogonal";
    map.append_attribute("renderorder") = "right-down";
    map.append_attribute("width") = MAP_SIDE;
    map.append_attribute("height") = MAP_SIDE;
    map.append_attribute("tilewidth") = o.cell_size;
    map.append_attribute("tileheight") = o.cell_size;
    map.append_attribute("infinite") = 0;
    if (o.draw) {
        // The map view's background, which the tiles leave showing.
        const gfx::Rgb bg = gfx::palette_entry(uint8_t(ColourTable[0]));
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", bg.r, bg.g, bg.b);
        map.append_attribute("backgroundcolor") = colour;
    }
    map.append_attribute("nextlayerid") = PLANE_COUNT + 1;
    map.append_attribute("nextobjectid") = 1;
    pugi::xml_node properties = map.append_child("properties");
    add_property(properties, "file", nullptr, file_text(level.source_file));
    add_property(properties, "level", "int", std::to_string(level.number));
    add_property(properties, "name", nullptr, name_text(level.name));
    pugi::xml_node ts = map.append_child("tileset");
    ts.append_attribute("firstgid") = 1;
    ts.append_attribute("source") = file_text(tileset_name).c_str();
    std::string csv;
    csv.reserve(PLANE_CELLS * 6);
    for (int p = 0; p < PLANE_COUNT; ++p) {
        pugi::xml_node layer = map.append_child("layer");
        layer.append_attribute("id") = p + 1;
        layer.append_attribute("name") = LAYER_NAMES[p];
        layer.append_attribute("width") = MAP_SIDE;
        layer.append_attribute("height") = MAP_SIDE;
        pugi::xml_node data = layer.append_child("data");
        data.append_attribute("encoding") = "csv";
        csv.assign(1, '\n');
        for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
            csv += std::to_string(cells[p * PLANE_CELLS + i]);
            if (i + 1 < PLANE_CELLS) csv += ',';
            if (i % MAP_SIDE == MAP_SIDE - 1) csv += '\n';
        }
        data.text().set(csv.c_str());
    }
    return xml_text(*doc);
}

// `label` names the map in failures.
int make_files(const TmxExportLevel& level, const TmxExportOptions& o, const std::string& tileset_name,
               const std::string& picture_name, const std::string& label, TmxFiles& out, Failure* why) {
    const std::string step = "making the Tiled map";
    if (o.cell_size < TMX_MIN_CELL || o.cell_size > TMX_MAX_CELL)
        return failed(why, label, step,
                      "the cell size " + std::to_string(o.cell_size) + " is outside " +
                          std::to_string(TMX_MIN_CELL) + ".." + std::to_string(TMX_MAX_CELL));
    std::vector<Look> looks;
    std::vector<uint32_t> cells;
    std::string reason;
    if (!collect_looks(level, o, looks, cells, &reason)) return failed(why, label, step, reason);
    const int spill = spill_of(looks, o.cell_size);
    const int side = o.cell_size + 2 * spill;
    const int count = std::max<int>(1, int(looks.size()));
    const int columns = std::min(PICTURE_COLUMNS, count);
    const int rows = (count + columns - 1) / columns;
    int width = columns * side, height = rows * side;
    out.picture.clear();
    if (o.draw) {
        std::vector<uint8_t> rgba;
        if (!draw_picture(looks, side, spill, columns, rows, rgba, &width, &height, &reason))
            return failed(why, label, step, reason);
        if (!encode_png(rgba, width, height, out.picture))
            return failed(why, label, step, "the tileset's picture could not be encoded");
    }
    std::string name = base_name(tileset_name);
    if (name.size() > 4) name.resize(name.size() - 4);
    out.tileset = tileset_text(looks, name, side, spill, columns, columns * rows, o.draw ? picture_name : "",
                               width, height);
    out.map = map_text(level, o, tileset_name, cells);
    return 1;
}

}  // namespace

int make_tmx_files(const TmxExportLevel& level, const TmxExportOptions& o, const std::string& tileset_name,
                   const std::string& picture_name, TmxFiles& out, Failure* why) {
    try {
        return make_files(level, o, tileset_name, picture_name, tileset_name, out, why);
    } catch (const std::bad_alloc&) {
        return failed(why, tileset_name, "making the Tiled map", ENOMEM);
    }
}

std::string tmx_tileset_path(const std::string& path) { return stem(path) + ".tsx"; }
std::string tmx_picture_path(const std::string& path) { return stem(path) + ".png"; }

int export_tmx(const TmxExportLevel& level, const TmxExportOptions& o, const std::string& path,
               Failure* why) {
    const std::string tileset = tmx_tileset_path(path), picture = tmx_picture_path(path);
    TmxFiles files;
    try {
        if (!make_files(level, o, base_name(tileset), base_name(picture), path, files, why)) return 0;
    } catch (const std::bad_alloc&) {
        return failed(why, path, "making the Tiled map", ENOMEM);
    }
    const auto bytes = [](const std::string& s) {
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    if (o.draw && !replace_file(picture, files.picture, why)) return 0;
    if (!replace_file(tileset, bytes(files.tileset), why)) return 0;
    return replace_file(path, bytes(files.map), why);
}
