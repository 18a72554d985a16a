// What every code of every plane is and how the map draws it: the three definition tables.
#pragma once
#include <cstdint>

// Planes as the definition tables number them.
constexpr int DEF_PLANE_MAP = 0;
constexpr int DEF_PLANE_OBJECT = 1;
constexpr int DEF_PLANE_INFO = 2;

constexpr int MAP_DEFINITION_COUNT = 512;
constexpr int OBJECT_DEFINITION_COUNT = 512;
constexpr int INFO_DEFINITION_COUNT = 50;

// Class keyword numbers (`kind`); each plane's list starts at its base 0, 100, 200.
constexpr uint16_t MAPUNUSED = 0, MAPUNKNOWN = 1, MAPWALL = 2, MAPDOOR = 3, MAPFLOOR = 4, MAPTILE = 5;
constexpr uint16_t OBJUNUSED = 100, OBJUNKNOWN = 101, OBJINFODAT = 102, OBJSTATIC = 103, OBJWEAPON = 104,
                   OBJTRAPDOOR = 105, OBJGUARD1 = 106, OBJGUARDB = 107, OBJGUARD4 = 108;
constexpr uint16_t LHVUNUSED = 200, LHVUNKNOWN = 201, LHVINFODAT = 202, LHVHEIGHT = 203, LHVTIMER = 204,
                   LHVPOINTER = 205, LHVGENERIC = 206, LHVMUSIC = 207, LHVIHEIGHT = 208, LHVEXIT1 = 209,
                   LHVEXIT2 = 210, LHVEXIT3 = 211, LHVDARIAN = 212;
// Modifier keyword numbers.
constexpr uint16_t MOD_UNUSED = 500, MOD_POINTER = 501, MOD_TIMER = 502, MOD_HEIGHT = 503, MOD_EXIT = 504;

constexpr int DEF_NAME_LENGTH = 10;
constexpr int DEF_DESCRIPTION_LENGTH = 80;

struct DefinitionEntry {
    uint8_t symbol;   // shape drawn first
    uint8_t color;    // palette index
    uint8_t symbol2;  // shape drawn over it with the colours swapped; 0 none
    uint8_t color2;
    int8_t mark;  // drawing-font character drawn last; 0 none
    uint8_t mark_color;
    uint16_t kind;      // class keyword number
    uint16_t modifier;  // 500..504, 0 in a default entry
    // Both texts always end in a NUL, even at full length, so callers may treat them
    // as C strings.
    char name[DEF_NAME_LENGTH + 1];  // lump name plus kind character
    char description[DEF_DESCRIPTION_LENGTH + 1];
};

// Indexed by code. Filled by read_definitions at start-up; nothing writes them afterwards.
// Before that every entry is zero but for its kind, its plane's unused kind.
extern DefinitionEntry map_definitions[MAP_DEFINITION_COUNT];
extern DefinitionEntry object_definitions[OBJECT_DEFINITION_COUNT];
extern DefinitionEntry info_definitions[INFO_DEFINITION_COUNT];

// The entry a code of `plane` has when no line names it.
DefinitionEntry default_definition(int plane);
// Sets every entry of the three tables to its plane's default.
void reset_definitions();
// Number of entries of plane's table; 0 for a plane that is not 0..2.
int definition_count(int plane);
// Entry of `code` on `plane`, or null when the code lies outside the table or the plane
// is not 0..2. Points into the global table.
const DefinitionEntry* find_definition(int plane, int code);

// `kind` of a class keyword on its plane (exact, case-sensitive); an unknown word gives
// the plane's first kind, an invalid plane 0.
uint16_t class_keyword_kind(int plane, const char* word);
// Modifier number of a keyword; an unknown word gives MOD_UNUSED.
uint16_t modifier_keyword_number(const char* word);
// Keyword text of a kind or modifier number; null for a number no keyword has.
const char* kind_keyword(uint16_t kind);
const char* modifier_keyword(uint16_t modifier);
