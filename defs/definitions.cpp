/*
 * Holds the definition tables of the three planes and translates between keywords and their
 * numbers. A table is indexed directly by code, and find_definition is the lookup that checks the
 * range. Keywords get their numbers from their place in the lists here, so the order of the words
 * matters as much as their spelling.
 */
#include "defs/definitions.h"

#include <cstring>
#include <iterator>

DefinitionEntry map_definitions[MAP_DEFINITION_COUNT];
DefinitionEntry object_definitions[OBJECT_DEFINITION_COUNT];
DefinitionEntry info_definitions[INFO_DEFINITION_COUNT];

namespace {

// Until a file is read every code is of its plane's unused kind, so that a level is
// counted (level/level_counts.h) the same where no definitions were read; the rest of an
// entry stays zero.
[[maybe_unused]] const bool kinds_start_unused = [] {
    // The tables are defined above in the same file, so they are initialised before this runs.
    for (DefinitionEntry& e : object_definitions) e.kind = OBJUNUSED;
    for (DefinitionEntry& e : info_definitions) e.kind = LHVUNUSED;
    return true;
}();

}  // namespace

namespace {

// A word's number is its list's base plus its place: OBJSTATIC, at index 3, is OBJUNUSED + 3. The
// order must therefore follow the constants; a word put in the middle shifts all those after it.
const char* const map_keywords[] = {"MAPUNUSED", "MAPUNKNOWN", "MAPWALL", "MAPDOOR", "MAPFLOOR", "MAPTILE"};
const char* const object_keywords[] = {"OBJUNUSED",   "OBJUNKNOWN", "OBJINFODAT", "OBJSTATIC", "OBJWEAPON",
                                       "OBJTRAPDOOR", "OBJGUARD1",  "OBJGUARDB",  "OBJGUARD4"};
const char* const info_keywords[] = {"LHVUNUSED",  "LHVUNKNOWN", "LHVINFODAT", "LHVHEIGHT",  "LHVTIMER",
                                     "LHVPOINTER", "LHVGENERIC", "LHVMUSIC",   "LHVIHEIGHT", "LHVEXIT1",
                                     "LHVEXIT2",   "LHVEXIT3",   "LHVDARIAN"};
const char* const modifier_keywords[] = {"MOD_UNUSED", "MOD_POINTER", "MOD_TIMER", "MOD_HEIGHT", "MOD_EXIT"};

// `base` is the number of the first word. kind_keyword tries the lists in turn, so the kinds'
// number ranges must not overlap.
struct KeywordList {
    const char* const* words;
    int count;
    uint16_t base;
};

// Indexed by plane number, 0 to 2.
constexpr KeywordList keyword_lists[3] = {
    {map_keywords, int(std::size(map_keywords)), MAPUNUSED},
    {object_keywords, int(std::size(object_keywords)), OBJUNUSED},
    {info_keywords, int(std::size(info_keywords)), LHVUNUSED},
};

// The whole word must match, case included. A null or unknown word gives the base, which is the
// unused kind or modifier.
uint16_t lookup(const KeywordList& list, const char* word) {
    if (word)
        for (int i = 0; i < list.count; ++i)
            if (std::strcmp(list.words[i], word) == 0) return uint16_t(list.base + i);
    return list.base;
}

// Numbers from base to base + count - 1 have a name; testing the lower bound first keeps the index
// from going negative.
const char* name_of(const KeywordList& list, uint16_t number) {
    if (number < list.base || number >= list.base + list.count) return nullptr;
    return list.words[number - list.base];
}

DefinitionEntry* table_of(int plane) {
    switch (plane) {
        case DEF_PLANE_MAP: return map_definitions;
        case DEF_PLANE_OBJECT: return object_definitions;
        case DEF_PLANE_INFO: return info_definitions;
        default: return nullptr;
    }
}

}  // namespace

// Any plane other than map and object gets the info defaults. Fields not set here, such as the
// mark, are zero from e{}.
DefinitionEntry default_definition(int plane) {
    DefinitionEntry e{};
    switch (plane) {
        case DEF_PLANE_MAP:
            e.symbol = 1;
            e.color = e.color2 = 0x9f;
            e.kind = MAPUNUSED;
            break;
        case DEF_PLANE_OBJECT:
            e.symbol = 3;
            e.color = e.color2 = 0x5a;
            e.kind = OBJUNUSED;
            break;
        default:
            e.symbol = 13;
            e.color = e.color2 = 0x5a;
            e.kind = LHVUNUSED;
            break;
    }
    // The copies are unchecked: `name` needs room for 5 bytes and `description` for 7, terminators
    // included.
    std::strcpy(e.name, "NONE");
    std::strcpy(e.description, "unused");
    return e;
}

void reset_definitions() {
    for (int plane = 0; plane < 3; ++plane) {
        DefinitionEntry d = default_definition(plane);
        DefinitionEntry* table = table_of(plane);
        for (int i = 0; i < definition_count(plane); ++i) table[i] = d;
    }
}

int definition_count(int plane) {
    switch (plane) {
        case DEF_PLANE_MAP: return MAP_DEFINITION_COUNT;
        case DEF_PLANE_OBJECT: return OBJECT_DEFINITION_COUNT;
        case DEF_PLANE_INFO: return INFO_DEFINITION_COUNT;
        default: return 0;
    }
}

// An unknown plane has a count of 0, so the range test also stops it before its null table is
// indexed. The pointer leads into the live table: reading definitions again changes what it shows.
const DefinitionEntry* find_definition(int plane, int code) {
    if (code < 0 || code >= definition_count(plane)) return nullptr;
    return &table_of(plane)[code];
}

// Outside planes 0 to 2 the word is not looked at.
uint16_t class_keyword_kind(int plane, const char* word) {
    if (plane < 0 || plane > 2) return 0;
    return lookup(keyword_lists[plane], word);
}

uint16_t modifier_keyword_number(const char* word) {
    return lookup({modifier_keywords, int(std::size(modifier_keywords)), MOD_UNUSED}, word);
}

// Null when the number lies in none of the three ranges, so callers must test before printing it.
const char* kind_keyword(uint16_t kind) {
    for (const KeywordList& list : keyword_lists)
        if (const char* s = name_of(list, kind)) return s;
    return nullptr;
}

const char* modifier_keyword(uint16_t modifier) {
    return name_of({modifier_keywords, int(std::size(modifier_keywords)), MOD_UNUSED}, modifier);
}
