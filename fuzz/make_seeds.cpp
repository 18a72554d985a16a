// Makes the fuzz targets' seed corpora from the demo data set: one directory per target
// under OUT, each holding inputs in the form that target reads them.
// Usage: make_seeds DATA_DIR OUT_DIR
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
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
#include "pick/pick_file.h"
#include "pick/pick_lists.h"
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
        if (ext == ".wad") seed("wad", name, bytes);
        if (name == "palette.def") seed("palette", name, bytes);
        if (name == "title.bmp") seed("title", name, bytes);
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
            }
        close_wad();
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
    std::printf("make_seeds: %d seeds in %s\n", written, out_dir.c_str());
    return 0;
}
