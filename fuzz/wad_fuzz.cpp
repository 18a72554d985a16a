// The resource file: its directory, the lookup of every entry's name, and the viewer
// drawing its first entries as pictures of each kind (the picture target takes the
// decoders further).
#include <cstring>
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
    const size_t shown = wad_directory.size() < 14 ? wad_directory.size() : 14;
    for (size_t i = 0; i < wad_directory.size(); ++i) {
        const WadDirectoryEntry& e = wad_directory[i];
        // An entry may say anything; reading its lump stays inside the file.
        uint8_t head[16];
        const size_t got = read_wad(e.offset, head, sizeof head);
        fuzz::check(got <= sizeof head && (got == 0 || int64_t(e.offset) + int64_t(got) <= wad_file_size()),
                    "a lump read past the end of the file");
        if (e.offset < 0 || int64_t(e.offset) >= wad_file_size())
            fuzz::check(got == 0, "a lump read outside the file");
        char name[9] = {};
        std::memcpy(name, e.name, 8);
        const WadDirectoryEntry* found = find_lump_entry(name);
        // Lookups upper-case the name: an entry stored in lower case may not be found.
        if (found)
            fuzz::check(
                std::memcmp(found->name, name, std::strlen(name)) == 0 || found->offset == find_lump(name),
                "a lookup found another name");
        if (i >= shown) continue;
        std::string definition_name = name;
        definition_name += kinds[i % 7];
        show_wad_graphic(definition_name.c_str());
    }
    uint8_t tail[64];
    read_wad(wad_file_size() - 16, tail, sizeof tail);
    close_wad();
    return 0;
}
