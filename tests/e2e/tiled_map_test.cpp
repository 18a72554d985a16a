// Levels as maps of the Tiled editor, checked with Tiled itself: plandex-levels export-tmx
// read by Tiled's command line and drawn by its tmxrasterizer, maps written by Tiled read
// by import-tmx, the maps import-tmx refuses, and the editor's Export and Import level of
// ".tmx" names. Tiled comes with `scripts/setup --tests`; without it these tests skip.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
// Set to 1 or 0 in both cases, never left undefined, so that NEED_TILED can test it in an ordinary
// if while the test bodies that parse JSON are cut out with #if.
#define HAVE_JSON 1
#else
#define HAVE_JSON 0
#endif

#include "designed_texts.h"
#include "harness.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/single_level.h"
#include "tiled/tmx_import.h"
#include "tiled/tmx_layer_data.h"

namespace {

using e2e::read_file;
using e2e::start_keys;
using e2e::Workspace;

const std::string tool = std::string(PLANDEX_TOOLS_DIR) + "/plandex-levels";

// The program's full name from PATH; empty when it is not installed.
std::string find_program(const char* name) {
    // With no PATH in the environment the two usual directories are searched instead.
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is <= so that the piece after the last colon is tried too. "/a:/b" has size 5: the
    // first round takes "/a" and sets start to 3, the second finds no colon, so min gives 5 and
    // the piece is "/b", then start is 6 and the loop ends.
    while (start <= dirs.size()) {
        const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, colon - start) + "/" + name;
        // colon > start skips empty entries, as in "/a::/b", which would otherwise give a
        // candidate directly under the root.
        if (colon > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = colon + 1;
    }
    return "";
}

// Both programs are looked up once, before main runs; an empty string here is what makes
// NEED_TILED skip.
const std::string tiled = find_program("tiled");
const std::string rasterizer = find_program("tmxrasterizer");

// GTEST_SKIP returns from the function it stands in, so this must be used directly in a test's
// body; in a helper it would leave only the helper. The do-while makes it one statement that takes
// a semicolon.
#define NEED_TILED()                                                                                   \
    do {                                                                                               \
        if (tiled.empty() || rasterizer.empty())                                                       \
            GTEST_SKIP()                                                                               \
                << "Tiled (tiled, tmxrasterizer) is not installed: scripts/setup --tests installs it"; \
        if (!HAVE_JSON)                                                                                \
            GTEST_SKIP() << "nlohmann-json3-dev is not installed: scripts/setup --tests installs it";  \
    } while (0)

// The tool runs with the workspace as its directory, which is why the tests pass bare file names
// here and ws.path(...) when they read the results themselves.
e2e::Run run_tool(const Workspace& ws, const std::vector<std::string>& args) {
    return e2e::run_in(tool, ws.dir(), "", args);
}

// Tiled without a display, its settings and runtime files kept in the workspace.
e2e::Run run_qt(const Workspace& ws, const std::string& program, const std::vector<std::string>& args) {
    const std::string runtime = ws.path("qt-runtime");
    // The result is ignored because later calls in the same test find the directory already there.
    // Mode 0700 is what the XDG rules ask of a runtime directory: access for its owner only.
    mkdir(runtime.c_str(), 0700);
    // The offscreen platform lets Qt start without a display. HOME and the XDG directories point
    // into the workspace so that the user's own Tiled settings neither change the results nor get
    // changed.
    return e2e::run_in(program, ws.dir(), "", args,
                       {"QT_QPA_PLATFORM=offscreen", "HOME=" + ws.dir(),
                        "XDG_CONFIG_HOME=" + ws.path("qt-config"), "XDG_RUNTIME_DIR=" + runtime});
}

// One slot in two forms: the stored bytes show whether a plane was rewritten at all, the cells
// show what it holds once expanded. Both stay empty for an unused slot.
struct Level {
    bool ok = false;
    LevelHeader header;
    std::string stored[PLANE_COUNT];  // the planes' bytes as the file holds them
    std::vector<uint16_t> cells[PLANE_COUNT];
};

// Every slot of a level file in the workspace; empty when the file or a level cannot be read.
std::vector<Level> read_levels(const Workspace& ws, const std::string& name) {
    std::unique_ptr<LevelFile> lf = open_level_file(ws.path(name));
    if (!lf || !lf->is_open) return {};
    // The file is read a second time as raw bytes because load_level_planes gives only expanded
    // cells; the offsets in the directory index into this string.
    const std::string bytes = read_file(ws.path(name));
    std::vector<Level> levels(LEVEL_COUNT);
    // One buffer on the heap serves all the slots, since three planes of 16384 cells are large for
    // the stack.
    auto planes = std::make_unique<MapPlane[]>(PLANE_COUNT);
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        Level& l = levels[n];
        l.header = lf->directory[n];
        l.ok = true;
        // An unused slot still counts as read, so the result has LEVEL_COUNT entries whenever the
        // file is good. Callers check that size before indexing to tell success from failure.
        if (!l.header.used) continue;
        // One unreadable level empties the whole result, so damage in any used slot fails the
        // caller's size check.
        if (!load_level_planes(*lf, n, planes.get())) return {};
        for (int p = 0; p < PLANE_COUNT; ++p) {
            l.stored[p] = bytes.substr(l.header.plane_offset[p], l.header.plane_length[p]);
            // The cells are copied out because the next slot overwrites the shared buffer.
            l.cells[p].assign(planes[p].cells, planes[p].cells + PLANE_CELLS);
        }
    }
    return levels;
}

// The slot as it was but for where its planes lie in the file.
bool untouched(const Level& now, const Level& before) {
    // plane_offset is left out on purpose: a plane may move when another slot is written. The
    // lengths need no test of their own, since strings of different length compare unequal below.
    // The name is compared as a whole array, with the bytes after its terminator.
    const LevelHeader &a = now.header, &b = before.header;
    if (a.used != b.used || a.crc != b.crc || a.rlew_tag != b.rlew_tag || a.map_specials != b.map_specials ||
        std::memcmp(a.name, b.name, sizeof a.name) != 0)
        return false;
    // Stored bytes are compared, not cells, so a plane packed anew in another way counts as
    // touched even if it expands to the same cells.
    for (int p = 0; p < PLANE_COUNT; ++p)
        if (now.stored[p] != before.stored[p]) return false;
    return true;
}

// Pixels are four bytes each, in rows from the top without padding. A width of 0 means that the
// picture could not be read.
struct Rgba {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    // Red, green and blue; a transparent pixel is the map's background, black.
    uint32_t at(int x, int y) const {
        // In a picture 2049 wide, pixel (2, 1) starts at byte (1 * 2049 + 2) * 4 = 8204. There is
        // no range check, so callers must stay inside width and height. Any alpha but 0 gives the
        // plain colour without blending.
        const uint8_t* p = px.data() + (std::size_t(y) * width + x) * 4;
        return p[3] == 0 ? 0 : uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

Rgba read_png(const std::string& path) {
    png_image image{};
    // libpng's simplified reader requires the struct to be zeroed and its version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    Rgba out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The format is set after the header is read, because reading the header fills this field with
    // the file's own format. Setting it asks for conversion to RGBA, and PNG_IMAGE_SIZE depends on
    // it, so it must also come before the resize.
    image.format = PNG_FORMAT_RGBA;
    out.px.resize(PNG_IMAGE_SIZE(image));
    // px already has its full size here, so a fresh Rgba is returned on failure to keep the width
    // at 0; the tests' width checks then catch it. The stride of 0 means rows without gaps.
    if (!png_image_finish_read(&image, nullptr, out.px.data(), 0, nullptr)) return Rgba{};
    out.width = int(image.width);
    out.height = int(image.height);
    return out;
}

#if HAVE_JSON
using nlohmann::json;

// Tiled's JSON map: the code of every gid its tilesets give one, and which plane.
struct TileCodes {
    std::map<uint32_t, std::pair<int, int>> of_gid;  // gid -> code, plane
};

// A gid is the tileset's firstgid plus the tile's own id: with firstgid 101, tile 4 is gid 105.
// Required keys are read with at(), which throws when one is missing.
TileCodes tile_codes(const json& map) {
    TileCodes t;
    for (const json& ts : map.at("tilesets")) {
        const uint32_t first = ts.at("firstgid").get<uint32_t>();
        // Tiles and properties may be absent from Tiled's JSON, so value() supplies an empty array
        // where at() would throw.
        for (const json& tile : ts.value("tiles", json::array())) {
            // A tile without the property keeps -1, which equals no cell value and no plane, so
            // using such a tile shows up as a mismatch.
            int code = -1, plane = -1;
            for (const json& p : tile.value("properties", json::array())) {
                // The type is tested as well as the name: a code that Tiled read as a string would
                // be left at -1 and fail the comparison.
                if (p.at("name") == "code" && p.at("type") == "int") code = p.at("value").get<int>();
                if (p.at("name") == "plane" && p.at("type") == "int") plane = p.at("value").get<int>();
            }
            t.of_gid[first + tile.at("id").get<uint32_t>()] = {code, plane};
        }
    }
    return t;
}

// The pointer leads into the given map and is good only while that map lives unchanged; it is null
// when no tile layer has the name.
const json* layer(const json& map, const std::string& name) {
    for (const json& l : map.at("layers"))
        if (l.at("name") == name && l.at("type") == "tilelayer") return &l;
    return nullptr;
}

// Exceptions are switched off for parsing, so a missing or broken file gives a discarded value,
// which callers test with is_discarded().
json read_json(const std::string& path) { return json::parse(read_file(path), nullptr, false); }
#endif

// Indexed by plane number, and also the layer names in the exported map, so one index serves for a
// level's cells and for Tiled's layers.
const char* const layer_names[PLANE_COUNT] = {"walls", "objects", "info"};

// Replaces the first occurrence of `from` after `after`; false when there is none.
bool replace_first(std::string& text, const std::string& from, const std::string& to,
                   const std::string& after = "") {
    // The search begins at the start of the marker, not past its end, so a match may overlap it.
    // The layer cases rely on this: their marker ends in a newline and they look for "\n1,", whose
    // newline is that same one, so the first cell is found.
    const std::size_t start = after.empty() ? 0 : text.find(after);
    if (start == std::string::npos) return false;
    const std::size_t at = text.find(from, start);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// The first layer's <data> element replaced whole.
bool replace_first_data(std::string& map, const std::string& element) {
    const std::size_t a = map.find("<data"), b = map.find("</data>");
    if (a == std::string::npos || b == std::string::npos) return false;
    // 7 is the length of "</data>", so the closing tag goes too. Since the search is for "<data"
    // without its attributes, the new element can declare another encoding or compression.
    map.replace(a, b + 7 - a, element);
    return true;
}

class TiledMap : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may index before_
    // freely. before_ stays the state before any import and is what later reads are compared with.
    void SetUp() override {
        before_ = read_levels(ws_, "velkrin.rtl");
        ASSERT_EQ(before_.size(), std::size_t(LEVEL_COUNT));
        ASSERT_TRUE(before_[0].header.used);
        ASSERT_FALSE(before_[7].header.used) << "the tests import into the empty slot 7";
    }
    // Returns void because gtest's ASSERT macros need that. Besides the map it leaves the tileset
    // and its picture in the workspace, and a later call overwrites all three.
    void export_level0(const std::vector<std::string>& options = {}) {
        std::vector<std::string> args{"export-tmx", "velkrin.rtl", "0", "level000.tmx"};
        args.insert(args.end(), options.begin(), options.end());
        const e2e::Run r = run_tool(ws_, args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Joining both streams checks in one go that a successful export prints nothing at all.
        ASSERT_EQ(r.out + r.err, "");
    }

    Workspace ws_;
    std::vector<Level> before_;
};

TEST_F(TiledMap, TiledReadsTheExportAndItsCodesGiveLevelZeroBack) {
    NEED_TILED();
    export_level0();
    for (const char* f : {"level000.tmx", "level000.tsx", "level000.png"}) EXPECT_TRUE(ws_.exists(f)) << f;
#if HAVE_JSON
    // Embedding puts the tiles with their properties into the JSON itself, where tile_codes looks
    // for them; otherwise the map would only refer to the tileset file.
    const e2e::Run r =
        run_qt(ws_, tiled, {"--export-map", "json", "--embed-tilesets", "level000.tmx", "level000.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json map = read_json(ws_.path("level000.json"));
    ASSERT_FALSE(map.is_discarded()) << "Tiled wrote no JSON";
    EXPECT_EQ(map.at("orientation"), "orthogonal");
    EXPECT_EQ(map.at("width"), 128);
    EXPECT_EQ(map.at("height"), 128);
    EXPECT_EQ(map.at("tilewidth"), 16);
    std::map<std::string, json> properties;
    for (const json& p : map.at("properties")) properties[p.at("name")] = p.at("value");
    EXPECT_EQ(properties["name"], "The Gatehouse");
    EXPECT_EQ(properties["level"], 0);
    EXPECT_EQ(properties["file"], "velkrin.rtl");
    const TileCodes codes = tile_codes(map);
    ASSERT_FALSE(codes.of_gid.empty());
    // A value that looks different in different cells has a tile for each look: level 0
    // has doors whose bar follows a floor above them.
    std::map<std::pair<int, int>, int> looks;
    // of_gid holds code then plane, and the key here is plane then code. Two gids that both stand
    // for code 5 of plane 0 raise looks[{0, 5}] to 2, which adds 1 to several.
    for (const auto& [gid, cp] : codes.of_gid) ++looks[{cp.second, cp.first}];
    int several = 0;
    for (const auto& [key, n] : looks) several += n > 1;
    EXPECT_GT(several, 0);
    for (int p = 0; p < PLANE_COUNT; ++p) {
        const json* l = layer(map, layer_names[p]);
        ASSERT_TRUE(l) << layer_names[p];
        const json& data = l->at("data");
        // Checked before the loop, which indexes data up to PLANE_CELLS. Both sides run row by
        // row, so index i is the same cell in each.
        ASSERT_EQ(data.size(), PLANE_CELLS);
        int wrong = 0;
        for (std::size_t i = 0; i < PLANE_CELLS; ++i) {
            const uint32_t gid = data[i].get<uint32_t>();
            int code = 0;
            // Gid 0 is Tiled's empty cell and must match a cell value of 0. Any other gid has to
            // be in the table; one with flip bits set would not be found.
            if (gid) {
                const auto it = codes.of_gid.find(gid);
                ASSERT_NE(it, codes.of_gid.end()) << "gid " << gid;
                EXPECT_EQ(it->second.second, p) << "a tile of another plane in layer " << layer_names[p];
                code = it->second.first;
            }
            // Each mismatch is counted but only the first four are printed, so a layer that is
            // wrong throughout does not flood the log.
            if (code != before_[0].cells[p][i] && ++wrong < 5)
                ADD_FAILURE() << layer_names[p] << " cell " << i << ": " << code << ", level 0 has "
                              << before_[0].cells[p][i];
        }
        EXPECT_EQ(wrong, 0) << layer_names[p];
    }
#endif
}

// Each layer alone is drawn by tmxrasterizer exactly as plandex-levels draws its plane (a
// transparent pixel being the black background; the picture's last row and column are
// the closing grid line's, background without --grid). Together they differ only where
// a mark is ORed onto a plane below in the editor, and laid over it in Tiled.
TEST_F(TiledMap, TmxRasterizerDrawsEachPlaneAsTheEditorDrawsIt) {
    NEED_TILED();
    struct Case {
        int cell;
    };
    // 16: the size; 7: the fill patterns fall differently in each of 8 columns
    // and rows, so a patterned value has a tile for each.
    for (const Case c : {Case{16}, Case{7}}) {
        SCOPED_TRACE("cell " + std::to_string(c.cell));
        const std::string cell = std::to_string(c.cell);
        export_level0({"--cell", cell});
        // 2048 pixels for cells of 16 and 896 for cells of 7. The tool's own picture is one pixel
        // wider, for the closing grid line.
        const int side = 128 * c.cell;
        // The tool's names for the planes, in the same order as layer_names.
        const char* const plane_option[PLANE_COUNT] = {"map", "obj", "lhv"};
        Rgba single[PLANE_COUNT];
        for (int p = 0; p < PLANE_COUNT; ++p) {
            const std::string ours = std::string("ours_") + plane_option[p] + ".png";
            const std::string theirs = std::string("tiled_") + layer_names[p] + ".png";
            ASSERT_EQ(run_tool(ws_, {"render", "velkrin.rtl", "0", ours, "--cell", cell, "--planes",
                                     plane_option[p]})
                          .status,
                      0);
            const e2e::Run r =
                run_qt(ws_, rasterizer, {"--show-layer", layer_names[p], "level000.tmx", theirs});
            ASSERT_EQ(r.status, 0) << r.err;
            const Rgba a = read_png(ws_.path(ours)), b = read_png(ws_.path(theirs));
            ASSERT_EQ(a.width, side + 1);
            ASSERT_EQ(b.width, side);
            ASSERT_EQ(b.height, side);
            int differ = 0, drawn = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    differ += a.at(x, y) != b.at(x, y);
                    // Counts pixels that are not black, because two blank pictures would also
                    // agree pixel for pixel.
                    drawn += a.at(x, y) != 0;
                }
            EXPECT_EQ(differ, 0) << layer_names[p];
            EXPECT_GT(drawn, 0) << layer_names[p];
            // Runs to side inclusive so that the corner where the extra row and column meet is
            // checked too.
            for (int k = 0; k <= side; ++k) {
                EXPECT_EQ(a.at(side, k), 0u);
                EXPECT_EQ(a.at(k, side), 0u);
            }
            // Kept so that differences in the combined picture can be traced to the planes below.
            single[p] = a;
        }
        ASSERT_EQ(run_tool(ws_, {"render", "velkrin.rtl", "0", "ours.png", "--cell", cell, "--planes",
                                 "map,obj,lhv"})
                      .status,
                  0);
        ASSERT_EQ(run_qt(ws_, rasterizer, {"level000.tmx", "tiled.png"}).status, 0);
        const Rgba ours = read_png(ws_.path("ours.png")), theirs = read_png(ws_.path("tiled.png"));
        ASSERT_EQ(theirs.width, side);
        int unexplained = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                if (ours.at(x, y) == theirs.at(x, y)) continue;
                int planes = 0;
                uint32_t top = 0;
                // The planes are visited from the lowest layer up, so top ends as the colour of
                // the highest one that draws here, and planes as the number that do.
                for (const Rgba& s : single)
                    if (s.at(x, y)) ++planes, top = s.at(x, y);
                // A difference is accepted only where at least two planes draw and Tiled shows the
                // upper one. With 0x0000AA in walls and 0xAA0000 in objects the editor shows
                // 0xAA00AA and Tiled 0xAA0000: planes is 2 and top matches, so it passes.
                if ((planes < 2 || theirs.at(x, y) != top) && ++unexplained < 5)
                    ADD_FAILURE() << x << "," << y << ": editor " << std::hex << ours.at(x, y) << ", Tiled "
                                  << theirs.at(x, y);
            }
        EXPECT_EQ(unexplained, 0);
    }
}

// A map edited in Tiled's JSON, written back by Tiled as TMX, goes into the empty slot 7:
// level 0 but for the edited cells, named after the map; every other level byte for byte.
TEST_F(TiledMap, AMapWrittenByTiledGoesIntoAnotherSlot) {
    NEED_TILED();
#if HAVE_JSON
    export_level0();
    ASSERT_EQ(
        run_qt(ws_, tiled, {"--export-map", "json", "--embed-tilesets", "level000.tmx", "level000.json"})
            .status,
        0);
    const std::string original = read_file(ws_.path("velkrin.rtl"));
    // base64 and zlib as the issue has it; the other forms Tiled writes as well.
    for (const std::string how : {"zlib", "gzip", "zstd", "base64", "csv"}) {
        SCOPED_TRACE(how);
        // Read anew in each round because the edits below change the map in place.
        json map = read_json(ws_.path("level000.json"));
        ASSERT_FALSE(map.is_discarded());
        const TileCodes codes = tile_codes(map);
        // Finds the first tile of the plane whose code differs from the given one, so that the
        // edit really changes the cell. The pair (0, 0) means that there is none, since no tile
        // has gid 0.
        auto gid_of = [&](int plane, int code) {
            for (const auto& [gid, cp] : codes.of_gid)
                if (cp.second == plane && cp.first != code) return std::pair<uint32_t, int>(gid, cp.first);
            return std::pair<uint32_t, int>(0, 0);
        };
        std::vector<uint16_t> expected[PLANE_COUNT];
        for (int p = 0; p < PLANE_COUNT; ++p) expected[p] = before_[0].cells[p];
        for (int p = 0; p < PLANE_COUNT; ++p) {
            json& l = *std::find_if(map["layers"].begin(), map["layers"].end(),
                                    [&](const json& j) { return j.at("name") == layer_names[p]; });
            std::vector<uint32_t> gids = l.at("data").get<std::vector<uint32_t>>();
            // Walls: a cell takes another wall tile; objects: a cell is emptied; info: an
            // empty cell takes an info tile.
            const std::size_t cell = 40 * MAP_SIDE + 40 + p;
            if (p == 1) {
                gids[cell] = 0;
                expected[p][cell] = 0;
            } else {
                const auto [gid, code] = gid_of(p, expected[p][cell]);
                ASSERT_NE(gid, 0u) << layer_names[p];
                gids[cell] = gid;
                expected[p][cell] = uint16_t(code);
            }
            // A plain array is the JSON form of CSV. The other forms pack the gids into bytes and
            // then base64, and only the compressed ones carry a compression key.
            if (how == "csv") {
                l["data"] = gids;
            } else {
                l["data"] = base64(compressed(gid_bytes(gids), how));
                l["encoding"] = "base64";
                if (how != "base64") l["compression"] = how;
            }
        }
        ws_.write("edited.json", map.dump());
        const e2e::Run t = run_qt(ws_, tiled, {"--export-map", "tmx", "edited.json", "edited.tmx"});
        ASSERT_EQ(t.status, 0) << t.err;
        const std::string tmx = read_file(ws_.path("edited.tmx"));
        const std::string data = how == "csv"      ? "<data encoding=\"csv\">"
                                 : how == "base64" ? "<data encoding=\"base64\">"
                                                   : "<data encoding=\"base64\" compression=\"" + how + "\">";
        // Guards the round itself: if Tiled chose another encoding, the import would pass without
        // testing the form the round is named for.
        EXPECT_NE(tmx.find(data), std::string::npos) << "Tiled wrote its layers otherwise";

        // Each round starts from the original file, so slot 7 is empty again, and without a .bak,
        // so the one found afterwards comes from this import.
        ws_.write("velkrin.rtl", original);
        ws_.remove("velkrin.bak");
        const e2e::Run r = run_tool(ws_, {"import-tmx", "velkrin.rtl", "7", "edited.tmx"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "level 7 (The Gatehouse): edited.tmx imported, velkrin.rtl saved\n");
        EXPECT_EQ(read_file(ws_.path("velkrin.bak")), original) << "the old file kept as its .bak";
        const std::vector<Level> after = read_levels(ws_, "velkrin.rtl");
        ASSERT_EQ(after.size(), std::size_t(LEVEL_COUNT));
        EXPECT_TRUE(after[7].header.used);
        EXPECT_STREQ(after[7].header.name, "The Gatehouse");
        for (int p = 0; p < PLANE_COUNT; ++p) EXPECT_EQ(after[7].cells[p], expected[p]) << layer_names[p];
        for (int n = 0; n < LEVEL_COUNT; ++n) {
            // Slot 7 is the one meant to change; the remaining slots, unused ones included, must
            // match the first snapshot.
            if (n == 7) continue;
            EXPECT_TRUE(untouched(after[n], before_[n])) << "level " << n;
        }
    }
#endif
}

// Each refused map names the file and the reason, and leaves the level file as it was.
TEST_F(TiledMap, RefusedMapsLeaveTheLevelFileAsItWas) {
    NEED_TILED();
    export_level0();
    const std::string map = read_file(ws_.path("level000.tmx")),
                      tileset = read_file(ws_.path("level000.tsx"));
    const std::string original = read_file(ws_.path("velkrin.rtl"));
    // Sized around the 65536 bytes of a layer, which are 16384 cells of 4: zeros is 1048576 bytes
    // once expanded, and long_layer is 65540, just one cell too many.
    std::vector<uint8_t> zeros(1 << 20, 0), long_layer(PLANE_CELLS * 4 + 4, 0);
    // change damages the two texts in place and returns false when the text it looks for is
    // absent, so a case cannot pass with an undamaged map. file is the name the message must start
    // with, which is not always the map's.
    struct Case {
        const char* what;
        std::function<bool(std::string& map, std::string& tileset)> change;
        std::string file, reason;  // in the message
    };
    // Marks the start of the first layer's cells. The flipped case turns gid 1 there into
    // 2147483649, which is 2^31 + 1: the top bit is the TMX flag for a horizontal flip.
    const std::string data = "<data encoding=\"csv\">\n";
    const Case cases[] = {
        {"not 128 x 128",
         [](std::string& m, std::string&) { return replace_first(m, "width=\"128\"", "width=\"64\""); },
         "edited.tmx", "reading the map: it is 64 x 128 tiles, not 128 x 128"},
        {"not orthogonal",
         [](std::string& m, std::string&) { return replace_first(m, "\"orthogonal\"", "\"isometric\""); },
         "edited.tmx", "it is isometric, not orthogonal"},
        {"infinite",
         [](std::string& m, std::string&) { return replace_first(m, "infinite=\"0\"", "infinite=\"1\""); },
         "edited.tmx", "it is an infinite map"},
        {"a missing layer",
         [](std::string& m, std::string&) { return replace_first(m, "name=\"info\"", "name=\"notes\""); },
         "edited.tmx", "reading layer \"info\": the map has no tile layer of that name"},
        {"a tile without a code",
         [](std::string&, std::string& t) { return replace_first(t, "name=\"code\"", "name=\"kode\""); },
         "edited.tmx", "cell 0,0: tile 0 of tileset \"edited.tsx\" has no \"code\" property"},
        {"a flipped tile",
         [&](std::string& m, std::string&) { return replace_first(m, "\n1,", "\n2147483649,", data); },
         "edited.tmx", "cell 0,0: its tile is flipped or turned"},
        {"a code outside 0..65535",
         [](std::string&, std::string& t) {
             // 70000 does not fit a 16-bit cell; cut to 16 bits it would pass as 4464, so it has
             // to be refused before it is stored.
             return replace_first(t, "type=\"int\" value=\"1\"", "type=\"int\" value=\"70000\"");
         },
         "edited.tmx", "has the code 70000, outside 0..65535"},
        {"a file cut short",
         [](std::string& m, std::string&) {
             m.resize(m.size() / 2);
             return true;
         },
         "edited.tmx", "it is not well-formed XML"},
        {"a layer too long",
         [&](std::string& m, std::string&) {
             return replace_first_data(m, "<data encoding=\"base64\">" + base64(long_layer) + "</data>");
         },
         "edited.tmx", "its base64 data is damaged or longer than 65536 bytes"},
        {"a layer expanding too far",
         [&](std::string& m, std::string&) {
             // A megabyte of zeros packs into little data, so it gets past the bound on the base64
             // text and only the bound on the expanded size can stop it.
             return replace_first_data(m, "<data encoding=\"base64\" compression=\"zlib\">" +
                                              base64(compressed(zeros, "zlib")) + "</data>");
         },
         "edited.tmx", "its zlib data expands to more than 65536 bytes"},
        {"damaged zlib data",
         [&](std::string& m, std::string&) {
             // The text is well-formed base64, so that step succeeds and the refusal comes from
             // zlib.
             return replace_first_data(m, "<data encoding=\"base64\" compression=\"zlib\">AAAAAAAA</data>");
         },
         "edited.tmx", "its zlib data is damaged or cut short"},
        {"a layer short of tiles",
         [&](std::string& m, std::string&) { return replace_first(m, "\n1,", "\n", data); }, "edited.tmx",
         "its CSV data holds 16383 tiles, not 16384"},
        {"a missing tileset", [](std::string&, std::string&) { return true; }, "edited.tsx",
         "No such file or directory"},
        {"tilesets together over their bound",
         [&](std::string& m, std::string&) {
             // Three names of 24 MB each, read once each: the third passes the 64 MB.
             ws_.write("big0.tsx", "<tileset name=\"big\">" + std::string(24u << 20, ' ') + "</tileset>");
             // Links give three names for one file, so only 24 MB are written to disk. Two of them
             // make 48 MB, within the bound, and three make 72. An old link is removed first
             // because create_symlink throws when the name exists.
             for (const char* name : {"big1.tsx", "big2.tsx"}) {
                 ws_.remove(name);
                 std::filesystem::create_symlink("big0.tsx", ws_.path(name));
             }
             return replace_first(m, "<layer",
                                  "<tileset firstgid=\"1000000\" source=\"big0.tsx\"/>"
                                  "<tileset firstgid=\"2000000\" source=\"big1.tsx\"/>"
                                  "<tileset firstgid=\"3000000\" source=\"big2.tsx\"/><layer");
         },
         "edited.tmx",
         "reading tileset big2.tsx: the map's tileset files hold more than " +
             std::to_string(TMX_TILESETS_BYTES_LIMIT) + " bytes together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string m = map, t = tileset;
        // The map is pointed at a tileset name of its own, so a case can damage that file or leave
        // it out while the exported level000.tsx stays as it was.
        ASSERT_TRUE(replace_first(m, "source=\"level000.tsx\"", "source=\"edited.tsx\""));
        ASSERT_TRUE(c.change(m, t));
        ws_.write("edited.tmx", m);
        // Clears what the previous case wrote. The missing-tileset case, known by its expected
        // file name, then writes none, so the import finds nothing there.
        ws_.remove("edited.tsx");
        if (c.file != "edited.tsx") ws_.write("edited.tsx", t);
        const e2e::Run r = run_tool(ws_, {"import-tmx", "velkrin.rtl", "7", "edited.tmx"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the program's name and the file.
        EXPECT_EQ(r.err.rfind("plandex-levels: " + c.file + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(read_file(ws_.path("velkrin.rtl")), original);
        // No import succeeds in this test, so a .bak could come only from a refused map that got
        // as far as saving.
        EXPECT_FALSE(ws_.exists("velkrin.bak"));
    }
}

// The editor's " Export level " and " Import level " with ".tmx" names: the map the tool
// makes, imported into level 1 as one undo step (the level's name stays), a refused map
// changing nothing and its reason under the error box's first line.
TEST_F(TiledMap, TheEditorExportsAndImportsTiledMaps) {
    NEED_TILED();
    // Ctrl with a letter is the letter's place in the alphabet: Y is 25 and Z is 26.
    constexpr int ALT_F = 289, ENTER = 13, CTRL_Y = 25, CTRL_Z = 26;
    // Size and orientation are right, so being infinite is the reason that gets reported, although
    // the map has no layers either.
    std::string bad =
        "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" infinite=\"1\" width=\"128\" "
        "height=\"128\"/>";
    ws_.write("bad.tmx", bad);
    e2e::LevelCommandScript script;
    script.export_as("level000.tmx");
    // The export above is of level 0; moving to level 1 has to come before the imports, which go
    // into the current level.
    script.key('g');
    script.answer("1");
    script.import("bad.tmx");
    // The box must be closed here, or it would take the keys meant for the next commands.
    script.key(ENTER);  // the error box
    // Each of the three .lvl files freezes the level at one step: after the refusal, after the
    // good import and after the undo.
    script.export_as("refused.lvl");
    script.import("level000.tmx");
    script.export_as("after.lvl");
    script.key(CTRL_Z);
    script.export_as("undone.lvl");
    // Redo brings the import back, so that the file saved next holds level 0's planes in level 1.
    script.key(CTRL_Y);
    script.key(ALT_F);
    script.text += "type s\nidle 2\n";
    script.key(ENTER);  // "File velkrin1.rtl Saved"
    script.text += "close\nkey 13\n";
    // The variable has the dialogs' texts written to the error stream, where the checks below look
    // for them.
    const e2e::Run r = ws_.run(script.text, {}, {"PLANDEX_TRACE_DIALOGS=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dialog " TITLE_ERROR " | " TEXT_ERROR_IMPORTING
                         " bad.tmx | bad.tmx: reading the map: it is "
                         "an infinite map\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("dialog " TITLE_MESSAGE " | File velkrin1.rtl Saved\n"), std::string::npos) << r.err;

    // The editor's map is the tool's, and Tiled reads it.
    const std::string editors = read_file(ws_.path("level000.tmx"));
    const std::string editors_tileset = read_file(ws_.path("level000.tsx"));
    ASSERT_FALSE(editors.empty());
    export_level0();
    EXPECT_EQ(editors, read_file(ws_.path("level000.tmx")));
    EXPECT_EQ(editors_tileset, read_file(ws_.path("level000.tsx")));
    EXPECT_EQ(run_qt(ws_, tiled, {"--export-map", "json", "level000.tmx", "level000.json"}).status, 0);

    // Uses EXPECT because ASSERT cannot stand in a lambda that returns a value; a file that fails
    // to load is reported by its name.
    const auto planes_of = [&](const std::string& lvl) {
        auto planes = std::make_unique<MapPlane[]>(PLANE_COUNT);
        LevelHeader h;
        EXPECT_EQ(read_single_level(ws_.path(lvl), h, planes.get()), 1) << lvl;
        std::vector<std::vector<uint16_t>> out;
        for (int p = 0; p < PLANE_COUNT; ++p)
            out.emplace_back(planes[p].cells, planes[p].cells + PLANE_CELLS);
        return out;
    };
    const auto level = [&](int n) {
        std::vector<std::vector<uint16_t>> out;
        for (int p = 0; p < PLANE_COUNT; ++p) out.push_back(before_[n].cells[p]);
        return out;
    };
    // If the two levels were alike, the comparisons below could not tell an import from no import.
    ASSERT_NE(level(0), level(1));
    EXPECT_EQ(planes_of("refused.lvl"), level(1)) << "the refused map changed the level";
    EXPECT_EQ(planes_of("after.lvl"), level(0));
    EXPECT_EQ(planes_of("undone.lvl"), level(1)) << "one undo step takes the import back";
    // The editor saved under the name velkrin1.rtl, so the result is read from there.
    const std::vector<Level> saved = read_levels(ws_, "velkrin1.rtl");
    ASSERT_EQ(saved.size(), std::size_t(LEVEL_COUNT));
    for (int p = 0; p < PLANE_COUNT; ++p) EXPECT_EQ(saved[1].cells[p], before_[0].cells[p]);
    // The map carries the name "The Gatehouse", but an import in the editor replaces only the
    // planes, unlike import-tmx into the empty slot, which takes the name from the map.
    EXPECT_STREQ(saved[1].header.name, before_[1].header.name);
}

}  // namespace
