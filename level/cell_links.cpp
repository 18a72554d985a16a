/*
 * Works out where the info value on plane 2 of a cell leads and words the answer for display.
 * cell_link goes by the codes on planes 0 and 1 first and only then by the value itself.
 * level_links runs it over the whole map, and link_text turns one result into text.
 */
#include "level/cell_links.h"

#include <cstdio>

#include "defs/definitions.h"

namespace {

// No bounds check here: cell_link passes only positions that on_map has accepted.
uint16_t at(const LevelFile& lf, int plane, int column, int row) {
    return lf.planes[plane].cells[std::size_t(row) * MAP_SIDE + std::size_t(column)];
}

bool on_map(int column, int row) { return column >= 0 && row >= 0 && column < MAP_SIDE && row < MAP_SIDE; }

}  // namespace

bool names_a_cell(uint16_t wall, uint16_t object) {
    const DefinitionEntry* w = find_definition(DEF_PLANE_MAP, wall);
    const DefinitionEntry* o = find_definition(DEF_PLANE_OBJECT, object);
    return (w && w->modifier == MOD_POINTER) || (o && o->modifier == MOD_POINTER);
}

int exit_level(uint16_t value, int* level, bool* secret) {
    const int high = value >> 8;
    if (value == 0xE2FF || (high != 0xE2 && high != 0xE4)) return 0;
    *level = value & 0xff;
    *secret = high == 0xE4;
    return 1;
}

int cell_link(const LevelFile& lf, int column, int row, CellLink* link) {
    if (!on_map(column, row)) return 0;
    const uint16_t value = at(lf, 2, column, row);
    if (value == 0) return 0;
    CellLink l;
    l.column = column;
    l.row = row;
    const int high = value >> 8, low = value & 0xff;
    int level = 0;
    bool secret = false;
    // Tested before the exit values, since a pointer code makes any nonzero value a position:
    // 0xE203 is then column 226, row 3, not level 3.
    if (names_a_cell(at(lf, 0, column, row), at(lf, 1, column, row))) {
        l.kind = LinkKind::Pointer;
        l.target_column = high;
        l.target_row = low;
        // The map test comes first to keep the three reads after it inside the planes.
        l.dangling = !on_map(high, low) ||
                     (at(lf, 0, high, low) == 0 && at(lf, 1, high, low) == 0 && at(lf, 2, high, low) == 0);
    } else if (value == 0xE2FF) {
        l.kind = LinkKind::EpisodeEnd;
    } else if (exit_level(value, &level, &secret)) {
        l.kind = LinkKind::Exit;
        l.level = level;
        // The level can be as high as 255, so the range test must precede the directory lookup.
        l.dangling = level >= LEVEL_COUNT || !lf.directory[level].used;
    } else {
        return 0;
    }
    *link = l;
    return 1;
}

std::vector<CellLink> level_links(const LevelFile& lf) {
    std::vector<CellLink> links;
    CellLink l;
    for (int r = 0; r < MAP_SIDE; ++r)
        for (int c = 0; c < MAP_SIDE; ++c)
            if (cell_link(lf, c, r, &l)) links.push_back(l);
    return links;
}

std::string link_text(const CellLink& l) {
    char text[48];
    switch (l.kind) {
        case LinkKind::Pointer:
            // Also dangling, but worded apart, so "empty" is said only of a cell on the map.
            if (!on_map(l.target_column, l.target_row)) return "-> off the map";
            std::snprintf(text, sizeof text, "-> %d,%d%s", l.target_column, l.target_row,
                          l.dangling ? " empty" : "");
            return text;
        case LinkKind::Exit:
            std::snprintf(text, sizeof text, "-> level %d%s", l.level, l.dangling ? " unused" : "");
            return text;
        case LinkKind::EpisodeEnd: return "-> end of episode";
    }
    return "";
}
