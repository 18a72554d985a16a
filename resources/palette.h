// The game's palette "palette.def": 256 entries of red, green, blue, no header.
#pragma once
#include "io/failure.h"

constexpr int PALETTE_FILE_SIZE = 768;

// Fills ColourTable from "palette.def" in the current directory, allocating one kit
// colour per index; components past the end of a short file read as 255. Without the
// file only the eleven fixed colours are allocated and every other entry is 0.
void load_palette();
// The same from a named file.
void load_palette_from(const char* file_name);
// load_palette_from, saying whether the file was there to be read: 1 when it was read or
// is missing (the fixed colours then), 0 with the reason when a file (or anything else)
// is in its place but could not be read; the fixed colours are allocated then too.
int load_palette_checked(const char* file_name, Failure* why = nullptr);
