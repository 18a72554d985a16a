// The statistics of the current level: how many cells hold each code, and each kind of
// code, of the three planes, and which codes and kinds have a counter. The counters are
// LevelFile's (level/level_file.h): counted in by recount and in and out by the cell writer.
#pragma once
#include <cstddef>
#include <cstdint>

// The sizes of LevelFile's count tables. Codes and kinds past a table are not counted.
constexpr std::size_t MAP_CODE_COUNTS = 512;     // wall codes 0..511
constexpr std::size_t OBJECT_CODE_COUNTS = 512;  // object codes 0..511
constexpr std::size_t INFO_VALUE_COUNTS = 50;    // one per info value ...
constexpr uint16_t COUNTED_INFO_VALUES = 32;     // ... but only values 0..31 are counted
constexpr std::size_t MAP_KIND_COUNTS = 6;       // wall kinds 0..5
constexpr std::size_t OBJECT_KIND_COUNTS = 9;    // object kinds 100..108
constexpr std::size_t INFO_KIND_COUNTS = 13;     // info kinds 200..212
constexpr int FIRST_MAP_KIND = 0;
constexpr int FIRST_OBJECT_KIND = 100;
constexpr int FIRST_INFO_KIND = 200;

// A kind that has no counter; count_code (level/level_file.h) then counts the code alone.
constexpr int UNCOUNTED_KIND = -1;

// The definition kind of `code` in plane (1 wall, 2 object, 3 info) by the definition
// tables (defs/definitions.h), as count_code takes it; UNCOUNTED_KIND for a code the
// plane's count table does not count.
int counted_kind(int plane, uint16_t code);
