#include "walkview/walk_pictures.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "resources/wad.h"
#include "resources/wad_viewer.h"

namespace {

// As the viewer: no kind of picture needs more, and a damaged size cannot make us read a
// whole file.
constexpr size_t MAX_LUMP_BYTES = size_t(1) << 20;

// Two decodes of one lump, over backgrounds that differ in every pixel: where they agree
// the picture wrote a pixel, where they differ it left the background, which is how a
// sprite's gaps are told from a pixel that happens to have the background's colour.
std::unique_ptr<WadPicture> over_low, over_high;

}  // namespace

bool load_wad_picture(const char* name, WalkPicture* out) {
    if (!name || !out) return false;
    const std::string text = name;
    if (text.empty() || text.back() == '?') return false;
    const char kind = text.back();
    const std::string lump_name = text.substr(0, std::min<size_t>(text.size() - 1, 8));
    const WadDirectoryEntry* entry = find_lump_entry(lump_name.c_str());
    if (!entry || entry->offset == 0 || entry->size <= 0) return false;
    std::vector<uint8_t> bytes(std::min(size_t(entry->size), MAX_LUMP_BYTES));
    bytes.resize(read_wad(entry->offset, bytes.data(), bytes.size()));
    const std::span<const uint8_t> lump(bytes.data(), bytes.size());

    if (!over_low) over_low = std::make_unique<WadPicture>();
    if (!over_high) over_high = std::make_unique<WadPicture>();
    WadPicture& a = *over_low;
    WadPicture& b = *over_high;
    std::memset(a.pixels, 0x00, sizeof a.pixels);
    std::memset(b.pixels, 0xFF, sizeof b.pixels);
    a.width = a.height = b.width = b.height = 0;
    if (!decode_wad_picture(kind, lump, a) || !decode_wad_picture(kind, lump, b)) return false;
    const int w = std::clamp(int(a.width), 0, WAD_PICTURE_SIDE),
              h = std::clamp(int(a.height), 0, WAD_PICTURE_SIDE);
    if (w <= 0 || h <= 0) return false;

    WalkPicture p;
    p.width = std::min(w, WALK_PICTURE_MAX_SIDE);
    p.height = std::min(h, WALK_PICTURE_MAX_SIDE);
    p.texels.resize(size_t(p.width) * p.height);
    p.opaque.resize(p.texels.size());
    for (int x = 0; x < p.width; ++x) {
        const int sx = x * w / p.width;
        for (int y = 0; y < p.height; ++y) {
            const size_t at = size_t(y * h / p.height) * WAD_PICTURE_SIDE + sx;
            const bool written = a.pixels[at] == b.pixels[at];
            p.texels[size_t(x) * p.height + y] = written ? a.pixels[at] : uint8_t(WAD_BACKGROUND);
            p.opaque[size_t(x) * p.height + y] = written ? 1 : 0;
        }
    }
    *out = std::move(p);
    return true;
}
