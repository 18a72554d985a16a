#include "resources/wad.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gfx/event.h"
#include "io/byte_order.h"
#include "io/file_io.h"

char wad_identification[4];
int32_t wad_lump_count;
int32_t wad_directory_offset;
std::vector<WadDirectoryEntry> wad_directory;
int32_t wad_available;

namespace {

std::unique_ptr<InputFile> wad_file;

constexpr int HEADER_SIZE = 12;
constexpr int ENTRY_SIZE = 16;
// Far more lumps than any resource file of the game holds; a header that claims more is
// damaged, and reading it would cost memory in proportion to the file's size.
constexpr int64_t MAX_LUMPS = 65536;

void read_directory() {
    uint8_t header[HEADER_SIZE] = {};
    // A file too short for its header reads as zeros there: an empty directory.
    read_wad(0, header, sizeof header);
    ByteReader h{header};
    h.take(reinterpret_cast<uint8_t*>(wad_identification), 4);
    wad_lump_count = h.s32();
    wad_directory_offset = h.s32();

    wad_directory.clear();
    const int64_t file_size = wad_file_size();
    if (wad_lump_count <= 0 || wad_directory_offset < 0 || wad_directory_offset > file_size) return;
    // Only the entries that lie wholly inside the file.
    int64_t room = (file_size - wad_directory_offset) / ENTRY_SIZE;
    const int64_t count = std::min({int64_t(wad_lump_count), room, MAX_LUMPS});
    std::vector<uint8_t> bytes(size_t(count) * ENTRY_SIZE);
    size_t got = read_wad(wad_directory_offset, bytes.data(), bytes.size());
    wad_directory.resize(got / ENTRY_SIZE);
    ByteReader r{std::span<const uint8_t>(bytes.data(), got)};
    for (WadDirectoryEntry& e : wad_directory) {
        e.offset = r.s32();
        e.size = r.s32();
        r.take(reinterpret_cast<uint8_t*>(e.name), 8);
    }
}

}  // namespace

int open_wad(const char* file_name, Failure* why) {
    close_wad();
    if (!file_name) return failed(why, "", "opening the resource file", "no file name");
    auto f = std::make_unique<InputFile>();
    // Only a plain file has a size to bound the reads by; a pipe is never waited on.
    if (!open_input(file_name, *f, why)) return 0;
    wad_file = std::move(f);
    gfx::hide_cursor();
    read_directory();
    gfx::show_cursor();
    wad_available = 1;
    return 1;
}

void close_wad() {
    wad_file.reset();
    wad_available = 0;
    std::memset(wad_identification, 0, sizeof wad_identification);
    wad_lump_count = 0;
    wad_directory_offset = 0;
    wad_directory.clear();
}

const WadDirectoryEntry* find_lump_entry(const char* name) {
    if (!name) return nullptr;
    char key[8] = {};
    for (int i = 0; i < 8 && name[i]; ++i)
        key[i] = (name[i] >= 'a' && name[i] <= 'z') ? char(name[i] - 'a' + 'A') : name[i];
    for (const WadDirectoryEntry& e : wad_directory)
        if (std::memcmp(e.name, key, 8) == 0) return &e;
    return nullptr;
}

int32_t find_lump(const char* name) {
    const WadDirectoryEntry* e = find_lump_entry(name);
    return e ? e->offset : 0;
}

int64_t wad_file_size() { return wad_file ? int64_t(wad_file->size) : 0; }

size_t read_wad(int64_t offset, uint8_t* out, size_t length) {
    const int64_t file_size = wad_file_size();
    if (!wad_file || !out || offset < 0 || offset >= file_size) return 0;
    if (uint64_t(length) > uint64_t(file_size - offset)) length = size_t(file_size - offset);
    return read_into(*wad_file, uint64_t(offset), std::span<uint8_t>(out, length)) ? length : 0;
}
