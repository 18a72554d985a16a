// Reading the definition files "mapdata.<ext>", "objdata.<ext>", "infodata.<ext>".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/failure.h"

// Larger files are refused rather than read into memory: the tables hold 1074 entries.
constexpr uint64_t DEFINITION_FILE_LIMIT = 16u << 20;

// Resets the three tables, then reads the three files from the current directory in the
// order wall, object, info, and installs the level store's kind lookups. A file that
// cannot be opened ends the program (fatal error of kind 0, unit "def_file", lines 126,
// 197, 268); otherwise it returns normally.
void read_definitions(const char* extension);
// The same, but a file that cannot be read is no fatal error: returns 0 with the reason in
// *why (the tables then partly filled), else 1. The files are read from `folder` ("" the
// current directory; else ending in "/").
int read_definitions_checked(const char* extension, Failure* why = nullptr, const std::string& folder = "");

// Reads one definition file into plane's table (not reset first). Returns 0, changing
// nothing, when the file cannot be opened or read (a directory, a pipe or a device is
// refused at once, as is a file over DEFINITION_FILE_LIMIT), with the reason in *why;
// else 1.
int read_definition_file(const char* path, int plane, Failure* why = nullptr);

// Reads definition text held in memory exactly as read_definition_file reads a file's
// bytes (line breaks, the 119-character limit and the unterminated last line included).
void read_definition_text(const uint8_t* bytes, size_t size, int plane);

// Makes the level store's statistics and new-level command see the kinds of the tables.
void install_definition_kinds();
