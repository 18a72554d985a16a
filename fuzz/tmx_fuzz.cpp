// The Tiled map reader (plandex-levels import-tmx, the editor's import of ".tmx" names).
// The input is a map, then optionally a NUL byte and the tileset file it names (whatever
// its source says). Asserts that a refused map gives a reason naming it, and that an
// accepted map's planes and name, made into a map again by the exporter and read back,
// come back the same: what import-tmx takes in, export-tmx gives out unchanged.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tiled/tmx_export.h"
#include "tiled/tmx_import.h"

namespace {

TsxReader fixed_tileset(const std::vector<uint8_t>& bytes, bool present) {
    return [&bytes, present](const std::string&, std::vector<uint8_t>& out, Failure* why) {
        if (!present) return failed(why, "tileset.tsx", "opening", "there is none");
        out = bytes;
        return 1;
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const std::size_t map_size = nul ? std::size_t(nul - data) : size;
    const std::vector<uint8_t> tileset =
        nul ? std::vector<uint8_t>(nul + 1, data + size) : std::vector<uint8_t>();
    static std::unique_ptr<TmxLevel> first(new TmxLevel), again(new TmxLevel);
    Failure why;
    if (!parse_tmx({data, map_size}, "fuzz.tmx", fixed_tileset(tileset, nul != nullptr), *first, &why)) {
        fuzz::check(!why.what.empty(), "a refused map gave no reason");
        return 0;
    }
    TmxExportLevel level;
    level.planes = first->planes.planes;
    level.name = first->name;
    level.number = 7;
    level.source_file = "fuzz.rtl";
    TmxExportOptions o;
    o.draw = false;
    TmxFiles files;
    fuzz::check(make_tmx_files(level, o, "again.tsx", "again.png", files, &why) == 1, "the export failed");
    const std::vector<uint8_t> map(files.map.begin(), files.map.end());
    const std::vector<uint8_t> tsx(files.tileset.begin(), files.tileset.end());
    fuzz::check(parse_tmx(map, "again.tmx", fixed_tileset(tsx, true), *again, &why) == 1,
                "the export of an accepted map is refused");
    for (int p = 0; p < PLANE_COUNT; ++p)
        fuzz::check(std::memcmp(first->planes.planes[p].cells, again->planes.planes[p].cells,
                                sizeof first->planes.planes[p].cells) == 0,
                    "a plane changed on the way out and back");
    fuzz::check(again->has_name, "the exported map has no name");
    fuzz::check(std::strcmp(first->name, again->name) == 0, "the name changed on the way out and back");
    return 0;
}
