// RLEW: run-length coding over 16-bit words; a word equal to the tag opens a triple
// (tag, count, value).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "level/map_plane.h"

// Worst case of one compressed plane: every other word equal to the tag.
constexpr std::size_t RLEW_MAX_WORDS = 32768;
// Runs are closed at this length.
constexpr std::size_t RLEW_MAX_RUN = 65532;

using RlewBuffer = std::array<uint16_t, RLEW_MAX_WORDS>;

// Expands `source` into `plane` from cell 0 on. Cells past 16384 are dropped, cells the
// stream does not reach are set to 0, and a triple cut off by the end of the stream is
// ignored. Returns the number of cells the stream describes (may exceed 16384).
std::size_t rlew_expand(std::span<const uint16_t> source, uint16_t tag, MapPlane& plane);

// Compresses all 16384 cells of `plane` into `dest`; returns the number of words written
// (at most RLEW_MAX_WORDS).
std::size_t rlew_compress(const MapPlane& plane, uint16_t tag, RlewBuffer& dest);
