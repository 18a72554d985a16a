// The Tiled map reader and writer on maps made in the tests: every form of layer data and
// tileset Tiled writes, each refusal with its reason, level names as text and back, and
// the editor's import of a map as one undo step.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "level/edit_history.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "temp_dir.h"
#include "tiled/tmx_export.h"
#include "tiled/tmx_import.h"
#include "tiled/tmx_layer_data.h"
#include "tiled/tmx_level.h"
#include "history_steps.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A layer's gids: 0 but for `cells`.
std::vector<uint32_t> gids_with(const std::map<int, uint32_t>& cells, std::size_t count = PLANE_CELLS) {
    // The vector is sized before the cells are set, so a key of `cells` must lie in 0..count-1;
    // the index is not checked. A count other than PLANE_CELLS serves the cases whose layer is one
    // tile too long or too short.
    std::vector<uint32_t> g(count, 0);
    for (const auto& [i, v] : cells) g[std::size_t(i)] = v;
    return g;
}

// The text starts with a line break, and the last number is followed by a line break in place of a
// comma, so the list has no trailing comma. {1,0} gives "\n1,0\n", and an empty list gives just
// "\n".
std::string csv(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    for (std::size_t i = 0; i < gids.size(); ++i)
        s += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "\n");
    return s;
}

std::string csv_data(const std::vector<uint32_t>& gids) {
    return "<data encoding=\"csv\">" + csv(gids) + "</data>";
}

// Tests change these attributes by searching for a piece of text and replacing the first match.
// "width=\"128\"" finds the map's own width because tilewidth has the value 16, so keep the two
// values different.
const char* const MAP_ATTRIBUTES =
    "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"128\" height=\"128\" tilewidth=\"16\" "
    "tileheight=\"16\" infinite=\"0\"";
// With firstgid 1, gid 1 is tile 0 and gives the cell value 5, and gid 2 is tile 1 and gives
// 65535, the largest value a 16-bit cell holds. Gid 3 is tile 2, which has a property but no
// "code", for the refusal of such a tile. Tests that turn this text into a tileset file cut out "
// firstgid=\"1\"", which is 13 characters with its leading space.
const char* const TILESET =
    "<tileset firstgid=\"1\" name=\"a\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"3\" columns=\"3\">"
    "<tile id=\"0\"><properties><property name=\"code\" type=\"int\" value=\"5\"/></properties></tile>"
    "<tile id=\"1\"><properties><property name=\"code\" type=\"int\" value=\"65535\"/></properties></tile>"
    "<tile id=\"2\"><properties><property name=\"plane\" type=\"int\" value=\"1\"/></properties></tile>"
    "</tileset>";

// A map of three layers with the given <data> elements.
std::string map_of(const std::array<std::string, 3>& data, const std::string& tilesets = TILESET,
                   const std::string& attributes = MAP_ATTRIBUTES, const std::string& extra = "") {
    // The order in the text matters to the tests that edit it: the map's own properties come
    // first, then the tilesets, then `extra`, then the three layers. A search for the first
    // "<properties>" therefore finds the map's and not a tile's, and what `extra` holds stands
    // before the named layers.
    std::string m = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" " + attributes + ">" +
                    "<properties><property name=\"name\" value=\"Hall\"/></properties>" + tilesets + extra;
    // The place of a name here is the index of the plane the tests then look in: data[0] goes out
    // as "walls" and is expected back in planes[0], "objects" in planes[1] and "info" in
    // planes[2].
    const char* names[3] = {"walls", "objects", "info"};
    for (int p = 0; p < 3; ++p)
        m += std::string("<layer id=\"") + std::to_string(p + 1) + "\" name=\"" + names[p] +
             "\" width=\"128\" height=\"128\">" + data[size_t(p)] + "</layer>";
    return m + "</map>";
}

// Expected cell values with TILESET: walls has 5 at cell 0 and 65535 at cell 200, objects has 5 in
// its last cell 16383, and info is empty. Cell 0 of walls uses gid 1, which the cases that spoil
// the "code" of tile 0 rely on for their message.
std::array<std::string, 3> plain_layers() {
    return {csv_data(gids_with({{0, 1}, {200, 2}})), csv_data(gids_with({{16383, 1}})),
            csv_data(gids_with({}))};
}

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // A text that is not found is reported and the input comes back unchanged. EXPECT is used
    // since ASSERT returns without a value and so cannot stand in a function that returns a
    // string. Without the report, a case whose edit no longer matches would go on with an
    // unaltered map.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The outcome of one parse: the reader's result, the reason when it refused, and the level it
// filled. The level is allocated with the struct, so `level` can be dereferenced after a refusal
// too.
struct Parsed {
    int ok = 0;
    std::string why;
    std::unique_ptr<TmxLevel> level = std::make_unique<TmxLevel>();
};

// `reads`, when given, counts the tileset files read, by source.
Parsed parse(const std::string& map, const std::map<std::string, std::string>& files = {},
             std::map<std::string, int>* reads = nullptr) {
    Parsed r;
    // Stands in for the disk: a tileset file exists when `files` has its source as a key. The
    // count goes up before the lookup, so a request for a file that is not there is counted as
    // well. The failure carries the source as its file name, which gives the "gone.tsx: opening:
    // ..." message expected further down.
    const TsxReader tsx = [&](const std::string& source, std::vector<uint8_t>& bytes, Failure* why) {
        if (reads) ++(*reads)[source];
        const auto it = files.find(source);
        if (it == files.end()) return failed(why, source, "opening", "No such file or directory");
        bytes.assign(it->second.begin(), it->second.end());
        return 1;
    };
    // The name "m.tmx" passed below is a label for messages and no file is opened under it. The
    // expected reasons in the tests start with it unless a tileset file is at fault.
    Failure why;
    r.ok = parse_tmx(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(map.data()), map.size()),
                     "m.tmx", tsx, *r.level, &why);
    r.why = why.what;
    return r;
}

TEST(TmxImport, ReadsEveryFormOfLayerDataTiledWrites) {
    // The chosen cells sit at the edges of the 128-wide rows: 0 and 127 are the ends of the first
    // row, 128 begins the second and 16383 is the last cell. A reader that slips by a cell or
    // mixes up rows and columns would miss at least one of them.
    const std::vector<uint32_t> walls = gids_with({{0, 1}, {127, 2}, {128, 1}, {16383, 2}});
    const std::string base = map_of(plain_layers());
    std::string tiles = "<data>";
    // An empty cell is written as a <tile/> with no gid attribute, so this form also tests that a
    // missing gid counts as 0. All 16384 cells need an element, since position alone says which
    // cell it is.
    for (uint32_t g : walls) tiles += g ? "<tile gid=\"" + std::to_string(g) + "\"/>" : "<tile/>";
    tiles += "</data>";
    struct Case {
        const char* what;
        std::string walls_data;
    };
    // The plain base64 case is wrapped in line breaks and spaces, so the reader has to pass over
    // white space around the text. The three compressed cases start from the same gid bytes, so
    // each must come out as the same cells as the CSV case.
    const Case cases[] = {
        {"CSV", csv_data(walls)},
        {"base64", "<data encoding=\"base64\">\n   " + base64(gid_bytes(walls)) + "\n  </data>"},
        {"zlib", "<data encoding=\"base64\" compression=\"zlib\">" +
                     base64(compressed(gid_bytes(walls), "zlib")) + "</data>"},
        {"gzip", "<data encoding=\"base64\" compression=\"gzip\">" +
                     base64(compressed(gid_bytes(walls), "gzip")) + "</data>"},
        {"zstd", "<data encoding=\"base64\" compression=\"zstd\">" +
                     base64(compressed(gid_bytes(walls), "zstd")) + "</data>"},
        {"a tile element a cell", tiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::string, 3> layers = plain_layers();
        // Just the walls take the form under test; the other two layers stay CSV, so a failure
        // points at the form named in the trace.
        layers[0] = c.walls_data;
        const Parsed r = parse(map_of(layers));
        ASSERT_EQ(r.ok, 1) << r.why;
        const uint16_t* w = r.level->planes.planes[0].cells;
        EXPECT_EQ(w[0], 5);
        EXPECT_EQ(w[127], 65535);
        EXPECT_EQ(w[128], 5);
        EXPECT_EQ(w[16383], 65535);
        EXPECT_EQ(w[1], 0);
        EXPECT_EQ(r.level->planes.planes[1].cells[16383], 5);
        EXPECT_TRUE(r.level->has_name);
        EXPECT_STREQ(r.level->name, "Hall");
    }
}

TEST(TmxImport, TilesetsInFilesInGroupsAndSeveral) {
    // A tileset in a file, a second one after it, the layers in a group among other
    // layers: gids take the tileset with the largest firstgid not above them.
    const std::string second =
        "<tileset firstgid=\"10\" name=\"b\"><tile id=\"2\"><properties>"
        "<property name=\"code\" type=\"int\" value=\"77\"/></properties></tile></tileset>";
    // Gid 12 lies above both firstgids, 1 and 10; the larger one wins, so it is tile 12 - 10 = 2
    // of the second tileset, with the code 77. The object group called "walls" and the 2 x 2 layer
    // "notes" are there to be passed over: the first has the right name but is no tile layer, the
    // second has a size that would be refused in a needed layer.
    std::string m = map_of(
        {csv_data(gids_with({{0, 1}, {1, 12}})), csv_data(gids_with({{5, 2}})), csv_data(gids_with({}))},
        "<tileset firstgid=\"1\" source=\"a.tsx\"/>" + second, MAP_ATTRIBUTES,
        "<objectgroup id=\"9\" name=\"walls\"/><layer id=\"8\" name=\"notes\" width=\"2\" "
        "height=\"2\"/>");
    // The group is opened in front of the layer with id 1 and closed before the end of the map, so
    // it encloses the three needed layers while the object group and "notes" stay outside it.
    const std::size_t first_layer = m.find("<layer id=\"1\"");
    m.insert(first_layer, "<group id=\"7\" name=\"g\">");
    m.insert(m.find("</map>"), "</group>");
    std::string tsx = std::string("<?xml version=\"1.0\"?>") + TILESET;
    // A tileset in a file of its own carries no firstgid; the map's <tileset> element that names
    // the file gives it.
    tsx.replace(tsx.find(" firstgid=\"1\""), 13, "");
    const Parsed r = parse(m, {{"a.tsx", tsx}});
    ASSERT_EQ(r.ok, 1) << r.why;
    EXPECT_EQ(r.level->planes.planes[0].cells[0], 5);
    EXPECT_EQ(r.level->planes.planes[0].cells[1], 77);
    EXPECT_EQ(r.level->planes.planes[1].cells[5], 65535);
}

// A map naming one tileset file many times read it once a naming: 64 namings of a 31 MB
// file took 10.8 s and 2.5 GB, 1 024 ran out of memory.
TEST(TmxImport, EachTilesetFileIsReadOnceHoweverOftenTheMapNamesIt) {
    std::string tsx = std::string("<?xml version=\"1.0\"?>") + TILESET;
    tsx.replace(tsx.find(" firstgid=\"1\""), 13, "");
    std::string tilesets;
    // Each naming starts three gids after the one before, the number of tiles in the file, so the
    // ranges follow one another without a gap. The last has i = 1023 and firstgid 1 + 3 * 1023 =
    // 3070, which makes gid 3071 its tile 1, with the code 65535. Odd namings use a.tsx and even
    // ones b.tsx, 512 each.
    for (int i = 0; i < 1024; ++i)
        tilesets += "<tileset firstgid=\"" + std::to_string(1 + 3 * i) + "\" source=\"" +
                    (i % 2 ? "a.tsx" : "b.tsx") + "\"/>";
    // Gid 3071 is tile 1 of the 1 024th naming.
    const std::string m =
        map_of({csv_data(gids_with({{0, 1}, {1, 3071}})), csv_data(gids_with({})), csv_data(gids_with({}))},
               tilesets);
    std::map<std::string, int> reads;
    const Parsed r = parse(m, {{"a.tsx", tsx}, {"b.tsx", tsx}}, &reads);
    ASSERT_EQ(r.ok, 1) << r.why;
    // The whole map of counts is compared, so a second read of either file fails the test, and so
    // does a request for some other source.
    EXPECT_EQ(reads, (std::map<std::string, int>{{"a.tsx", 1}, {"b.tsx", 1}}));
    EXPECT_EQ(r.level->planes.planes[0].cells[0], 5);
    EXPECT_EQ(r.level->planes.planes[0].cells[1], 65535);
}

// All the tilesets of a map together are bounded, in bytes of their files and in tiles: a
// map past either is refused, naming the bound.
TEST(TmxImport, AMapWhoseTilesetsTogetherPassTheirBoundIsRefusedNamingIt) {
    const std::string walls = csv_data(gids_with({{0, 1}}));
    // Three distinct files of 24 MB each: the third passes the 64 MB.
    const std::string big = "<tileset name=\"big\">" + std::string(24u << 20, ' ') + "</tileset>";
    // A small tileset inside the map gives gid 1 its code, so the walls can be resolved and the
    // later parse with a single big file can succeed. The big files describe no tiles; their size
    // is blanks, which keeps the tile bound out of this part.
    std::string tilesets =
        "<tileset firstgid=\"1\" name=\"a\"><tile id=\"0\"><properties><property "
        "name=\"code\" value=\"5\"/></properties></tile></tileset>";
    // The firstgids 10, 11 and 12 differ because two tilesets starting at one gid are refused for
    // that reason instead.
    for (int i = 0; i < 3; ++i)
        tilesets += "<tileset firstgid=\"" + std::to_string(10 + i) + "\" source=\"big" + std::to_string(i) +
                    ".tsx\"/>";
    std::map<std::string, int> reads;
    Parsed r = parse(map_of({walls, csv_data(gids_with({})), csv_data(gids_with({}))}, tilesets),
                     {{"big0.tsx", big}, {"big1.tsx", big}, {"big2.tsx", big}}, &reads);
    EXPECT_EQ(r.ok, 0);
    // The byte bound is reported under the map's name, with the tileset that went over it named
    // after that. The first two files make 48 MB and are let through; big2.tsx would bring the sum
    // to 72 MB.
    EXPECT_NE(r.why.find("m.tmx: reading tileset big2.tsx: the map's tileset files hold more than " +
                         std::to_string(TMX_TILESETS_BYTES_LIMIT) + " bytes together"),
              std::string::npos)
        << r.why;
    // The same file named three times is one file, within the bound.
    tilesets = replaced(replaced(tilesets, "big1.tsx", "big0.tsx"), "big2.tsx", "big0.tsx");
    r = parse(map_of({walls, csv_data(gids_with({})), csv_data(gids_with({}))}, tilesets),
              {{"big0.tsx", big}});
    EXPECT_EQ(r.ok, 1) << r.why;

    // Tiles: two files of just over half the bound each.
    std::string many = "<tileset name=\"many\">";
    // The loop includes its end, so a file has TMX_TILES_LIMIT / 2 + 1 tiles. One file is within
    // the bound and two are past it, by one or two tiles according to whether the limit is odd or
    // even. The ids differ, since a tile described twice is a refusal of its own.
    for (std::size_t i = 0; i <= TMX_TILES_LIMIT / 2; ++i) many += "<tile id=\"" + std::to_string(i) + "\"/>";
    many += "</tileset>";
    tilesets =
        "<tileset firstgid=\"1\" name=\"a\"><tile id=\"0\"><properties><property name=\"code\" "
        "value=\"5\"/></properties></tile></tileset>"
        "<tileset firstgid=\"10\" source=\"m1.tsx\"/><tileset firstgid=\"1000000\" source=\"m2.tsx\"/>";
    r = parse(map_of({walls, csv_data(gids_with({})), csv_data(gids_with({}))}, tilesets),
              {{"m1.tsx", many}, {"m2.tsx", many}});
    EXPECT_EQ(r.ok, 0);
    // Unlike the byte bound, the tile bound is reported under the tileset file being read, m2.tsx.
    // The quoted name is the source as well, not the name "many" in the file.
    EXPECT_NE(r.why.find("m2.tsx: reading tileset \"m2.tsx\": the map's tilesets describe more than " +
                         std::to_string(TMX_TILES_LIMIT) + " tiles together"),
              std::string::npos)
        << r.why;
}

TEST(TmxImport, RefusesWithTheFileAndTheReason) {
    const std::array<std::string, 3> plain = plain_layers();
    const auto with_walls = [&](const std::string& data) {
        std::array<std::string, 3> l = plain;
        l[0] = data;
        return map_of(l);
    };
    // Builds a walls layer from raw bytes, so that a wrong length can be put behind each
    // compression. An empty `how` leaves out the compression attribute, and compressed() then
    // hands the bytes back unchanged.
    const auto base64_walls = [&](const Bytes& bytes, const std::string& how) {
        return with_walls("<data encoding=\"base64\"" + (how.empty() ? "" : " compression=\"" + how + "\"") +
                          ">" + base64(compressed(bytes, how)) + "</data>");
    };
    // A full layer is 16384 gids of 4 bytes, 65536 in all. `longer` is one byte over, the least
    // that must be refused, and `shorter` lacks the last gid, leaving 65532 bytes, the number its
    // messages give.
    const Bytes layer = gid_bytes(gids_with({}));
    Bytes longer = layer;
    longer.push_back(0);
    Bytes shorter(layer.begin(), layer.end() - 4);
    const std::string map = map_of(plain);
    struct Case {
        const char* what;
        std::string map;
        std::string why;
    };
    const std::string attrs = MAP_ATTRIBUTES;
    // `from` must occur in the attributes: std::string::replace throws std::out_of_range when
    // find() gives npos. The first match is the one replaced.
    const auto attr = [&](const std::string& from, const std::string& to) {
        std::string a = attrs;
        a.replace(a.find(from), from.size(), to);
        return a;
    };
    // A message names a cell as column,row: cell 130 is 128 + 2, so "2,1". It gives a tile by its
    // id in the tileset, not its gid: gid 9 with firstgid 1 is tile 8. The top bits of a gid are
    // Tiled's flip flags, so 0x80000001 and 0x20000001 are both gid 1, flipped and turned. "a
    // small layer" hits the walls because its text ends in ">" right after the height, where the
    // map's own tag goes on with tilewidth.
    const Case cases[] = {
        {"not XML", "<map",
         "m.tmx: reading the map: it is not well-formed XML (Error parsing start element tag at byte 3)"},
        {"no map", "<tileset/>", "m.tmx: reading the map: it is no <map> document"},
        {"two roots", map + "<map/>", "m.tmx: reading the map: it is no <map> document"},
        {"isometric", map_of(plain, TILESET, attr("orthogonal", "isometric")),
         "m.tmx: reading the map: it is isometric, not orthogonal"},
        {"no orientation", map_of(plain, TILESET, attr("orientation=\"orthogonal\"", "")),
         "m.tmx: reading the map: it is of no orientation, not orthogonal"},
        {"infinite", map_of(plain, TILESET, attr("infinite=\"0\"", "infinite=\"1\"")),
         "m.tmx: reading the map: it is an infinite map"},
        {"129 wide", map_of(plain, TILESET, attr("width=\"128\"", "width=\"129\"")),
         "m.tmx: reading the map: it is 129 x 128 tiles, not 128 x 128"},
        {"no height", map_of(plain, TILESET, attr("height=\"128\"", "height=\"-1\"")),
         "m.tmx: reading the map: it has no valid width and height"},
        {"a missing layer", replaced(map, "name=\"objects\"", "name=\"object\""),
         "m.tmx: reading layer \"objects\": the map has no tile layer of that name"},
        {"a doubled layer",
         map_of(plain, TILESET, attrs, "<layer name=\"info\" width=\"128\" height=\"128\"/>"),
         "m.tmx: reading layer \"info\": the map has two tile layers of that name"},
        {"a small layer", replaced(map, "width=\"128\" height=\"128\">", "width=\"64\" height=\"128\">"),
         "m.tmx: reading layer \"walls\": it is not 128 x 128 tiles"},
        {"no data", with_walls(""), "m.tmx: reading layer \"walls\": it has no data"},
        {"chunks",
         with_walls("<data encoding=\"csv\"><chunk x=\"0\" y=\"0\" width=\"16\" height=\"16\"/></data>"),
         "m.tmx: reading layer \"walls\": its data is in chunks, as an infinite map's"},
        {"an unknown encoding", with_walls("<data encoding=\"hex\">00</data>"),
         "m.tmx: reading layer \"walls\": its data has the unknown encoding \"hex\""},
        {"a CSV word", with_walls("<data encoding=\"csv\">1,x</data>"),
         "m.tmx: reading layer \"walls\": its CSV data has something else than a number after 1 tiles"},
        {"a CSV gap", with_walls("<data encoding=\"csv\">1;2</data>"),
         "m.tmx: reading layer \"walls\": its CSV data has something else than a comma after 1 tiles"},
        {"CSV too long", with_walls(csv_data(gids_with({}, PLANE_CELLS + 1))),
         "m.tmx: reading layer \"walls\": its CSV data holds more than 16384 tiles"},
        {"CSV too short", with_walls(csv_data(gids_with({}, PLANE_CELLS - 1))),
         "m.tmx: reading layer \"walls\": its CSV data holds 16383 tiles, not 16384"},
        {"a CSV number too large", with_walls("<data encoding=\"csv\">4294967296</data>"),
         "m.tmx: reading layer \"walls\": its CSV data has a tile number above 4294967295"},
        {"base64 too long", base64_walls(longer, ""),
         "m.tmx: reading layer \"walls\": its base64 data is damaged or longer than 65536 bytes"},
        {"base64 too short", base64_walls(shorter, ""),
         "m.tmx: reading layer \"walls\": its data holds 65532 bytes, not the 65536 of 128 x 128 tiles"},
        {"base64 damaged", with_walls("<data encoding=\"base64\">AA*A</data>"),
         "m.tmx: reading layer \"walls\": its base64 data is damaged or longer than 65536 bytes"},
        {"base64 after padding", with_walls("<data encoding=\"base64\">AA==AAAA</data>"),
         "m.tmx: reading layer \"walls\": its base64 data is damaged or longer than 65536 bytes"},
        {"zlib too long", base64_walls(longer, "zlib"),
         "m.tmx: reading layer \"walls\": its zlib data expands to more than 65536 bytes"},
        {"zlib a bomb", base64_walls(Bytes(64u << 20, 0), "zlib"),
         "m.tmx: reading layer \"walls\": its zlib data expands to more than 65536 bytes"},
        {"zlib too short", base64_walls(shorter, "zlib"),
         "m.tmx: reading layer \"walls\": its data holds 65532 bytes, not the 65536 of 128 x 128 tiles"},
        {"zlib damaged", with_walls("<data encoding=\"base64\" compression=\"zlib\">AAAA</data>"),
         "m.tmx: reading layer \"walls\": its zlib data is damaged or cut short"},
        {"gzip given zlib",
         with_walls("<data encoding=\"base64\" compression=\"gzip\">" + base64(compressed(layer, "zlib")) +
                    "</data>"),
         "m.tmx: reading layer \"walls\": its gzip data is damaged or cut short"},
        {"zstd too long", base64_walls(longer, "zstd"),
         "m.tmx: reading layer \"walls\": its zstd data expands to more than 65536 bytes"},
        {"zstd damaged", with_walls("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"),
         "m.tmx: reading layer \"walls\": its zstd data is damaged: Src size is incorrect"},
        {"compressed CSV", with_walls("<data encoding=\"csv\" compression=\"zlib\">0</data>"),
         "m.tmx: reading layer \"walls\": its CSV data is marked compressed"},
        {"a flipped tile", with_walls(csv_data(gids_with({{130, 0x80000001u}}))),
         "m.tmx: reading layer \"walls\": cell 2,1: its tile is flipped or turned"},
        {"a turned tile", with_walls(csv_data(gids_with({{130, 0x20000001u}}))),
         "m.tmx: reading layer \"walls\": cell 2,1: its tile is flipped or turned"},
        {"a tile without a code", with_walls(csv_data(gids_with({{3, 3}}))),
         "m.tmx: reading layer \"walls\": cell 3,0: tile 2 of tileset \"a\" has no \"code\" property"},
        {"a tile the tileset lacks", with_walls(csv_data(gids_with({{3, 9}}))),
         "m.tmx: reading layer \"walls\": cell 3,0: tile 8 of tileset \"a\" has no \"code\" property"},
        {"a gid before every tileset",
         map_of({csv_data(gids_with({{0, 1}})), csv_data(gids_with({})), csv_data(gids_with({}))},
                "<tileset firstgid=\"5\" name=\"late\"/>"),
         "m.tmx: reading layer \"walls\": cell 0,0: tile 1 belongs to no tileset"},
        {"a code too large", replaced(map, "value=\"5\"", "value=\"65536\""),
         "m.tmx: reading layer \"walls\": cell 0,0: tile 0 of tileset \"a\" has the code 65536, outside "
         "0..65535"},
        {"a negative code", replaced(map, "value=\"5\"", "value=\"-1\""),
         "m.tmx: reading layer \"walls\": cell 0,0: tile 0 of tileset \"a\" has the code -1, outside "
         "0..65535"},
        {"a code that is no number", replaced(map, "value=\"5\"", "value=\"5a\""),
         "m.tmx: reading layer \"walls\": cell 0,0: tile 0 of tileset \"a\" has the code \"5a\", which is no "
         "whole "
         "number"},
        {"a tile described twice",
         map_of(plain, "<tileset firstgid=\"1\" name=\"a\"><tile id=\"0\"/><tile id=\"0\"/></tileset>"),
         "m.tmx: reading tileset \"a\": tile 0 is described twice"},
        {"two tilesets at one gid",
         map_of(plain, std::string(TILESET) + "<tileset firstgid=\"1\" name=\"b\"/>"),
         "m.tmx: reading the map: two tilesets start at gid 1"},
        {"no firstgid", map_of(plain, "<tileset name=\"a\"/>"),
         "m.tmx: reading the map: a tileset has no valid firstgid"},
        {"a missing tileset file", map_of(plain, "<tileset firstgid=\"1\" source=\"gone.tsx\"/>"),
         "gone.tsx: opening: No such file or directory"},
    };
    // No tileset files are supplied here, which is what makes "gone.tsx" missing. The reasons are
    // compared whole, so rewording a message in the reader, or a changed error text from pugixml
    // or zstd that is quoted in one, needs the table changed too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Parsed r = parse(c.map);
        EXPECT_EQ(r.ok, 0);
        EXPECT_EQ(r.why, c.why);
    }
    // A tileset file that is damaged is named itself.
    const Parsed damaged =
        parse(map_of(plain, "<tileset firstgid=\"1\" source=\"t.tsx\"/>"), {{"t.tsx", "<tileset"}});
    EXPECT_EQ(damaged.ok, 0);
    // rfind with position 0 tests for a prefix. The rest of the message, the XML parser's own
    // wording and the byte, is left open.
    EXPECT_EQ(damaged.why.rfind("t.tsx: reading the tileset: it is not well-formed XML", 0), 0u)
        << damaged.why;
    const Parsed unknown = parse(with_walls("<data encoding=\"base64\" compression=\"lzma\">AAAA</data>"));
    EXPECT_EQ(unknown.why, "m.tmx: reading layer \"walls\": its data has the unknown compression \"lzma\"");
}

TEST(TmxImport, LevelNamesComeAsLatin1BytesAndAreCutToTheirField) {
    struct Case {
        std::string text;  // UTF-8 in the map
        std::string bytes;
        bool cut;
    };
    // The map's UTF-8 becomes one byte a character: C3 A9 is U+00E9 and gives E9, while the three
    // bytes of U+2603 lie outside Latin-1 and give a single "?". Control characters and a byte
    // that is no UTF-8 give "?" too. Thirty letters are cut to 24 and reported as cut. An empty
    // name still counts as a name.
    const Case cases[] = {
        {"Hall", "Hall", false},
        {"Caf\xc3\xa9 &amp; \xe2\x98\x83", "Caf\xe9 & ?", false},
        {"tab&#9;here", "tab?here", false},
        {"\xc2\x85", "?", false},                // a control character of Latin-1
        {"bad \xff byte", "bad ? byte", false},  // no UTF-8
        {std::string(30, 'x'), std::string(24, 'x'), true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        std::string m = map_of(plain_layers());
        // The 12 characters replaced are value="Hall" with its quotes. The text goes in as raw
        // XML, so a case must escape its own markup characters, as "&amp;" and "&#9;" do.
        m.replace(m.find("value=\"Hall\""), 12, "value=\"" + c.text + "\"");
        const Parsed r = parse(m);
        ASSERT_EQ(r.ok, 1) << r.why;
        EXPECT_TRUE(r.level->has_name);
        EXPECT_EQ(std::string(r.level->name), c.bytes);
        EXPECT_EQ(r.level->name_cut, c.cut);
    }
    // Taking out the whole <properties> element leaves a map without a name, which has_name must
    // tell apart from the empty name tested above. The first match is the map's element, as the
    // tilesets come after it.
    std::string m = map_of(plain_layers());
    m.replace(m.find("<properties>"),
              std::string("<properties><property name=\"name\" value=\"Hall\"/></properties>").size(), "");
    const Parsed r = parse(m);
    ASSERT_EQ(r.ok, 1) << r.why;
    EXPECT_FALSE(r.level->has_name);
}

// The exporter's texts without drawing, read back by the reader.
TEST(TmxExport, TheMapAndTilesetReadBackAsTheLevel) {
    auto planes = std::make_unique<ThreePlanes>();
    // The three planes cover different needs: walls run through 0..699 again and again, objects
    // have the largest value 65535 in every third cell, and info has a single cell set, number 9.
    // Zero is the empty cell in all of them.
    for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
        planes->planes[0].cells[i] = uint16_t(i % 700);
        planes->planes[1].cells[i] = i % 3 ? 0 : 65535;
        planes->planes[2].cells[i] = uint16_t(i == 9 ? 0xE204 : 0);
    }
    TmxExportLevel level;
    level.planes = planes->planes;
    // The name holds what XML has to escape, & and <, a Latin-1 byte above 127, and a control
    // character that XML 1.0 cannot carry. That last one is expected as "?".
    level.name = std::string("A&B <\xe9>\x01");
    level.number = 42;
    // The escape \xe9 ends where it does because "l" is no hexadecimal digit. A letter from a to f
    // in its place would be taken into the escape.
    level.source_file = "dir/lev\xe9ls.rtl";
    TmxExportOptions o;
    // Without drawing there is no picture, so the texts are tested alone; files.picture is
    // expected to stay empty.
    o.draw = false;
    TmxFiles files;
    Failure why;
    ASSERT_EQ(make_tmx_files(level, o, "x.tsx", "x.png", files, &why), 1) << why.what;
    EXPECT_TRUE(files.picture.empty());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(files.map.c_str()));
    const pugi::xml_node map = doc.child("map");
    std::map<std::string, std::string> properties;
    for (pugi::xml_node p : map.child("properties").children("property"))
        properties[p.attribute("name").value()] = p.attribute("value").value();
    // pugixml has already undone the escapes, so & and < are compared as themselves. The Latin-1
    // byte E9 must have been written as the UTF-8 pair C3 A9, in the name and in the file's path
    // alike.
    EXPECT_EQ(properties["name"], "A&B <\xc3\xa9>?");
    EXPECT_EQ(properties["level"], "42");
    EXPECT_EQ(properties["file"], "dir/lev\xc3\xa9ls.rtl");
    EXPECT_STREQ(map.child("tileset").attribute("source").value(), "x.tsx");
    // One tile a value of a plane: 699 walls, one object, one info value.
    pugi::xml_document ts;
    ASSERT_TRUE(ts.load_string(files.tileset.c_str()));
    int tiles = 0;
    for (pugi::xml_node t : ts.child("tileset").children("tile")) {
        (void)t;
        ++tiles;
    }
    // The value 0 gets no tile, hence 699 for walls that hold 0..699. The counts are added up by
    // plane: 699 + 1 + 1 = 701 tiles.
    EXPECT_EQ(tiles, 699 + 1 + 1);

    // The tileset is offered under "x.tsx", the source the map was made with, so the reader finds
    // it by the reference the exporter wrote. The planes must return bit for bit.
    const Parsed r = parse(files.map, {{"x.tsx", files.tileset}});
    ASSERT_EQ(r.ok, 1) << r.why;
    for (int p = 0; p < PLANE_COUNT; ++p)
        EXPECT_EQ(std::memcmp(r.level->planes.planes[p].cells, planes->planes[p].cells, sizeof(MapPlane)), 0)
            << p;
    // The name does not return quite as it went out: E9 is back as one Latin-1 byte, but the
    // control character stays the "?" it was exported as.
    EXPECT_STREQ(r.level->name, "A&B <\xe9>?");

    // The sizes are one below the least and one above the greatest. Drawing is still off here, so
    // the cell size is checked even when no picture is made. The expected text has 3..64 written
    // out and must follow if the constants change.
    for (int size : {TMX_MIN_CELL - 1, TMX_MAX_CELL + 1}) {
        o.cell_size = size;
        EXPECT_EQ(make_tmx_files(level, o, "x.tsx", "x.png", files, &why), 0);
        EXPECT_EQ(why.what,
                  "x.tsx: making the Tiled map: the cell size " + std::to_string(size) + " is outside 3..64");
    }
}

TEST(TmxExport, NamesOfTheTilesetAndPicture) {
    struct Case {
        const char *map, *tileset, *picture;
    };
    // The ending is recognised in capitals too and replaced, and a name without one gets the new
    // ending added. A file called just ".tmx" is treated as having no ending, so the new one is
    // added after it; the folder "d.tmx" is left as it is.
    for (const Case& c :
         {Case{"a.tmx", "a.tsx", "a.png"}, Case{"dir/B.TMX", "dir/B.tsx", "dir/B.png"},
          Case{"map", "map.tsx", "map.png"}, Case{"d.tmx/.tmx", "d.tmx/.tmx.tsx", "d.tmx/.tmx.png"}}) {
        EXPECT_EQ(tmx_tileset_path(c.map), c.tileset);
        EXPECT_EQ(tmx_picture_path(c.map), c.picture);
    }
}

// The fixture makes a scratch folder the current one, so the bare file names used below lie in it
// and go with it.
class TmxLevelTest : public TempDirTest {};

// The editor's import: the planes as one undo step, the slot used and modified; the name
// only when asked; a refused map changes nothing.
TEST_F(TmxLevelTest, ImportIsOneUndoStepAndARefusalChangesNothing) {
    // export_path is shared by the whole program, so its value is kept and put back at the end of
    // the test. "./" is the scratch folder while the test runs.
    const std::string kept_export = export_path;
    export_path = "./";
    std::unique_ptr<LevelFile> lf = new_level_file("t.rtl");
    ASSERT_EQ(switch_level(*lf, 3, 1), 1);
    // A mark written straight into the plane, past the history and the modified flag. It shows
    // that a refused map leaves the cells alone, and later that undo brings back what was there
    // before the import.
    lf->planes[0].cells[7] = 9;
    write_file("good.tmx", [] {
        const std::string m = map_of(plain_layers());
        return Bytes(m.begin(), m.end());
    }());
    write_file("bad.tmx", Bytes{'<', 'm'});
    Failure why;
    // The name is asked for in this call, so the refusal is tested with both the planes and the
    // name at stake. The checks after it find no undo step, the mark still in cell 7 and the level
    // unmodified.
    EXPECT_EQ(read_level_tmx(*lf, "bad.tmx", 1, 1, &why), 0);
    EXPECT_EQ(why.what.rfind("bad.tmx: reading the map: it is not well-formed XML", 0), 0u) << why.what;
    EXPECT_EQ(can_undo(lf->history), 0);
    EXPECT_EQ(lf->planes[0].cells[7], 9);
    EXPECT_EQ(lf->level_state[3].modified, 0u);

    ASSERT_EQ(read_level_tmx(*lf, "good.tmx", 1, 0, &why), 1) << why.what;
    EXPECT_EQ(lf->planes[0].cells[0], 5);
    // The map has nothing in cell 7, and the mark is gone: an import replaces the plane and does
    // not lay its tiles over the old ones.
    EXPECT_EQ(lf->planes[0].cells[7], 0);
    EXPECT_EQ(lf->directory[3].used, 1u);
    EXPECT_EQ(lf->level_state[3].modified, 1u);
    EXPECT_STREQ(lf->directory[3].name, "unused level   3") << "the editor keeps the level's name";
    // The walls and the objects both have tiles in this map, yet there is one step, so a single
    // undo takes the whole import back.
    EXPECT_EQ(step_count(lf->history), 1u);
    ASSERT_EQ(undo_step(lf->history, lf->planes), 1);
    EXPECT_EQ(lf->planes[0].cells[0], 0);
    EXPECT_EQ(lf->planes[0].cells[7], 9);

    // The same map again after the undo, now asking for its name, so the new name can be put down
    // to that argument.
    ASSERT_EQ(read_level_tmx(*lf, "good.tmx", 1, 1, &why), 1) << why.what;
    EXPECT_STREQ(lf->directory[3].name, "Hall");
    EXPECT_EQ(lf->names_changed, 1u);
    export_path = kept_export;
}

}  // namespace
