// Reading and writing compressed planes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "io/file_io.h"
#include "level/map_plane.h"

// Reads `length` bytes at `offset` of `file` and expands them with `tag` into `plane`.
// Returns 0 when the range lies outside the file or reads short, with `error` saying so.
// `cells` gets the number of cells the stream describes.
int read_plane(const InputFile& file, uint32_t offset, uint32_t length, uint16_t tag, MapPlane& plane,
               std::size_t& cells, std::string& error);

// Appends `plane` compressed with `tag` to `out`; returns its length in bytes.
uint32_t append_compressed_plane(std::vector<uint8_t>& out, const MapPlane& plane, uint16_t tag);
