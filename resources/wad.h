// The game's resource file: a directory of named lumps, kept open and read on demand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/failure.h"

struct WadDirectoryEntry {
    char name[8];    // as stored: NUL-padded, not terminated at 8 characters
    int32_t offset;  // of the lump's data in the file
    int32_t size;
};

// The header as read (not validated) and the directory entries the file really holds,
// in file order: a count or offset that does not fit the file gives fewer entries.
extern char wad_identification[4];
extern int32_t wad_lump_count;
extern int32_t wad_directory_offset;
extern std::vector<WadDirectoryEntry> wad_directory;
// 1 while a resource file is open and its directory read.
extern int32_t wad_available;

// Opens the file (closing one opened before) and reads its directory; the file stays
// open. Returns 1, or 0 when it cannot be opened (nothing is open then; a directory, a
// pipe or a device in its place is refused at once), with the reason in *why.
int open_wad(const char* file_name, Failure* why = nullptr);
void close_wad();

// File offset of the first entry whose 8 name bytes equal name's first 8 characters
// upper-cased and NUL-padded; 0 when there is none (or no file is open).
int32_t find_lump(const char* name);
// The same entry itself, or null. Points into wad_directory.
const WadDirectoryEntry* find_lump_entry(const char* name);

// Size of the open file in bytes (0 when none is open).
int64_t wad_file_size();
// Reads up to length bytes at offset into out, never past the end of the file. Returns
// the number of bytes read: 0 for an offset outside the file or when no file is open.
size_t read_wad(int64_t offset, uint8_t* out, size_t length);
