#include "resources/wad.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "gfx/event.h"

char wad_identification[4];
int32_t wad_lump_count;
int32_t wad_directory_offset;
std::vector<WadDirectoryEntry> wad_directory;
int32_t wad_available;

namespace {

FILE* wad_file = nullptr;
int64_t file_size = 0;

constexpr int HEADER_SIZE = 12;
constexpr int ENTRY_SIZE = 16;

int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

void read_directory() {
    uint8_t header[HEADER_SIZE] = {};
    // A file too short for its header reads as zeros there: an empty directory.
    read_wad(0, header, sizeof header);
    std::memcpy(wad_identification, header, 4);
    wad_lump_count = le32(header + 4);
    wad_directory_offset = le32(header + 8);

    wad_directory.clear();
    if (wad_lump_count <= 0 || wad_directory_offset < 0 || wad_directory_offset > file_size)
        return;
    // Only the entries that lie wholly inside the file.
    int64_t room = (file_size - wad_directory_offset) / ENTRY_SIZE;
    int64_t count = wad_lump_count < room ? wad_lump_count : room;
    std::vector<uint8_t> bytes(size_t(count) * ENTRY_SIZE);
    size_t got = read_wad(wad_directory_offset, bytes.data(), bytes.size());
    count = int64_t(got / ENTRY_SIZE);
    wad_directory.resize(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + i * ENTRY_SIZE;
        WadDirectoryEntry& e = wad_directory[size_t(i)];
        e.offset = le32(p);
        e.size = le32(p + 4);
        std::memcpy(e.name, p + 8, 8);
    }
}

}  // namespace

int open_wad(const char* file_name) {
    close_wad();
    if (!file_name) return 0;
    FILE* f = std::fopen(file_name, "rb");
    if (!f) return 0;
    struct stat st;
    // Only a plain file has a size to bound the reads by.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || fseeko(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return 0;
    }
    off_t end = ftello(f);
    if (end < 0) {
        std::fclose(f);
        return 0;
    }
    wad_file = f;
    file_size = end;
    gfx::hide_cursor();
    read_directory();
    gfx::show_cursor();
    wad_available = 1;
    return 1;
}

void close_wad() {
    if (wad_file) std::fclose(wad_file);
    wad_file = nullptr;
    file_size = 0;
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

int64_t wad_file_size() { return wad_file ? file_size : 0; }

size_t read_wad(int64_t offset, uint8_t* out, size_t length) {
    if (!wad_file || !out || offset < 0 || offset >= file_size) return 0;
    if (uint64_t(length) > uint64_t(file_size - offset)) length = size_t(file_size - offset);
    if (fseeko(wad_file, off_t(offset), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, length, wad_file);
}
