// Where a cell's info value leads: a switch or lever (a wall or object code whose definition
// has MOD_POINTER) names a cell as xxyy, column in the high byte, row in the low; an exit
// value (0xE2nn, 0xE4nn) names the level n, and 0xE2FF the end of the episode.
#pragma once
#include <string>
#include <vector>

#include "level/level_file.h"

enum class LinkKind { Pointer, Exit, EpisodeEnd };

struct CellLink {
    int column = 0, row = 0;  // the cell holding the value
    LinkKind kind = LinkKind::Pointer;
    int target_column = 0, target_row = 0;  // a pointer's cell, which may lie off the map
    int level = 0;                          // an exit's level, which may lie past 99
    // Leads to nothing: a cell off the map or holding nothing on any plane, a level past
    // 99 or one the file does not use.
    bool dangling = false;
};

// The level an exit value leads to: 1 with *level (0..255) and *secret (a secret exit,
// 0xE4nn) for 0xE2nn and 0xE4nn, 0xE2FF (the end of the episode) aside; 0 for any other value.
int exit_level(uint16_t value, int* level, bool* secret);
// Whether the codes of a cell make its info value a cell's position (a switch or lever:
// a wall or object whose definition has MOD_POINTER) rather than what the value says.
bool names_a_cell(uint16_t wall, uint16_t object);

// 1 and *link when the value of (column, row) of lf's planes leads somewhere (a pointer of
// 0 is a switch not yet set and leads nowhere); 0 otherwise or off the map.
int cell_link(const LevelFile& lf, int column, int row, CellLink* link);
// Every link of the current level, row after row.
std::vector<CellLink> level_links(const LevelFile& lf);
// What the status panel says of a link: "-> 12,40", "-> 12,40 empty", "-> off the map",
// "-> level 3", "-> level 7 unused", "-> end of episode".
std::string link_text(const CellLink& link);
