// Makes the fuzz targets' seed corpora from the demo data set: one directory per target
// under OUT, each holding inputs in the form that target reads them.
// Usage: make_seeds DATA_DIR OUT_DIR
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "app/preferences.h"
#include "defs/def_file.h"
#include "defs/definitions.h"
#include "io/file_io.h"
#include "level/level_file.h"
#include "level/level_workspace.h"
#include "level/paths.h"
#include "level/recovery_journal.h"
#include "leveltext/level_set.h"
#include "leveltext/level_text.h"
#include "pick/pick_file.h"
#include "check/problem_ignores.h"
#include "pick/pick_lists.h"
#include "resources/title_bitmap.h"
#include "resources/wad.h"
#include "tiled/tmx_export.h"
#include "tiled/tmx_layer_data.h"
#include "ui/menu_items.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

std::string out_dir;
int written = 0;

// The data set's files, whole (a missing one gives no bytes, and so no seed of it).
Bytes read_all(const std::string& path) {
    Bytes bytes;
    if (!read_whole_file(path, 64u << 20, bytes)) bytes.clear();
    return bytes;
}

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(out_dir + "/" + target);
    std::ofstream(out_dir + "/" + target + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ++written;
}

void seed_text(const std::string& target, const std::string& name, const std::string& text) {
    seed(target, name, Bytes(text.begin(), text.end()));
}

Bytes prefixed(std::initializer_list<uint8_t> head, const Bytes& body) {
    Bytes b(head);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A Tiled map seed: the map, a NUL, its tileset.
Bytes map_seed(const std::string& map, const std::string& tileset) {
    Bytes b(map.begin(), map.end());
    b.push_back(0);
    b.insert(b.end(), tileset.begin(), tileset.end());
    return b;
}

// The map with its CSV layers as base64 data compressed `how`, or with its tileset
// embedded (how "embedded"), as Tiled writes them.
std::string recoded_map(const TmxFiles& files, const std::string& how) {
    pugi::xml_document map, tileset;
    map.load_string(files.map.c_str());
    tileset.load_string(files.tileset.c_str());
    pugi::xml_node root = map.child("map");
    if (how == "embedded") {
        pugi::xml_node ts = root.child("tileset");
        pugi::xml_node inside = root.insert_copy_after(tileset.child("tileset"), ts);
        inside.prepend_attribute("firstgid") = 1;
        root.remove_child(ts);
    } else {
        for (pugi::xml_node layer : root.children("layer")) {
            pugi::xml_node data = layer.child("data");
            Bytes gids;
            std::string text = data.text().get();
            for (size_t at = 0; at < text.size();) {
                const uint32_t g = uint32_t(std::strtoul(text.c_str() + at, nullptr, 10));
                for (int k = 0; k < 4; ++k) gids.push_back(uint8_t(g >> (8 * k)));
                at = text.find(',', at);
                if (at == std::string::npos) break;
                ++at;
            }
            data.attribute("encoding") = "base64";
            if (!how.empty()) data.append_attribute("compression") = how.c_str();
            data.text().set(base64(compressed(gids, how)).c_str());
        }
    }
    std::ostringstream out;
    map.save(out, " ");
    return out.str();
}

void put_le(Bytes& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// The demo title's pixels taken every `step`-th one from the left and the top, w x h of
// them: a small picture with the title's colours and edges, so that an input costs a few
// thousand pixels, not the 300 000 of the screen-sized original.
std::vector<uint8_t> title_sample(const TitlePicture& t, int w, int h, int step) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.push_back(t.pixels[size_t(std::min(y * step, t.height - 1)) * size_t(t.width) +
                                  size_t(std::min(x * step, t.width - 1))]);
    return px;
}

// BMP RLE8, bottom row first: runs of one index, absolute runs of three and more
// different ones (padded to a word), an end of line after each row, an end of picture.
Bytes rle8(const std::vector<uint8_t>& px, int w, int h) {
    Bytes out;
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* row = px.data() + size_t(y) * size_t(w);
        int x = 0;
        while (x < w) {
            int run = 1;
            while (x + run < w && run < 255 && row[x + run] == row[x]) ++run;
            if (run >= 2) {
                out.insert(out.end(), {uint8_t(run), row[x]});
                x += run;
                continue;
            }
            int n = 1;  // up to the next pair of equal indexes
            while (x + n < w && n < 255 && !(x + n + 1 < w && row[x + n] == row[x + n + 1])) ++n;
            if (n < 3) {
                for (int i = 0; i < n; ++i) out.insert(out.end(), {1, row[x + i]});
            } else {
                out.insert(out.end(), {0, uint8_t(n)});
                out.insert(out.end(), row + x, row + x + n);
                if (n & 1) out.push_back(0);
            }
            x += n;
        }
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

// A BMP of w x h pixels (indexes into the picture's colours, top row first) with an
// info header of `header_size` bytes (40, or 124 for a V5 header), `bits` a pixel (8; 4
// and 24 make layouts the title refuses), uncompressed or RLE8, stored bottom-up or
// top-down, with `colours_used` entries in its table (0: all of them).
Bytes bmp(const TitlePicture& t, const std::vector<uint8_t>& px, int w, int h, uint32_t header_size, int bits,
          bool rle, bool top_down, uint32_t colours_used) {
    const uint32_t table = bits == 24 ? 0 : colours_used ? colours_used : 1u << bits;
    Bytes pixels;
    if (rle) {
        pixels = rle8(px, w, h);
    } else {
        const size_t stride = (size_t(w) * size_t(bits) / 8 + 3) & ~size_t(3);
        for (int r = 0; r < h; ++r) {
            const int y = top_down ? r : h - 1 - r;
            Bytes row;
            for (int x = 0; x < w; ++x) {
                const uint8_t v = px[size_t(y) * size_t(w) + size_t(x)];
                if (bits == 8) row.push_back(v);
                if (bits == 24) row.insert(row.end(), {t.colours[v][2], t.colours[v][1], t.colours[v][0]});
                if (bits == 4 && x % 2 == 0) row.push_back(uint8_t((v & 15) << 4));
                if (bits == 4 && x % 2 == 1) row.back() |= v & 15;
            }
            row.resize(stride, 0);
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
    }
    const uint32_t offset = 14 + header_size + 4 * table;
    Bytes b{'B', 'M'};
    put_le(b, offset + pixels.size(), 4);
    put_le(b, 0, 4);
    put_le(b, offset, 4);
    put_le(b, header_size, 4);
    put_le(b, uint32_t(w), 4);
    put_le(b, uint32_t(top_down ? -h : h), 4);
    put_le(b, 1, 2);
    put_le(b, uint32_t(bits), 2);
    put_le(b, rle ? 1 : 0, 4);
    put_le(b, pixels.size(), 4);
    put_le(b, 2835, 4);  // 72 dots an inch, as drawing programs write
    put_le(b, 2835, 4);
    put_le(b, colours_used, 4);
    put_le(b, 0, 4);
    b.resize(14 + header_size, 0);
    for (uint32_t i = 0; i < table; ++i)
        b.insert(b.end(), {t.colours[i][2], t.colours[i][1], t.colours[i][0], 0});
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// A resource file of the given lumps (name, bytes), the directory after them.
Bytes wad_file(const std::vector<std::pair<std::string, Bytes>>& lumps) {
    Bytes b{'I', 'W', 'A', 'D'};
    put_le(b, lumps.size(), 4);
    put_le(b, 0, 4);
    Bytes directory;
    for (const auto& [name, bytes] : lumps) {
        put_le(directory, b.size(), 4);
        put_le(directory, bytes.size(), 4);
        for (size_t i = 0; i < 8; ++i) directory.push_back(i < name.size() ? uint8_t(name[i]) : 0);
        b.insert(b.end(), bytes.begin(), bytes.end());
    }
    const size_t at = b.size();
    for (int i = 0; i < 4; ++i) b[8 + size_t(i)] = uint8_t(at >> (8 * i));
    b.insert(b.end(), directory.begin(), directory.end());
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds DATA_DIR OUT_DIR\n");
        return 2;
    }
    std::string data = argv[1];
    if (data.back() != '/') data += '/';
    out_dir = argv[2];
    fs::create_directories(out_dir);
    out_dir = fs::absolute(out_dir).string();

    // Whole files, read as they are.
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string(), ext = e.path().extension().string();
        const Bytes bytes = read_all(e.path().string());
        if (ext == ".fnt") seed("font", name, bytes);
        if (ext == ".hhh") seed("help", name, bytes);
        if (ext == ".rtl") seed("level_file", name, bytes);
        if (name == "palette.def") seed("palette", name, bytes);
    }
    // Scripts: the examples, and small ones of the interface, the sandbox and the budgets.
    for (const auto& e : fs::directory_iterator(data + "scripts"))
        if (e.path().extension() == ".lua")
            seed("script", e.path().filename().string(), read_all(e.path().string()));
    for (const char* text :
         {"plandex.set(0, 1, 5, 5, plandex.get(3, 1, 5, 5) + 1)",
          "for x = 0, 127 do plandex.set(3, 0, x, 0, x) end error('after')",
          "print(plandex.name(0), plandex.used(1), plandex.kind(0, 1), #plandex.codes(0, 4))",
          "plandex.set(1, 0, 0, 0, 1)", "while true do end", "local t = {} while true do t[#t+1] = {} end",
          "os.execute('x')", "io.open('x')", "require('x')", "load(string.char(27) .. 'Lua')()",
          "pcall(function() while true do end end) plandex.set(0, 0, 0, 0, 9)",
          "print(pcall(plandex.get, 0, 3, 0, 0))", "plandex.report(0, 1, 2, 'found')"})
        seed_text("script", "snippet" + std::to_string(written), text);
    // The title in every layout the editor takes, and in three it refuses, at a tenth of
    // the screen (whole, it is 300 KB an input: the reader's limits are header fields,
    // which the fuzzer reaches from a small file as well).
    {
        TitlePicture t;
        std::string reason;
        const Bytes bytes = read_all(data + "title.bmp");
        if (decode_title_bitmap(bytes, t, reason)) {
            const std::vector<uint8_t> a = title_sample(t, 64, 48, 10), b = title_sample(t, 63, 47, 10);
            const std::vector<uint8_t> c = title_sample(t, 16, 12, 40);
            seed("title", "bottom_up.bmp", bmp(t, a, 64, 48, 40, 8, false, false, 0));
            seed("title", "top_down_odd.bmp", bmp(t, b, 63, 47, 40, 8, false, true, 0));
            seed("title", "rle8.bmp", bmp(t, a, 64, 48, 40, 8, true, false, 0));
            seed("title", "rle8_odd_v5.bmp", bmp(t, b, 63, 47, 124, 8, true, false, 0));
            seed("title", "colours_used.bmp", bmp(t, c, 16, 12, 124, 8, false, false, 64));
            seed("title", "4_bits.bmp", bmp(t, c, 16, 12, 40, 4, false, false, 0));
            seed("title", "24_bits.bmp", bmp(t, c, 16, 12, 40, 24, false, false, 0));
            seed("title", "rle8_top_down.bmp", bmp(t, c, 16, 12, 40, 8, true, true, 0));
        }
    }
    // Definition files: plane byte, cell-size byte, the text.
    const char* def_files[] = {"mapdata.kvr", "objdata.kvr", "infodata.kvr"};
    for (int plane = 0; plane < 3; ++plane)
        for (uint8_t size : {2, 6})
            seed("definitions", std::string(def_files[plane]) + "." + std::to_string(size),
                 prefixed({uint8_t(plane), size}, read_all(data + def_files[plane])));

    // The levels of the demo level file: their compressed planes for the codec (tag, then
    // the stream) and each level as a single-level file.
    game_path = export_path = "";
    work_path = out_dir + "/";
    std::unique_ptr<LevelFile> lf = open_level_file(data + "velkrin.rtl");
    if (!lf || !lf->is_open) {
        std::fprintf(stderr, "make_seeds: cannot read %svelkrin.rtl\n", data.c_str());
        return 1;
    }
    const Bytes levels = read_all(data + "velkrin.rtl");
    for (int n = 0; n < LEVEL_COUNT; ++n) {
        const LevelHeader& h = lf->directory[n];
        if (!h.used) continue;
        for (int p = 0; p < PLANE_COUNT; ++p) {
            if (uint64_t(h.plane_offset[p]) + h.plane_length[p] > levels.size()) continue;
            Bytes s{uint8_t(h.rlew_tag), uint8_t(h.rlew_tag >> 8)};
            s.insert(s.end(), levels.begin() + h.plane_offset[p],
                     levels.begin() + h.plane_offset[p] + h.plane_length[p]);
            seed("rlew", "level" + std::to_string(n) + "." + std::to_string(p), s);
        }
        char name[32];
        std::snprintf(name, sizeof name, "level%03d.lvl", n);
        if (switch_level(*lf, n, 0) && write_level_file(*lf, name, 0)) {
            const Bytes single = read_all(work_path + name);
            seed("single_level", name, single);
            seed("import", name, single);
            // A journal naming the level (and one more), then its swap file.
            RecoveryJournal journal;
            journal.level_file = "fuzz.rtl";
            journal.levels = {0, n == 0 ? 3 : n};
            const std::string text = journal_text(journal);
            Bytes j(text.begin(), text.end());
            j.push_back(0);
            j.insert(j.end(), single.begin(), single.end());
            seed("journal", std::string(name) + ".jnl", j);
            fs::remove(work_path + name);
            // The level's planes as cells for the map picture, with cell size 3 and the
            // default display options, and with everything shown at size 6.
            // (the target draws the top-left 16 x 16 cells, from the 24 x 24 it takes).
            Bytes cells;
            for (int p = 0; p < PLANE_COUNT; ++p)
                for (std::size_t r = 0; r < 24; ++r)
                    for (std::size_t c = 0; c < 24; ++c) {
                        const uint16_t v = lf->planes[p].cells[r * MAP_SIDE + c];
                        cells.push_back(uint8_t(v));
                        cells.push_back(uint8_t(v >> 8));
                    }
            seed("map_picture", std::string(name) + ".3", prefixed({0, 1 | 4}, cells));
            seed("map_picture", std::string(name) + ".6", prefixed({3, 31}, cells));
        }
        // The first levels as Tiled maps (tiles undrawn: the reader needs only their
        // codes), level 0 also in each other form Tiled writes.
        if (n > 2) continue;
        TmxExportLevel level;
        level.planes = lf->planes;
        level.name = h.name;
        level.number = n;
        level.source_file = "velkrin.rtl";
        TmxExportOptions o;
        o.draw = false;
        TmxFiles files;
        if (!make_tmx_files(level, o, "seed.tsx", "seed.png", files)) continue;
        std::snprintf(name, sizeof name, "level%03d", n);
        seed("tmx", std::string(name) + ".csv", map_seed(files.map, files.tileset));
        if (n != 0) continue;
        for (const std::string how : {"", "zlib", "gzip", "zstd", "embedded"})
            seed("tmx", std::string(name) + "." + (how.empty() ? "base64" : how),
                 map_seed(recoded_map(files, how), how == "embedded" ? "" : files.tileset));
    }

    // The pictures of the resource file, each with the kind its definition gives it.
    reset_definitions();
    for (int plane = 0; plane < 3; ++plane) read_definition_file((data + def_files[plane]).c_str(), plane);
    const char kinds[] = "#$@%&*";
    if (open_wad((data + "velkrin.wad").c_str())) {
        std::set<std::string> done;
        // The first lump of each kind, for the resource file seeds.
        std::vector<std::pair<std::string, Bytes>> firsts;
        std::string kinds_seen;
        for (const DefinitionEntry* table : {map_definitions, object_definitions})
            for (int code = 0; code < 512; ++code) {
                const std::string def = table[code].name;
                if (def.size() < 2 || !std::strchr(kinds, def.back()) || !done.insert(def).second) continue;
                const WadDirectoryEntry* entry = find_lump_entry(def.substr(0, def.size() - 1).c_str());
                if (!entry || entry->size <= 0) continue;
                Bytes lump(size_t(entry->size));
                lump.resize(read_wad(entry->offset, lump.data(), lump.size()));
                const uint8_t kind = uint8_t(std::strchr(kinds, def.back()) - kinds);
                seed("picture", def.substr(0, def.size() - 1) + "." + std::to_string(kind),
                     prefixed({kind, 80, 60}, lump));
                if (kinds_seen.find(def.back()) != std::string::npos) continue;
                kinds_seen += def.back();
                // Doors are cut to their first 32 columns and the views (whose pixels
                // start 50 KB in) to their first kilobyte: a short lump is read as far as it
                // goes, and the picture target decodes them whole.
                const size_t keep = def.back() == '*'                        ? 1024
                                    : def.back() == '$' || def.back() == '@' ? 9 + 128 * 32
                                                                             : lump.size();
                lump.resize(std::min(lump.size(), keep));
                firsts.emplace_back(def.substr(0, def.size() - 1), lump);
            }
        close_wad();
        // The resource file with a picture of each kind, not the demo's 480 KB of them (an
        // input costs its reading and writing and the lookups in its directory, which
        // reach the same cases in a file of a few entries); and one of small lumps whose
        // names test the lookup: stored in lower case, twice, and one entry outside the file.
        seed("wad", "pictures.wad", wad_file(firsts));
        std::vector<std::pair<std::string, Bytes>> names;
        for (const auto& [name, bytes] : firsts)
            if (bytes.size() <= 2048) names.emplace_back(name, bytes);
        if (!names.empty()) {
            std::string lower = names[0].first;
            for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            names.emplace(names.begin(), lower, names[0].second);
            names.push_back(names[1]);
            names.emplace_back("EMPTY", Bytes());
        }
        Bytes lookups = wad_file(names);
        if (names.size() > 2) {
            // The last entry's offset past the end of the file.
            const size_t entry = lookups.size() - 16;
            for (int i = 0; i < 4; ++i)
                lookups[entry + size_t(i)] = uint8_t((lookups.size() + 64) >> (8 * i));
        }
        seed("wad", "lookups.wad", lookups);
    }

    // A pick file of the demo lists with a few codes picked, and the preferences as the
    // editor writes them.
    std::unique_ptr<PickLists> lists(new PickLists);
    build_full_lists(*lists);
    reset_pick_views(*lists, 20);
    seed_text("pick_file", "empty.pic", format_pick_file(*lists));
    for (int p = 0; p < PICK_PLANES; ++p) {
        const int n = lists->full_view[p].count < 3 ? lists->full_view[p].count : 3;
        for (int i = 0; i < n; ++i) lists->pick[p][i] = lists->full[p][i];
        lists->pick_view[p].count = n;
    }
    seed_text("pick_file", "picked.pic", format_pick_file(*lists));
    build_menu_items();
    set_default_preferences();
    seed_text(
        "ignores", "two.ignore",
        format_ignores(
            {{0, 40, 38, "door 0x0040 has walls neither left and right nor above and below", true},
             {3, -1, -1, "no player start: the level has none of the start codes the rules name", true}}));
    seed_text("preferences", "default.ini", preference_text());
    seed_text("preferences", "set.ini",
              "; settings\r\nshow_objects=true\r\nshow_floor=false\r\ngrid=true\r\ngame_path=game\\\r\n"
              "floor_file_path=levels/\r\nswap_drive=C:\\TEMP\\\r\nstats=true\r\n");

    // Event scripts of every command.
    seed_text("event_script", "all.events",
              "# every command\nkey 32\nkey 0x13b\ntype hello # world\nshift 0x04\nmove 10 20\n"
              "press left 1 2\nrelease right 3 4\nclick middle 5 6\nidle 3\nshot a.pgm\nclose\n");
    seed_text("event_script", "start.events",
              "key 32\r\nkey 49\r\nkey 32\r\nidle 2\r\nshot s.png\r\nclose\r\nkey 13\r\n");
    // Region texts of the desktop clipboard: one as a copy writes it, one by hand.
    seed_text("region_text", "copy.txt",
              "plandex-region 3 2\n0001 0001 0001\n0001 0016 0001\n\n0000 0000 0000\n0000 0031 0000\n\n"
              "0000 0000 0000\n0000 b004 0000\n");
    seed_text("region_text", "hand.txt", "plandex-region 2 1\r\nA\tb\r\n1 2\r\nFFFF 0\r\n");
    // The text form of level files: the demo's first level as export-text writes it, and
    // a file of no levels by hand.
    auto demo = std::make_unique<LevelSet>();
    if (read_level_set(data + "velkrin.rtl", *demo))
        seed_text("text_form", "level0.txt", level_text(*demo, 0));
    seed_text("text_form", "empty.txt", "plandex-levels 1\r\nfile-header 0102030405060708\r\n\r\nend\r\n");
    std::printf("make_seeds: %d seeds in %s\n", written, out_dir.c_str());
    return 0;
}
