// Reading a single-level file: one level's header and its three planes, as the export
// command, the swap files and the recovery write them.
#pragma once
#include <cstdint>
#include <string>

#include "io/failure.h"
#include "level/level_header.h"
#include "level/map_plane.h"

// The RLEW tag a record's planes are compressed with (the low 16 bits of rlew_tag).
inline uint16_t rlew_tag_of(const LevelHeader& h) { return uint16_t(h.rlew_tag & 0xffff); }

// Reads the header and expanded planes of a single-level file at `path` (3 planes).
// Returns 0 when the file cannot be opened, is short or a plane lies outside it or reads
// short, with the file, the step and the reason in *why; `header` and `out` are then
// unspecified.
int read_single_level(const std::string& path, LevelHeader& header, MapPlane* out, Failure* why = nullptr);
