// Reading the definition files "mapdata.<ext>", "objdata.<ext>", "infodata.<ext>".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/failure.h"

// Larger files are refused rather than read into memory: the tables hold 1074 entries.
constexpr uint64_t DEFINITION_FILE_LIMIT = 16u << 20;

// What reading the three files gave: ok, or the file that could not be read, with the
// reason and the fatal report start-up makes of it (kind 0, `unit` "def_file", `line`).
struct DefinitionsRead {
    int ok = 1;
    const char* text = nullptr;  // "failed open of mapdata file" (objdata, infodata)
    const char* unit = nullptr;  // "def_file"
    int line = 0;                // 126, 197, 268 for the three files
    Failure why;                 // the file and the reason
};

// Resets the three tables, then reads "mapdata.<ext>", "objdata.<ext>" and "infodata.<ext>"
// from `folder` ("" the current directory; else ending in "/") in that order, stopping at
// the first that cannot be read (the tables then partly filled).
DefinitionsRead read_definitions(const char* extension, const std::string& folder = "");

// Reads one definition file into plane's table (not reset first). Returns 0, changing
// nothing, when the file cannot be opened or read (a directory, a pipe or a device is
// refused at once, as is a file over DEFINITION_FILE_LIMIT), with the reason in *why;
// else 1.
int read_definition_file(const char* path, int plane, Failure* why = nullptr);

// Reads definition text held in memory exactly as read_definition_file reads a file's
// bytes (line breaks, the 119-character limit and the unterminated last line included).
void read_definition_text(const uint8_t* bytes, size_t size, int plane);
