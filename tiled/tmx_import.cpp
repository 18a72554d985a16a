/*
 * Turns a Tiled map into the cell values of three planes and an optional level name. read_tmx_file
 * loads the map and supplies a function that reads tileset files relative to its folder; parse_tmx
 * runs a MapReader over the bytes. The reader checks the map's shape, loads the tilesets into a
 * list sorted by firstgid, finds the three layers, decodes each into tile numbers and looks up the
 * "code" property behind each number. The first thing that does not fit ends the import with a
 * failure naming the step, and by then the caller's planes may be partly filled.
 */
#include "tiled/tmx_import.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <pugixml.hpp>

#include "io/byte_order.h"
#include "io/file_io.h"

namespace {

// The index is the plane's number. The exporter writes its layers under the same names, so the two
// lists must agree.
constexpr const char* LAYER_NAMES[PLANE_COUNT] = {"walls", "objects", "info"};
// Four bytes a cell: what a whole layer's data is once decoded and expanded.
constexpr std::size_t LAYER_BYTES = PLANE_CELLS * 4;
// Compressed data larger than this is no layer Tiled wrote (it compresses 64 KB).
constexpr std::size_t COMPRESSED_LIMIT = 1u << 20;
// Tiled's flags in the high bits of a cell: flipped horizontally, vertically, diagonally
// (the three make the turns), and turned by 120 degrees on hexagonal maps.
constexpr uint32_t GID_FLAGS = 0xF0000000u;
// Groups of layers nested deeper than this are not searched for the three layers.
constexpr int GROUP_DEPTH_LIMIT = 32;
// Needed besides the tile budget: a tileset that names an already loaded file spends none of that
// budget.
constexpr int TILESET_LIMIT = 1024;

// The reason of a refusal, with the step it happened in.
struct Refusal {
    std::string step, reason;
};

// A whole decimal number without sign or blanks, at most `max`.
bool parse_count(const char* text, uint64_t max, uint64_t* value) {
    // pugixml gives "" for a missing attribute, so callers refuse absent and empty numbers through
    // this same test.
    if (!text || !*text) return false;
    uint64_t v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + uint64_t(*p - '0');
        // Tested after each digit, so v is at most `max` before the next multiplication; with the
        // callers' limits of 32 bits or less the 64-bit sum cannot wrap.
        if (v > max) return false;
    }
    *value = v;
    return true;
}

// A tile's "code": 1 a number in 0..65535, 0 no whole number, -1 a number outside.
int parse_code(const char* text, uint16_t* code) {
    if (!text) return 0;
    const bool negative = *text == '-';
    uint64_t v = 0;
    if (!parse_count(negative ? text + 1 : text, UINT32_MAX, &v)) {
        // Digits only but too many of them: a number, and far outside.
        const char* p = negative ? text + 1 : text;
        // "99999999999" exceeds 32 bits and fails above, yet is all digits, so it counts as
        // outside the range; "12a" is no number at all.
        if (*p && std::strspn(p, "0123456789") == std::strlen(p)) return -1;
        return 0;
    }
    // "-0" is accepted as 0, while "-5" is a whole number outside the range.
    if (negative && v != 0) return -1;
    if (v > 0xffff) return -1;
    *code = uint16_t(v);
    return 1;
}

// A bad or missing code is only recorded while a tileset is read. cell_code refuses it when a cell
// uses the tile, so a tileset may hold unrelated tiles that the three layers do not use.
struct TileCode {
    int state = 0;  // 1 a code, 0 no "code" property, -2 not a whole number, -1 outside 0..65535
    uint16_t code = 0;
    std::string text;  // the property's value as written, for the message
};

using TileCodes = std::map<uint32_t, TileCode>;

// A tileset owns the gids from its firstgid up to the next tileset's firstgid; a tile's id is the
// gid minus firstgid.
struct Tileset {
    uint32_t firstgid = 0;
    std::string name;  // as the map or its file names it, for messages
    // Shared by every tileset of the map that names the same file.
    std::shared_ptr<const TileCodes> tiles;
};

// The value of property `name` among the direct <properties> of `node`; null when absent.
pugi::xml_node property(pugi::xml_node node, const char* name) {
    // The first property of that name wins. The null node returned otherwise tests false, which
    // callers use as "absent".
    for (pugi::xml_node p : node.child("properties").children("property"))
        if (std::strcmp(p.attribute("name").value(), name) == 0) return p;
    return pugi::xml_node();
}

// Reads the tiles of `tileset` into `tiles`; `budget` is how many more tiles the map's
// tilesets may describe, and is spent.
bool read_tiles(pugi::xml_node tileset, const std::string& name, TileCodes& tiles, std::size_t& budget,
                Refusal& r) {
    for (pugi::xml_node tile : tileset.children("tile")) {
        // Tested before the tile is counted, so exactly TMX_TILES_LIMIT tiles pass and the next
        // one is refused.
        if (budget == 0) {
            r = {"reading tileset \"" + name + "\"", "the map's tilesets describe more than " +
                                                         std::to_string(TMX_TILES_LIMIT) +
                                                         " tiles together, the most a map's may"};
            return false;
        }
        --budget;
        uint64_t id = 0;
        if (!parse_count(tile.attribute("id").value(), GID_FLAGS - 1, &id)) {
            r = {"reading tileset \"" + name + "\"", "a tile has no valid id"};
            return false;
        }
        TileCode c;
        if (pugi::xml_node p = property(tile, "code")) {
            // A property of more than one line keeps its value as text.
            const char* text = p.attribute("value") ? p.attribute("value").value() : p.text().get();
            c.text = text;
            c.state = parse_code(text, &c.code);
            // parse_code's 0 means "no whole number", but in TileCode 0 already stands for "no
            // property", so the two are kept apart for the message.
            if (c.state == 0) c.state = -2;
        }
        // emplace leaves an existing entry alone, so a repeated id is noticed here instead of one
        // description quietly winning.
        if (!tiles.emplace(uint32_t(id), c).second) {
            r = {"reading tileset \"" + name + "\"", "tile " + std::to_string(id) + " is described twice"};
            return false;
        }
    }
    return true;
}

// Parses `bytes` into `doc` and insists on a single top-level element named `root`. Nodes taken
// from `doc` are only handles into it, so it has to outlive them.
bool load_xml(std::span<const uint8_t> bytes, pugi::xml_document& doc, const char* root,
              std::string* reason) {
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        *reason = std::string("it is not well-formed XML (") + parsed.description() + " at byte " +
                  std::to_string(parsed.offset) + ")";
        return false;
    }
    // pugixml accepts several top-level elements, so they are counted here; other kinds of node
    // beside the root do no harm.
    int elements = 0;
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_element) ++elements;
    if (elements != 1 || !doc.child(root)) {
        *reason = std::string("it is no <") + root + "> document";
        return false;
    }
    return true;
}

// Strict base64: the alphabet, "=" only at the end, blanks anywhere. Fails past `limit`.
bool decode_base64(const char* text, std::size_t limit, std::vector<uint8_t>& out) {
    out.clear();
    // `bits` collects six bits a symbol and `have` counts those not yet put out. "QQ==" gives 16
    // and 16: after the second symbol 12 bits hold 1040, 1040 >> 4 is the byte 65, and the 4 bits
    // left are zero. "QR==" would leave a 1 there and is refused at the end.
    uint32_t bits = 0;
    int have = 0, padding = 0;
    std::size_t symbols = 0;
    for (const char* p = text; *p; ++p) {
        const char ch = *p;
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') continue;
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') {
            // Padding counts as a symbol so that the final test for whole groups of four works; a
            // third "=" could not belong to a valid group.
            ++padding;
            ++symbols;
            if (padding > 2) return false;
            continue;
        } else return false;
        if (padding) return false;  // data after the padding
        ++symbols;
        bits = bits << 6 | uint32_t(v);
        have += 6;
        if (have >= 8) {
            have -= 8;
            // Tested before the byte is added, so output of exactly `limit` bytes passes and
            // memory stays bounded however long the text is.
            if (out.size() >= limit) return false;
            out.push_back(uint8_t(bits >> have));
        }
    }
    // Whole groups of four, and the bits left over by the last one all zero.
    return symbols % 4 == 0 && (bits & ((1u << have) - 1)) == 0;
}

// Expands zlib or gzip data (`gzip`) into exactly LAYER_BYTES bytes.
bool inflate_layer(const std::vector<uint8_t>& in, bool gzip, std::vector<uint8_t>& out,
                   std::string* reason) {
    // One byte more than a layer needs: overlong data then shows as a count above LAYER_BYTES,
    // where an exact buffer could not tell "full" from "too much".
    out.assign(LAYER_BYTES + 1, 0);
    z_stream zs{};
    // 15 is zlib's largest window, which takes streams made with any smaller one; adding 16 makes
    // zlib expect a gzip header and trailer instead of its own.
    if (inflateInit2(&zs, gzip ? 15 + 16 : 15) != Z_OK) {
        *reason = "not enough memory to expand it";
        return false;
    }
    // zlib may declare next_in without const, but inflate does not write to its input. The length
    // fits uInt because decode_base64 stopped at COMPRESSED_LIMIT.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    // All input and all output room are given at once, so this single call has to reach the end of
    // the stream.
    const int r = inflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    const uInt left = zs.avail_in;
    inflateEnd(&zs);
    const char* format = gzip ? "gzip" : "zlib";
    // Comes before the status test: data that overruns the buffer does not reach Z_STREAM_END
    // either and would be reported as damaged.
    if (produced > LAYER_BYTES) {
        *reason = "its " + std::string(format) + " data expands to more than " + std::to_string(LAYER_BYTES) +
                  " bytes";
        return false;
    }
    // Input left after the end of the stream is refused too, so a second gzip member is not
    // silently dropped.
    if (r != Z_STREAM_END || left != 0) {
        *reason = "its " + std::string(format) + " data is damaged or cut short";
        return false;
    }
    // May be fewer than LAYER_BYTES; layer_gids tests for the exact size.
    out.resize(produced);
    return true;
}

// Expands zstd data in one call, with the same spare byte as inflate_layer. The unique_ptr frees
// the context on every return, and the exact size is again left to layer_gids.
bool unzstd_layer(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::string* reason) {
    out.assign(LAYER_BYTES + 1, 0);
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> d(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!d) {
        *reason = "not enough memory to expand it";
        return false;
    }
    const std::size_t n = ZSTD_decompressDCtx(d.get(), out.data(), out.size(), in.data(), in.size());
    if (ZSTD_isError(n)) {
        *reason = ZSTD_getErrorCode(n) == ZSTD_error_dstSize_tooSmall
                      ? "its zstd data expands to more than " + std::to_string(LAYER_BYTES) + " bytes"
                      : std::string("its zstd data is damaged: ") + ZSTD_getErrorName(n);
        return false;
    }
    // Data exactly one byte too long fits the buffer and raises no zstd error, so it is caught
    // here; anything longer fails above with dstSize_tooSmall.
    if (n > LAYER_BYTES) {
        *reason = "its zstd data expands to more than " + std::to_string(LAYER_BYTES) + " bytes";
        return false;
    }
    out.resize(n);
    return true;
}

// Comma-separated numbers, blanks around them; exactly PLANE_CELLS of them.
bool parse_csv(const char* text, std::vector<uint32_t>& gids, std::string* reason) {
    gids.clear();
    const char* p = text;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Each round takes one number and the comma behind it, and only the end of the text after a
    // number leaves the loop.
    while (true) {
        while (blank(*p)) ++p;
        // A comma must be followed by a number, so "1,2," is refused here after 2 tiles.
        if (*p < '0' || *p > '9') {
            *reason = gids.empty() && !*p ? "its CSV data is empty"
                                          : "its CSV data has something else than a number after " +
                                                std::to_string(gids.size()) + " tiles";
            return false;
        }
        uint64_t v = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + uint64_t(*p++ - '0');
            // Tested inside the digit loop, so a very long run of digits stops before v can wrap.
            if (v > UINT32_MAX) {
                *reason = "its CSV data has a tile number above 4294967295";
                return false;
            }
        }
        // Tested before adding, so the list does not grow past one layer however long the text is.
        if (gids.size() == PLANE_CELLS) {
            *reason = "its CSV data holds more than " + std::to_string(PLANE_CELLS) + " tiles";
            return false;
        }
        gids.push_back(uint32_t(v));
        while (blank(*p)) ++p;
        if (!*p) break;
        if (*p != ',') {
            *reason = "its CSV data has something else than a comma after " + std::to_string(gids.size()) +
                      " tiles";
            return false;
        }
        ++p;
    }
    if (gids.size() != PLANE_CELLS) {
        *reason = "its CSV data holds " + std::to_string(gids.size()) + " tiles, not " +
                  std::to_string(PLANE_CELLS);
        return false;
    }
    return true;
}

// The cells of one layer, as Tiled writes them: CSV, base64 (plain, zlib, gzip or zstd)
// or one <tile> element a cell.
bool layer_gids(pugi::xml_node layer, std::vector<uint32_t>& gids, std::string* reason) {
    // The layer's own size is tested besides the map's: cells are placed by their position in the
    // data alone, and another width would shift every row after the first.
    uint64_t w = 0, h = 0;
    if (!parse_count(layer.attribute("width").value(), 1u << 20, &w) ||
        !parse_count(layer.attribute("height").value(), 1u << 20, &h) || w != MAP_SIDE || h != MAP_SIDE) {
        *reason = "it is not 128 x 128 tiles";
        return false;
    }
    pugi::xml_node data = layer.child("data");
    if (!data) {
        *reason = "it has no data";
        return false;
    }
    if (data.child("chunk")) {
        *reason = "its data is in chunks, as an infinite map's";
        return false;
    }
    const std::string encoding = data.attribute("encoding").value();
    const std::string compression = data.attribute("compression").value();
    if (encoding.empty()) {
        if (!compression.empty()) {
            *reason = "its data is compressed without an encoding";
            return false;
        }
        gids.clear();
        for (pugi::xml_node tile : data.children("tile")) {
            // A <tile> without a gid is an empty cell and keeps 0; only a gid that is present but
            // malformed is refused.
            uint64_t gid = 0;
            if (tile.attribute("gid") && !parse_count(tile.attribute("gid").value(), UINT32_MAX, &gid)) {
                *reason = "a <tile> of its data has no valid gid";
                return false;
            }
            if (gids.size() == PLANE_CELLS) {
                *reason = "its data holds more than " + std::to_string(PLANE_CELLS) + " tiles";
                return false;
            }
            gids.push_back(uint32_t(gid));
        }
        if (gids.size() != PLANE_CELLS) {
            *reason = "its data holds " + std::to_string(gids.size()) + " tiles, not " +
                      std::to_string(PLANE_CELLS);
            return false;
        }
        return true;
    }
    if (encoding == "csv") {
        if (!compression.empty()) {
            *reason = "its CSV data is marked compressed";
            return false;
        }
        return parse_csv(data.text().get(), gids, reason);
    }
    if (encoding != "base64") {
        *reason = "its data has the unknown encoding \"" + encoding + "\"";
        return false;
    }
    std::vector<uint8_t> raw, expanded;
    const bool plain = compression.empty();
    if (!plain && compression != "zlib" && compression != "gzip" && compression != "zstd") {
        *reason = "its data has the unknown compression \"" + compression + "\"";
        return false;
    }
    // Plain data can be no longer than the layer itself. Compressed data gets its own limit here,
    // and its expanded size is bounded by the functions that expand it.
    if (!decode_base64(data.text().get(), plain ? LAYER_BYTES : COMPRESSED_LIMIT, raw)) {
        *reason =
            plain
                ? "its base64 data is damaged or longer than " + std::to_string(LAYER_BYTES) + " bytes"
                : "its base64 data is damaged or longer than " + std::to_string(COMPRESSED_LIMIT) + " bytes";
        return false;
    }
    // Points at whichever buffer holds the final bytes, so plain data need not be copied.
    const std::vector<uint8_t>* bytes = &raw;
    if (compression == "zlib" || compression == "gzip") {
        if (!inflate_layer(raw, compression == "gzip", expanded, reason)) return false;
        bytes = &expanded;
    } else if (compression == "zstd") {
        if (!unzstd_layer(raw, expanded, reason)) return false;
        bytes = &expanded;
    }
    // Catches data that is too short; more than LAYER_BYTES bytes has already been refused by the
    // decoding steps above.
    if (bytes->size() != LAYER_BYTES) {
        *reason = "its data holds " + std::to_string(bytes->size()) + " bytes, not the " +
                  std::to_string(LAYER_BYTES) + " of 128 x 128 tiles";
        return false;
    }
    ByteReader reader{*bytes};
    gids.resize(PLANE_CELLS);
    for (uint32_t& g : gids) g = reader.u32();
    return reader.ok;
}

// UTF-8 text as level-name bytes: Latin-1 characters that print as themselves, '?' for
// every other character (and for each byte of a damaged sequence).
std::string name_bytes(const char* text) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t cp;
        int extra;
        if (*p < 0x80) cp = *p, extra = 0;
        else if ((*p & 0xe0) == 0xc0) cp = *p & 0x1f, extra = 1;
        else if ((*p & 0xf0) == 0xe0) cp = *p & 0x0f, extra = 2;
        else if ((*p & 0xf8) == 0xf0) cp = *p & 0x07, extra = 3;
        else {
            out += '?';
            ++p;
            continue;
        }
        // Stops at the first byte that is no continuation byte. The terminating zero is none
        // either, so a sequence cut off by the end of the text is not read past it.
        int k = 1;
        for (; k <= extra && (p[k] & 0xc0) == 0x80; ++k) cp = cp << 6 | (p[k] & 0x3f);
        // Only the lead byte is dropped and the next one is tried afresh: the bytes C3 41 become
        // "?A".
        if (k <= extra) {
            out += '?';
            ++p;
            continue;
        }
        p += extra + 1;
        // Each character ends up as one byte: C3 A9 gives 3 << 6 | 0x29 = 0xE9 and is kept, while
        // the euro sign, 0x20AC, becomes '?'.
        const bool shown = (cp >= 0x20 && cp <= 0x7e) || (cp >= 0xa0 && cp <= 0xff);
        out += shown ? char(cp) : '?';
    }
    return out;
}

// Reads one map, once: doc_ and tilesets_ are filled by read and not cleared, so a second map
// needs a new reader.
class MapReader {
public:
    MapReader(const std::string& name, const TsxReader& tsx) : name_(name), tsx_(tsx) {}

    bool read(std::span<const uint8_t> bytes, TmxLevel& out) {
        std::string reason;
        if (!load_xml(bytes, doc_, "map", &reason)) return refuse("reading the map", reason);
        const pugi::xml_node map = doc_.child("map");
        const std::string orientation = map.attribute("orientation").value();
        if (orientation != "orthogonal")
            return refuse("reading the map",
                          "it is " + (orientation.empty() ? std::string("of no orientation") : orientation) +
                              ", not orthogonal");
        // An absent attribute counts as "0", a map of fixed size.
        const std::string infinite = map.attribute("infinite").value();
        if (!infinite.empty() && infinite != "0") return refuse("reading the map", "it is an infinite map");
        uint64_t w = 0, h = 0;
        if (!parse_count(map.attribute("width").value(), 1u << 20, &w) ||
            !parse_count(map.attribute("height").value(), 1u << 20, &h))
            return refuse("reading the map", "it has no valid width and height");
        if (w != MAP_SIDE || h != MAP_SIDE)
            return refuse("reading the map",
                          "it is " + std::to_string(w) + " x " + std::to_string(h) + " tiles, not 128 x 128");
        // Has to come before the cells are read, because cell_code searches the finished, sorted
        // tileset list.
        if (!read_tilesets(map)) return false;

        pugi::xml_node layers[PLANE_COUNT];
        if (!find_layers(map, layers)) return false;
        std::vector<uint32_t> gids;
        for (int p = 0; p < PLANE_COUNT; ++p) {
            const std::string step = std::string("reading layer \"") + LAYER_NAMES[p] + "\"";
            if (!layers[p]) return refuse(step, "the map has no tile layer of that name");
            if (!layer_gids(layers[p], gids, &reason)) return refuse(step, reason);
            // Codes go straight into the caller's planes, so a refusal at a later cell or layer
            // leaves the earlier ones written.
            for (std::size_t i = 0; i < PLANE_CELLS; ++i)
                if (!cell_code(gids[i], i, step, &out.planes.planes[p].cells[i])) return false;
        }

        // Cleared first so that a reused `out` keeps no name from an earlier map when this one has
        // none.
        out.has_name = false;
        out.name_cut = false;
        std::memset(out.name, 0, sizeof out.name);
        if (pugi::xml_node p = property(map, "name")) {
            const std::string name =
                name_bytes(p.attribute("value") ? p.attribute("value").value() : p.text().get());
            out.has_name = true;
            // A name over LEVEL_NAME_SIZE bytes is cut there and flagged; a shorter one is
            // followed by the zeros set above.
            out.name_cut = name.size() > LEVEL_NAME_SIZE;
            std::memcpy(out.name, name.data(), std::min(name.size(), LEVEL_NAME_SIZE));
        }
        return true;
    }

    // Filled whenever read returns false; parse_tmx hands it on to its caller.
    Failure failure;

private:
    // Records the failure under the map's name and returns false, so a caller can refuse and leave
    // in one statement.
    bool refuse(const std::string& step, const std::string& reason) {
        return failed(&failure, name_, step, reason) != 0;
    }

    bool read_tilesets(pugi::xml_node map) {
        std::string reason;
        // Each tileset file once, however often the map names it: its tiles are shared.
        std::map<std::string, std::shared_ptr<const TileCodes>> files;
        // Both totals run over all tilesets of the map, so many modest files cannot add up to an
        // unbounded load. A file named again adds to neither.
        uint64_t file_bytes = 0;
        std::size_t tile_budget = TMX_TILES_LIMIT;
        for (pugi::xml_node ts : map.children("tileset")) {
            if (int(tilesets_.size()) == TILESET_LIMIT)
                return refuse("reading the map",
                              "it has more than " + std::to_string(TILESET_LIMIT) + " tilesets");
            Tileset t;
            uint64_t first = 0;
            // 0 cannot be a first gid because it marks an empty cell.
            if (!parse_count(ts.attribute("firstgid").value(), GID_FLAGS - 1, &first) || first == 0)
                return refuse("reading the map", "a tileset has no valid firstgid");
            t.firstgid = uint32_t(first);
            Refusal r;
            auto tiles = std::make_shared<TileCodes>();
            if (ts.attribute("source")) {
                const std::string source = ts.attribute("source").value();
                t.name = source;
                // Sources are compared as written. A repeated one gets its own firstgid but shares
                // the loaded tiles, without another read.
                if (const auto known = files.find(source); known != files.end()) {
                    t.tiles = known->second;
                    tilesets_.push_back(std::move(t));
                    continue;
                }
                std::vector<uint8_t> bytes;
                Failure why;
                // An unset reader counts as one that failed. A message from the reader is kept as
                // it is; the general one is used only when it left none.
                if (!tsx_ || !tsx_(source, bytes, &why)) {
                    failure = why.what.empty()
                                  ? Failure{name_ + ": reading tileset " + source + ": it cannot be read"}
                                  : why;
                    return false;
                }
                file_bytes += bytes.size();
                if (file_bytes > TMX_TILESETS_BYTES_LIMIT)
                    return refuse("reading tileset " + source, "the map's tileset files hold more than " +
                                                                   std::to_string(TMX_TILESETS_BYTES_LIMIT) +
                                                                   " bytes together, the most a map's may");
                // Lives for this round only, which is enough because read_tiles copies the codes
                // and texts it keeps.
                pugi::xml_document tsx;
                if (!load_xml(bytes, tsx, "tileset", &reason)) {
                    // Names the tileset file instead of the map, since that is where the fault
                    // lies.
                    failed(&failure, source, "reading the tileset", reason);
                    return false;
                }
                if (!read_tiles(tsx.child("tileset"), t.name, *tiles, tile_budget, r)) {
                    failed(&failure, source, r.step, r.reason);
                    return false;
                }
                // Copies the shared pointer, so it must come before `tiles` is moved into the
                // tileset below.
                files.emplace(source, tiles);
            } else {
                t.name = ts.attribute("name").value();
                if (!read_tiles(ts, t.name, *tiles, tile_budget, r)) return refuse(r.step, r.reason);
            }
            t.tiles = std::move(tiles);
            tilesets_.push_back(std::move(t));
        }
        // Maps may list tilesets in any order, but the binary search in cell_code needs them
        // ascending.
        std::stable_sort(tilesets_.begin(), tilesets_.end(),
                         [](const Tileset& a, const Tileset& b) { return a.firstgid < b.firstgid; });
        // After sorting, equal first gids are neighbours. Of two such tilesets only one could ever
        // be found, so the map is refused.
        for (std::size_t i = 1; i < tilesets_.size(); ++i)
            if (tilesets_[i].firstgid == tilesets_[i - 1].firstgid)
                return refuse("reading the map",
                              "two tilesets start at gid " + std::to_string(tilesets_[i].firstgid));
        return true;
    }

    // The tile layers named as the planes, in the map and in its groups.
    bool find_layers(pugi::xml_node map, pugi::xml_node (&layers)[PLANE_COUNT]) {
        // An explicit stack replaces recursion into groups. It visits them out of document order,
        // which does not matter because a second layer of the same name is refused wherever it is.
        std::vector<std::pair<pugi::xml_node, int>> open{{map, 0}};
        while (!open.empty()) {
            const auto [node, depth] = open.back();
            open.pop_back();
            for (pugi::xml_node child : node.children()) {
                // A layer inside a deeper group is not seen, and read then reports it as missing.
                if (std::strcmp(child.name(), "group") == 0 && depth < GROUP_DEPTH_LIMIT)
                    open.push_back({child, depth + 1});
                if (std::strcmp(child.name(), "layer") != 0) continue;
                for (int p = 0; p < PLANE_COUNT; ++p) {
                    if (std::strcmp(child.attribute("name").value(), LAYER_NAMES[p]) != 0) continue;
                    if (layers[p])
                        return refuse(std::string("reading layer \"") + LAYER_NAMES[p] + "\"",
                                      "the map has two tile layers of that name");
                    layers[p] = child;
                }
            }
        }
        // Layers not found stay null nodes; read refuses them by name.
        return true;
    }

    // Turns one tile number into its cell value. With tilesets starting at 1 and 257, gid 300
    // finds no later start, so the one at 257 is taken and the tile's id is 43.
    bool cell_code(uint32_t gid, std::size_t cell, const std::string& step, uint16_t* code) {
        if (gid == 0) {
            *code = 0;
            return true;
        }
        // The texts of a refusal are made only for the cell refused: an accepted map has
        // 49 152 cells to look up.
        const auto where = [cell] {
            return "cell " + std::to_string(cell % MAP_SIDE) + "," + std::to_string(cell / MAP_SIDE) + ": ";
        };
        // Tested before the search, because the flags sit in the same number and would be taken
        // for part of the gid.
        if (gid & GID_FLAGS) return refuse(step, where() + "its tile is flipped or turned");
        const auto after = std::upper_bound(tilesets_.begin(), tilesets_.end(), gid,
                                            [](uint32_t g, const Tileset& t) { return g < t.firstgid; });
        // Either the gid lies below the lowest firstgid or the map has no tilesets.
        if (after == tilesets_.begin())
            return refuse(step, where() + "tile " + std::to_string(gid) + " belongs to no tileset");
        const Tileset& t = *(after - 1);
        const uint32_t id = gid - t.firstgid;
        // No tile count limits the id: one beyond the tileset's real tiles is simply not found and
        // is reported as having no code.
        const auto found = t.tiles->find(id);
        if (found != t.tiles->end() && found->second.state == 1) {
            *code = found->second.code;
            return true;
        }
        const std::string tile = where() + "tile " + std::to_string(id) + " of tileset \"" + t.name + "\"";
        if (found == t.tiles->end() || found->second.state == 0)
            return refuse(step, tile + " has no \"code\" property");
        if (found->second.state == -2)
            return refuse(step,
                          tile + " has the code \"" + found->second.text + "\", which is no whole number");
        return refuse(step, tile + " has the code " + found->second.text + ", outside 0..65535");
    }

    std::string name_;
    // Only a reference, so the function passed in must outlive the reader, as parse_tmx's argument
    // does.
    const TsxReader& tsx_;
    // A member because the layer nodes that read works on point into it.
    pugi::xml_document doc_;
    // Sorted by firstgid, without duplicates, once read_tilesets has succeeded.
    std::vector<Tileset> tilesets_;
};

}  // namespace

int parse_tmx(std::span<const uint8_t> bytes, const std::string& name, const TsxReader& tsx, TmxLevel& out,
              Failure* why) {
    // The strings, vectors and maps used while reading report a lack of memory by throwing; here
    // that becomes an ordinary failure.
    try {
        MapReader reader(name, tsx);
        if (reader.read(bytes, out)) return 1;
        if (why) *why = reader.failure;
        return 0;
    } catch (const std::bad_alloc&) {
        return failed(why, name, "reading the map", ENOMEM);
    }
}

int read_tmx_file(const std::string& path, TmxLevel& out, Failure* why) {
    std::vector<uint8_t> bytes;
    if (!read_whole_file(path, TMX_FILE_LIMIT, bytes, why)) return 0;
    const std::size_t slash = path.rfind('/');
    // Keeps the slash: for "maps/a.tmx" the source "a.tsx" is read as "maps/a.tsx". Without a
    // slash it stays empty and sources are relative to the current folder.
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Captures `path` and `dir` by reference, which holds because it is used only during the
    // parse_tmx call below.
    const TsxReader tsx = [&](const std::string& source, std::vector<uint8_t>& b, Failure* w) {
        if (source.empty()) return failed(w, path, "reading a tileset", "its source is empty");
        return read_whole_file(source[0] == '/' ? source : dir + source, TMX_FILE_LIMIT, b, w);
    };
    return parse_tmx(bytes, path, tsx, out, why);
}
