// The resource file: its directory, lookups of entries' names, and the viewer drawing
// its first entries as pictures of each kind (the picture target takes the decoders
// further). Asserts: an open file is available; no lump read leaves the file, and one
// that starts outside it reads nothing; a lookup finds exactly the first entry whose
// stored name is the name upper-cased and NUL-padded (or none when there is none), and
// find_lump gives that entry's offset (0 without one).
#include <array>
#include <cstring>
#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "resources/wad.h"
#include "resources/wad_viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::start_screen();
    fuzz::enter_scratch_directory();
    fuzz::write_input("velkrin.wad", data, size);
    // The picture box of the 640 x 480 main screen.
    if (!open_wad_viewer("velkrin.wad", 473, 300, 637, 440, nullptr)) return 0;
    fuzz::check(wad_available == 1, "an open resource file not available");
    const char kinds[] = "#$@%&*?";
    // The first entry of every stored name, once, so that each lookup is checked against
    // what a lookup must find without searching the directory again.
    std::map<std::array<char, 8>, size_t> first;
    for (size_t i = 0; i < wad_directory.size(); ++i) {
        std::array<char, 8> key;
        std::memcpy(key.data(), wad_directory[i].name, 8);
        first.emplace(key, i);
    }
    // Lookups search the directory from its start: a few dozen of them, spread over it,
    // keep a directory of many thousand entries from taking quadratic time.
    constexpr size_t LOOKUPS = 48;
    const size_t step = wad_directory.size() / LOOKUPS + 1;
    for (size_t i = 0; i < wad_directory.size(); ++i) {
        const WadDirectoryEntry& e = wad_directory[i];
        // An entry may say anything; reading its lump stays inside the file.
        uint8_t head[16];
        const size_t got = read_wad(e.offset, head, sizeof head);
        fuzz::check(got <= sizeof head && (got == 0 || int64_t(e.offset) + int64_t(got) <= wad_file_size()),
                    "a lump read past the end of the file");
        if (e.offset < 0 || int64_t(e.offset) >= wad_file_size())
            fuzz::check(got == 0, "a lump read outside the file");
        // Each picture shown costs a box of text and pixels: four reach every kind.
        const bool shown = i < 4;
        if (i % step != 0 && !shown) continue;
        char name[9] = {};
        std::memcpy(name, e.name, 8);
        // Lookups upper-case the name; an entry stored in lower case is found only when an
        // upper-case one of that name exists.
        std::array<char, 8> key{};
        for (size_t c = 0; c < 8 && name[c]; ++c)
            key[c] = name[c] >= 'a' && name[c] <= 'z' ? char(name[c] - 'a' + 'A') : name[c];
        const auto want = first.find(key);
        const WadDirectoryEntry* found = find_lump_entry(name);
        if (want == first.end()) {
            fuzz::check(found == nullptr, "a lookup found a name no entry has");
            fuzz::check(find_lump(name) == 0, "find_lump gave an offset for a name no entry has");
        } else {
            fuzz::check(found == &wad_directory[want->second], "a lookup found another entry than the first");
            fuzz::check(find_lump(name) == wad_directory[want->second].offset,
                        "find_lump gave another offset");
        }
        if (!shown) continue;
        std::string definition_name = name;
        definition_name += kinds[(i + (size ? data[size - 1] : 0)) % 7];
        show_wad_graphic(definition_name.c_str());
    }
    uint8_t tail[64];
    read_wad(wad_file_size() - 16, tail, sizeof tail);
    close_wad();
    return 0;
}
