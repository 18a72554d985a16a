/*
 * Checks how lines of definition text become entries in three shared tables, one each for the map,
 * object and info planes. The first group of tests feeds text from memory through read_text and
 * looks at single entries or whole tables; the second writes real files into a scratch directory
 * and also checks what is reported when one cannot be read. The tables are global and outlive a
 * test, so both fixtures reset them first, and loops over cases that share a table reset it again
 * before each round. Expected entries are mostly built from default_definition, so a field that no
 * token fills is checked as well.
 */
#include "defs/def_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "defs/definitions.h"
#include "not_a_file.h"
#include "temp_dir.h"

namespace {

// Passes the string's own length, so NUL bytes inside the text reach the reader instead of ending
// it early.
void read_text(const std::string& text, int plane) {
    read_definition_text(reinterpret_cast<const uint8_t*>(text.data()), text.size(), plane);
}

// Dereferences the lookup unchecked, so the code must lie inside the plane's table, from 0 to
// definition_count(plane) - 1. Tests of codes outside it call find_definition themselves and
// expect null.
const DefinitionEntry& entry(int plane, int code) { return *find_definition(plane, code); }

// The name is compared over its whole array, so stray bytes after its terminator count as a
// difference, while the description is compared only up to its terminator.
bool same_entry(const DefinitionEntry& a, const DefinitionEntry& b) {
    return a.symbol == b.symbol && a.color == b.color && a.symbol2 == b.symbol2 && a.color2 == b.color2 &&
           a.mark == b.mark && a.mark_color == b.mark_color && a.kind == b.kind && a.modifier == b.modifier &&
           std::memcmp(a.name, b.name, sizeof a.name) == 0 && std::strcmp(a.description, b.description) == 0;
}

// Compares the full table with one default entry, so a line that landed on an unexpected code is
// noticed too. A plane with a count of 0 would pass without any comparison.
bool table_is_default(int plane) {
    DefinitionEntry d = default_definition(plane);
    for (int i = 0; i < definition_count(plane); ++i)
        if (!same_entry(entry(plane, i), d)) return false;
    return true;
}

class DefFile : public ::testing::Test {
protected:
    // A test may leave filled entries behind in the global tables; without this the next one would
    // depend on the order of running.
    void SetUp() override { reset_definitions(); }
};

TEST_F(DefFile, DefaultsOfEachPlane) {
    struct Case {
        int plane, symbol, color, kind, count;
    } cases[] = {
        {DEF_PLANE_MAP, 1, 0x9f, 0, 512},
        {DEF_PLANE_OBJECT, 3, 0x5a, 100, 512},
        {DEF_PLANE_INFO, 13, 0x5a, 200, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane);
        EXPECT_EQ(definition_count(c.plane), c.count);
        // The last entry is taken because it is the one a fill loop that stops short would miss:
        // 511 for map and object, 49 for info.
        const DefinitionEntry& e = entry(c.plane, c.count - 1);
        EXPECT_EQ(e.symbol, c.symbol);
        EXPECT_EQ(e.color, c.color);
        EXPECT_EQ(e.symbol2, 0);
        // The second color defaults to the plane's color, not to 0 as the second symbol does.
        EXPECT_EQ(e.color2, c.color);
        EXPECT_EQ(e.mark, 0);
        EXPECT_EQ(e.mark_color, 0);
        EXPECT_EQ(e.kind, c.kind);
        // The default modifier is a plain 0, which differs from MOD_UNUSED, the value 500 that the
        // keyword gives.
        EXPECT_EQ(e.modifier, 0);
        EXPECT_STREQ(e.name, "NONE");
        EXPECT_STREQ(e.description, "unused");
        // The count itself is the first code past the end, so together with -1 this pins both
        // borders of the table.
        EXPECT_EQ(find_definition(c.plane, c.count), nullptr);
        EXPECT_EQ(find_definition(c.plane, -1), nullptr);
    }
    EXPECT_EQ(find_definition(3, 0), nullptr);
    EXPECT_EQ(definition_count(-1), 0);
}

// Uses a different value for each number, so swapped fields would show. All numbers are
// hexadecimal with or without 0x and in either case. The sixth, 99, appears in none of the fields
// checked: the mark comes from the seventh, 41, which is 'A'.
TEST_F(DefFile, FullLineFillsEveryField) {
    read_text("1a 2B 0x45 c 3f 99 41 30 BRICKA# MAPWALL MOD_HEIGHT   Red brick wall, mossy\n", DEF_PLANE_MAP);
    const DefinitionEntry& e = entry(DEF_PLANE_MAP, 0x1a);
    EXPECT_EQ(e.symbol, 0x2b);
    EXPECT_EQ(e.color, 0x45);
    EXPECT_EQ(e.symbol2, 0x0c);
    EXPECT_EQ(e.color2, 0x3f);
    EXPECT_EQ(e.mark, 'A');
    EXPECT_EQ(e.mark_color, 0x30);
    EXPECT_STREQ(e.name, "BRICKA#");
    EXPECT_EQ(e.kind, MAPWALL);
    EXPECT_EQ(e.modifier, MOD_HEIGHT);
    EXPECT_STREQ(e.description, "Red brick wall, mossy");
}

// Which lines are entries and which are skipped.
TEST_F(DefFile, LineSelection) {
    const std::string wall = "5 2 0 0 0 0 0 0 W MAPWALL MOD_UNUSED wall";
    struct Case {
        const char* name;
        std::string text;
        int code;         // entry to look at
        bool filled;      // whether a line filled it
        bool rest_clean;  // whether every other entry kept its default
    } cases[] = {
        {"plain entry", wall + "\n", 5, true, false},
        {"comment", ";" + wall + "\n", 5, false, true},
        {"leading blank", " " + wall + "\n", 5, false, true},
        {"leading tab", "\t" + wall + "\n", 5, false, true},
        {"leading form feed", "\f" + wall + "\n", 5, false, true},
        {"leading vertical tab", "\v" + wall + "\n", 5, false, true},
        {"leading carriage return", "\r" + wall + "\n", 5, false, true},
        {"after blank lines", "\n\n   \n" + wall + "\n", 5, true, false},
        {"carriage return line feed", wall + "\r\n", 5, true, false},
        {"last line without line break", wall, 5, false, true},
        {"unterminated line after a good one", "6 2 0 0 0 0 0 0 W MAPWALL MOD_UNUSED wall\n" + wall, 5, false,
         false},
        {"NUL first", std::string(1, '\0') + wall + "\n", 5, false, true},
        {"code of the table size", "200 2 0 0 0 0 0 0 W MAPWALL MOD_UNUSED wall\n", 0, false, true},
        {"low 16 bits of the code", "10005 2 0 0 0 0 0 0 W MAPWALL MOD_UNUSED wall\n", 5, true, false},
        {"code not a number", "zz 2 0 0 0 0 0 0 W MAPWALL MOD_UNUSED wall\n", 0, false, true},
        {"huge code saturates off the table", "FFFFFFFFFFFFFFFFFFFFFFFF 2 0\n", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_definitions();
        read_text(c.text, DEF_PLANE_MAP);
        // An entry counts as filled when it differs from the default. The wall line has symbol 2
        // where the map default is 1, so a line that was read cannot be mistaken for one that was
        // skipped.
        EXPECT_EQ(!same_entry(entry(DEF_PLANE_MAP, c.code), default_definition(DEF_PLANE_MAP)), c.filled);
        // The scan covers the entry at c.code too, so rest_clean can be true only where filled is
        // false. The row with a good line before the unterminated one has both false, because
        // entry 6 was filled.
        if (c.rest_clean) {
            EXPECT_TRUE(table_is_default(DEF_PLANE_MAP));
        }
    }
}

// The string is built with an explicit length because a constructor given only the literal would
// stop at the embedded NUL. With the line cut after W there is no kind word left, so the kind
// keeps its default although MAPWALL follows in the bytes.
TEST_F(DefFile, NulCutsTheLine) {
    // The text after a NUL byte never reached the entry.
    std::string text("5 2 0 0 0 0 0 0 W\0X MAPWALL MOD_UNUSED wall\n", 45);
    read_text(text, DEF_PLANE_MAP);
    EXPECT_STREQ(entry(DEF_PLANE_MAP, 5).name, "W");
    EXPECT_EQ(entry(DEF_PLANE_MAP, 5).kind, MAPUNUSED);
}

// The symbol keeps the low byte of the converted number: 123 gives 0x23 and -1 gives 0xff. A
// number too large saturates rather than wraps, so 100000000 ends in 0xff and not in 0. Conversion
// stops at the first character that is no hex digit, so 12zz gives 0x12 and 0xg gives 0.
TEST_F(DefFile, HexConversion) {
    struct Case {
        const char* token;
        int symbol;
    } cases[] = {
        {"1a", 0x1a},        {"1A", 0x1a},  {"0x1a", 0x1a}, {"0X1A", 0x1a},
        {"+f", 0x0f},        {"-1", 0xff},  {"12zz", 0x12}, {"0x", 0},
        {"0xg", 0},          {"123", 0x23}, {"\t7", 7},     {"FFFFFFFFFFFFFFFFFFFFFFFFFFFF", 0xff},
        {"100000000", 0xff}, {"zz", 1},  // no digits: the default symbol stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // The zz row expects the default symbol 1, which holds only if the row before it left
        // nothing in entry 4.
        reset_definitions();
        read_text(std::string("4 ") + c.token + " 0 0 0 0 0 0 W MAPWALL MOD_UNUSED x\n", DEF_PLANE_MAP);
        EXPECT_EQ(entry(DEF_PLANE_MAP, 4).symbol, c.symbol);
    }
}

TEST_F(DefFile, OnlyTheBlankSeparates) {
    read_text("5\t2 3 0 0 0 0 0 0 N\tX MAPWALL MOD_UNUSED d\n", DEF_PLANE_MAP);
    const DefinitionEntry& e = entry(DEF_PLANE_MAP, 5);  // "5\t2" is one token: the code
    // Had the tab separated tokens, the symbol would be 2 and every later field would move by one
    // place.
    EXPECT_EQ(e.symbol, 3);
    EXPECT_STREQ(e.name, "N\tX");
    EXPECT_EQ(e.kind, MAPWALL);
    EXPECT_STREQ(e.description, "d");
    EXPECT_TRUE(same_entry(entry(DEF_PLANE_MAP, 2), default_definition(DEF_PLANE_MAP)));
}

// The mark is the seventh number and is held as a signed value: ff reads back as -1 and not 255,
// while 53 is the character code of 'S'.
TEST_F(DefFile, MarkIsSigned) {
    read_text("4 1 0 0 0 0 ff 3 W MAPWALL MOD_UNUSED x\n5 1 0 0 0 0 53 3 W MAPWALL MOD_UNUSED x\n",
              DEF_PLANE_MAP);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 4).mark, -1);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 5).mark, 'S');
}

TEST_F(DefFile, NamesAndDescriptions) {
    const std::string d80(80, 'd');
    struct Case {
        const char* label;
        std::string name_token, rest;
        std::string name, description;
    } cases[] = {
        {"12-character name keeps 10", "ABCDEFGHIJKL", " x", "ABCDEFGHIJ", "x"},
        {"10-character name", "ABCDEFGHIJ", " x", "ABCDEFGHIJ", "x"},
        {"leading blanks dropped", "N", "      spaced  out  ", "N", "spaced  out  "},
        {"tab kept in description", "N", " \tx", "N", "\tx"},
        {"81 characters keep 80", "N", " " + d80 + "e", "N", d80},
        {"no description", "N", "", "N", "unused"},
        {"blanks only", "N", "    ", "N", "unused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        reset_definitions();
        std::string line = "7 1 0 0 0 0 0 0 " + c.name_token + " MAPWALL MOD_UNUSED" + c.rest + "\n";
        // A piece of a line holds at most 119 characters, so 119 plus the line break is the
        // longest line read whole. A longer case would be split and would test the splitting
        // instead of the length limits.
        ASSERT_LE(line.size(), 120u);
        read_text(line, DEF_PLANE_MAP);
        const DefinitionEntry& e = entry(DEF_PLANE_MAP, 7);
        EXPECT_EQ(std::string(e.name), c.name);
        // The array has one place more than the longest name, and it must stay 0 even when a
        // 12-character name is cut to 10, or the name would have no end.
        EXPECT_EQ(e.name[DEF_NAME_LENGTH], 0);
        // Only blanks before the description are dropped; those inside and after it stay, as does
        // a leading tab. If nothing is left, the default text "unused" remains.
        EXPECT_EQ(std::string(e.description), c.description);
        EXPECT_EQ(e.kind, MAPWALL);
    }
}

TEST_F(DefFile, NameIsZeroPadded) {
    read_text("7 1 0 0 0 0 0 0 AB MAPWALL MOD_UNUSED x\n", DEF_PLANE_MAP);
    const DefinitionEntry& e = entry(DEF_PLANE_MAP, 7);
    // Starts after the two letters of AB and includes the terminator's place. same_entry depends
    // on this padding, since it compares the whole name array.
    for (int i = 2; i <= DEF_NAME_LENGTH; ++i) EXPECT_EQ(e.name[i], 0) << i;
}

TEST_F(DefFile, EveryKeywordOfEveryPlane) {
    struct Plane {
        int plane;
        uint16_t base;
        std::vector<const char*> words;
    } planes[] = {
        {DEF_PLANE_MAP, 0, {"MAPUNUSED", "MAPUNKNOWN", "MAPWALL", "MAPDOOR", "MAPFLOOR", "MAPTILE"}},
        {DEF_PLANE_OBJECT,
         100,
         {"OBJUNUSED", "OBJUNKNOWN", "OBJINFODAT", "OBJSTATIC", "OBJWEAPON", "OBJTRAPDOOR", "OBJGUARD1",
          "OBJGUARDB", "OBJGUARD4"}},
        {DEF_PLANE_INFO,
         200,
         {"LHVUNUSED", "LHVUNKNOWN", "LHVINFODAT", "LHVHEIGHT", "LHVTIMER", "LHVPOINTER", "LHVGENERIC",
          "LHVMUSIC", "LHVIHEIGHT", "LHVEXIT1", "LHVEXIT2", "LHVEXIT3", "LHVDARIAN"}},
    };
    const char* modifiers[] = {"MOD_UNUSED", "MOD_POINTER", "MOD_TIMER", "MOD_HEIGHT", "MOD_EXIT"};
    for (const Plane& p : planes) {
        reset_definitions();
        std::string text;
        // Codes are written in hexadecimal and start at 1, so the thirteenth info word goes out as
        // code d and is looked up below as entry 13.
        for (size_t i = 0; i < p.words.size(); ++i) {
            char line[120];
            std::snprintf(line, sizeof line, "%zx 1 0 0 0 0 0 0 N %s %s d\n", i + 1, p.words[i],
                          modifiers[i % 5]);
            text += line;
        }
        read_text(text, p.plane);
        for (size_t i = 0; i < p.words.size(); ++i) {
            SCOPED_TRACE(p.words[i]);
            // A keyword's value is the plane's base plus its place in the list, so the order of
            // the words above matters: LHVHEIGHT, fourth in its list, is 203.
            EXPECT_EQ(entry(p.plane, int(i + 1)).kind, p.base + i);
            EXPECT_EQ(entry(p.plane, int(i + 1)).modifier, 500 + i % 5);
            EXPECT_STREQ(kind_keyword(uint16_t(p.base + i)), p.words[i]);
        }
    }
    // Each of these is the first value after a plane's last keyword: 0 + 6, 100 + 9 and 200 + 13.
    EXPECT_EQ(kind_keyword(6), nullptr);
    EXPECT_EQ(kind_keyword(109), nullptr);
    EXPECT_EQ(kind_keyword(213), nullptr);
    EXPECT_STREQ(modifier_keyword(504), "MOD_EXIT");
    EXPECT_EQ(modifier_keyword(505), nullptr);
}

// Keywords must match in full and in case, and a kind must belong to the plane being read: MAPWALL
// is unknown in the object plane. An unknown kind becomes the plane's own unused kind and an
// unknown modifier becomes MOD_UNUSED, each without affecting the other.
TEST_F(DefFile, UnknownKeywords) {
    struct Case {
        int plane;
        const char* kind_word;
        const char* modifier_word;
        uint16_t kind, modifier;
    } cases[] = {
        {DEF_PLANE_MAP, "MAPTILE", "MOD_EXIT", MAPTILE, MOD_EXIT},
        {DEF_PLANE_MAP, "maptile", "mod_exit", MAPUNUSED, MOD_UNUSED},
        {DEF_PLANE_OBJECT, "MAPWALL", "MOD_TIMER", OBJUNUSED, MOD_TIMER},
        {DEF_PLANE_OBJECT, "OBJGARD1", "MOD_TIMERS", OBJUNUSED, MOD_UNUSED},
        {DEF_PLANE_INFO, "OBJSTATIC", "MOD_POINTER", LHVUNUSED, MOD_POINTER},
        {DEF_PLANE_INFO, "LHVEXIT3", "x", LHVEXIT3, MOD_UNUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind_word) + " " + c.modifier_word);
        reset_definitions();
        read_text(std::string("3 1 0 0 0 0 0 0 N ") + c.kind_word + " " + c.modifier_word + " d\n", c.plane);
        EXPECT_EQ(entry(c.plane, 3).kind, c.kind);
        EXPECT_EQ(entry(c.plane, 3).modifier, c.modifier);
    }
}

TEST_F(DefFile, TooFewTokensKeepDefaults) {
    read_text("9 2 3\n", DEF_PLANE_OBJECT);
    // Only the two fields given are changed in the expected entry. The second color therefore
    // stays at the default 0x5a and does not follow the color 3 that was read.
    DefinitionEntry want = default_definition(DEF_PLANE_OBJECT);
    want.symbol = 2;
    want.color = 3;
    EXPECT_TRUE(same_entry(entry(DEF_PLANE_OBJECT, 9), want));

    read_text("a 2 3 4 5 6 7 8 NM OBJWEAPON\n", DEF_PLANE_OBJECT);
    // The code a is hexadecimal, hence entry 10.
    const DefinitionEntry& e = entry(DEF_PLANE_OBJECT, 10);
    EXPECT_EQ(e.kind, OBJWEAPON);
    EXPECT_EQ(e.modifier, 0);  // no modifier word: the default, not MOD_UNUSED
    EXPECT_STREQ(e.name, "NM");
    EXPECT_STREQ(e.description, "unused");
}

TEST_F(DefFile, LaterLineWinsWholly) {
    read_text(
        "8 2d 45 c 3f 0 41 30 BRICK# MAPWALL MOD_HEIGHT first\n"
        "8 2 0 0 0 0 0 0 DOOR$ MAPDOOR MOD_UNUSED second\n"
        "9 2d 45\n",
        DEF_PLANE_MAP);
    // The short line for code 9 comes last in the text, so this also shows that it leaves entry 8
    // alone.
    const DefinitionEntry& e = entry(DEF_PLANE_MAP, 8);
    EXPECT_EQ(e.symbol, 2);
    EXPECT_EQ(e.mark, 0);
    EXPECT_STREQ(e.name, "DOOR$");
    EXPECT_EQ(e.kind, MAPDOOR);
    EXPECT_STREQ(e.description, "second");

    // There is no reset before this second read, so entry 8 still holds the DOOR$ line. One short
    // line must return all the fields it does not give to their defaults, not merge with the older
    // ones.
    read_text("8 5\n", DEF_PLANE_MAP);
    DefinitionEntry want = default_definition(DEF_PLANE_MAP);
    want.symbol = 5;
    EXPECT_TRUE(same_entry(entry(DEF_PLANE_MAP, 8), want));
}

TEST_F(DefFile, CommentsOnlyLeaveDefaults) {
    read_text("; walls\n;5 2 0 0 0 0 0 0 W MAPWALL MOD_UNUSED wall\n\n   \n;\n", DEF_PLANE_INFO);
    EXPECT_TRUE(table_is_default(DEF_PLANE_INFO));
    read_text("", DEF_PLANE_INFO);
    // A null pointer must be ignored even when the size says there are 10 bytes.
    read_definition_text(nullptr, 10, DEF_PLANE_INFO);
    EXPECT_TRUE(table_is_default(DEF_PLANE_INFO));
}

TEST_F(DefFile, InfoTableEnds) {
    read_text(
        "31 1 0 0 0 0 0 0 N LHVHEIGHT MOD_HEIGHT last\n"
        "32 1 0 0 0 0 0 0 N LHVHEIGHT MOD_HEIGHT past\n",
        DEF_PLANE_INFO);
    // The code 31 is hexadecimal for 49, the last of the 50 info entries; 32 is 50, one past the
    // end, and its line is dropped.
    EXPECT_EQ(entry(DEF_PLANE_INFO, 49).kind, LHVHEIGHT);
    EXPECT_STREQ(entry(DEF_PLANE_INFO, 49).description, "last");
    EXPECT_EQ(find_definition(DEF_PLANE_INFO, 50), nullptr);
    // Neither the line nor anything else touched the table beyond entry 49.
    EXPECT_TRUE(table_is_default(DEF_PLANE_MAP));
    EXPECT_TRUE(table_is_default(DEF_PLANE_OBJECT));
}

TEST_F(DefFile, LongLinesAreReadInPieces) {
    // Characters 0..118 are one piece, 119.. the next.
    std::string first = "5 1 0 0 0 0 0 0 LONG MAPWALL MOD_UNUSED ";
    // The fields before the description take 40 characters, which leaves 79 for the x's. That is
    // below the limit of 80, so the description ends because the piece does and not because it was
    // cut.
    first += std::string(119 - first.size(), 'x');
    ASSERT_EQ(first.size(), 119u);
    std::string second = "6 2 0 0 0 0 0 0 TAIL MAPFLOOR MOD_UNUSED rest of it";
    read_text(first + second + "\n", DEF_PLANE_MAP);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 5).kind, MAPWALL);
    EXPECT_EQ(std::string(entry(DEF_PLANE_MAP, 5).description), std::string(79, 'x'));
    // The second piece is read as a line of its own because it happens to begin with a valid code,
    // although no line break comes before it.
    EXPECT_EQ(entry(DEF_PLANE_MAP, 6).kind, MAPFLOOR);
    EXPECT_STREQ(entry(DEF_PLANE_MAP, 6).description, "rest of it");

    // A piece that starts with a blank is ignored like any such line.
    reset_definitions();
    read_text(first + " 6 2 0 0 0 0 0 0 TAIL MAPFLOOR MOD_UNUSED rest\n", DEF_PLANE_MAP);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 5).kind, MAPWALL);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 6).kind, MAPUNUSED);

    // Exactly 119 characters and a line break: the entry, then an empty piece.
    reset_definitions();
    // The 119 characters fill the piece before the line break is reached, so the break alone makes
    // up the next one. That empty piece must not swallow the line for entry 7.
    read_text(first + "\n" + "7 1 0 0 0 0 0 0 N MAPTILE MOD_UNUSED d\n", DEF_PLANE_MAP);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 5).kind, MAPWALL);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 7).kind, MAPTILE);

    // 119 characters at the very end without a line break still fill the buffer and count.
    reset_definitions();
    // This differs from a shorter last line without a line break, which is dropped, as the
    // LineSelection cases show.
    read_text(first, DEF_PLANE_MAP);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 5).kind, MAPWALL);
}

TEST_F(DefFile, DamagedLinesDoNotFail) {
    std::string junk;
    // Yields printable characters from '!' to 'z' and no blank, so each piece of the 300 is a
    // single token. The pieces start with '!', 't' and 'm', none a hex digit, so they fill no
    // entry.
    for (int i = 0; i < 300; ++i) junk += char('!' + (i * 37) % 90);
    std::string text = "1 FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF FFFFFFFFFFFFFFFFFFFF -FFFFFFFFFFFFFFFFF\n" +
                       std::string("FFFFFFFFFFFFFFFFFFFFFFFF FFFFFFFFFFFFFFFFFFFF\n") + junk + "\n" +
                       std::string(1000, 'A') + "\n" + "1f\n" + "2 \n" + "3          \n";
    for (int plane = 0; plane < 3; ++plane) read_text(text, plane);
    // Both numbers are far too long and saturate, leaving 0xff as their low byte. The line of 1000
    // A's is all hex digits and saturates too, which puts its code off the table.
    EXPECT_EQ(entry(DEF_PLANE_MAP, 1).symbol, 0xff);
    EXPECT_EQ(entry(DEF_PLANE_MAP, 1).color, 0xff);
    // A line with a code and nothing more leaves the entry at its defaults, here the info plane's
    // symbol 13.
    EXPECT_EQ(entry(DEF_PLANE_INFO, 0x1f).symbol, 13);
    EXPECT_STREQ(entry(DEF_PLANE_OBJECT, 3).name, "NONE");
}

// Files in a directory of their own, the current directory while a test runs.
class DefFiles : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("defs");
        // A fatal failure in the set-up makes GoogleTest skip the test body, so no test file is
        // written when there is no scratch directory.
        ASSERT_FALSE(scratch_->str().empty());
        reset_definitions();
    }
    void TearDown() override { scratch_.reset(); }
    // Binary mode keeps the line breaks exactly as given. The ASSERT returns only from this
    // function, so the calling test goes on if the file could not be opened.
    static void write(const char* name, const std::string& text) {
        FILE* f = std::fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Held as an optional so that the directory is made in SetUp and released in TearDown, not
    // with the fixture object itself.
    std::optional<CurrentTempDir> scratch_;
};

TEST_F(DefFiles, ReadsTheThreeFiles) {
    write("mapdata.kvr",
          "2 1 10 0 10 0 0 0 WALL# MAPWALL MOD_UNUSED wall\n"
          "3 1 10 0 10 0 0 0 DOOR# MAPDOOR MOD_UNUSED door\n");
    write("objdata.kvr", "4 3 45 0 45 0 0 0 GUARD% OBJGUARD1 MOD_UNUSED guard\n");
    write("infodata.kvr", "5 d 45 0 45 0 0 0 HT? LHVHEIGHT MOD_HEIGHT height\n");
    // Has the same base name but another extension, so it must play no part in the first read; the
    // second read below uses it.
    write("mapdata.xyz", "2 1 10 0 10 0 0 0 OTHER# MAPTILE MOD_UNUSED other\n");
    // Leftovers of an earlier read are reset first.
    object_definitions[7].kind = OBJWEAPON;
    const DefinitionsRead read = read_definitions("kvr");
    EXPECT_EQ(read.ok, 1) << read.why.what;
    EXPECT_EQ(read.text, nullptr);
    EXPECT_EQ(read.why.what, "");
    EXPECT_STREQ(map_definitions[2].name, "WALL#");
    EXPECT_EQ(map_definitions[3].kind, MAPDOOR);
    EXPECT_EQ(object_definitions[4].kind, OBJGUARD1);
    EXPECT_EQ(object_definitions[7].kind, OBJUNUSED);
    EXPECT_EQ(info_definitions[5].modifier, MOD_HEIGHT);
    EXPECT_EQ(map_definitions[511].kind, MAPUNUSED);
    // From a folder of the caller's.
    std::filesystem::create_directory("other");
    std::filesystem::rename("mapdata.xyz", "other/mapdata.xyz");
    write("other/objdata.xyz", "");
    write("other/infodata.xyz", "");
    // The folder is given with its trailing slash. No .xyz file is left in the current directory,
    // so success shows that the folder was used, and also that empty files count as readable.
    EXPECT_EQ(read_definitions("xyz", "other/").ok, 1);
    EXPECT_EQ(map_definitions[2].kind, MAPTILE);
    // Entry 3 was a door after the first read and the new map file has no line for it, so the
    // tables are reset as a whole and not just overwritten where lines exist.
    EXPECT_EQ(map_definitions[3].kind, MAPUNUSED);
}

TEST_F(DefFiles, MissingFileReadsNothing) {
    EXPECT_EQ(read_definition_file("nothing.kvr", DEF_PLANE_MAP), 0);
    EXPECT_EQ(read_definition_file(nullptr, DEF_PLANE_MAP), 0);
    EXPECT_EQ(read_definition_file(".", DEF_PLANE_MAP), 0);  // a directory
    EXPECT_TRUE(table_is_default(DEF_PLANE_MAP));
}

TEST_F(DefFiles, WhatIsNoFileReadsNothingAndSaysWhy) {
    // A plain open of a named pipe for reading waits until some process opens it for writing, and
    // here none does, so a reader that did not look at the file's type would hang.
    HangGuard guard;
    ASSERT_TRUE(make_not_a_file("pipe.kvr", NotAFile::Pipe));
    ASSERT_TRUE(make_not_a_file("dir.kvr", NotAFile::Directory));
    // A huge file is refused before it is read (made sparse: it costs no disk).
    write("huge.kvr", "2 1 10 0 10 0 0 0 WALL# MAPWALL MOD_UNUSED wall\n");
    // One byte over the limit is the smallest size refused: 16777216 + 1 = 16777217. The file
    // starts with a valid entry, so reading any of it would show in the table check at the end.
    std::filesystem::resize_file("huge.kvr", DEFINITION_FILE_LIMIT + 1);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"nothing.kvr", "nothing.kvr: opening: No such file or directory"},
        {"pipe.kvr", "pipe.kvr: opening: it is a named pipe, not a regular file"},
        {"dir.kvr", "dir.kvr: opening: it is a directory, not a file"},
        {"huge.kvr", "huge.kvr: reading: it holds 16777217 bytes, more than the 16777216 it may have"},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so that a reason left from the case before cannot pass for
        // this one.
        Failure why;
        EXPECT_EQ(read_definition_file(c.name, DEF_PLANE_MAP, &why), 0) << c.name;
        EXPECT_EQ(why.what, c.why);
    }
    EXPECT_TRUE(table_is_default(DEF_PLANE_MAP));
}

// The caller gets what start-up makes the fatal report of: the text, unit and line of
// the first file that cannot be read, and why.
TEST_F(DefFiles, AFileThatCannotBeReadIsReportedWithItsFatalReport) {
    struct Case {
        bool map, obj;
        const char *text, *file;
        int line;
    } cases[] = {
        {false, false, "failed open of mapdata file", "mapdata.kvr", 126},
        {true, false, "failed open of objdata file", "objdata.kvr", 197},
        {true, true, "failed open of infodata file", "infodata.kvr", 268},
    };
    for (const Case& c : cases) {
        // A pipe or a directory in the missing file's place is the same, and never makes
        // the reading wait.
        for (int in_place : {-1, 0, 1}) {
            SCOPED_TRACE(in_place < 0 ? "missing" : describe(not_files[in_place]));
            HangGuard guard;
            // The previous round may have left a directory or a pipe under one of these names, so
            // everything is removed and not only regular files.
            for (const char* name : {"mapdata.kvr", "objdata.kvr", "infodata.kvr"})
                std::filesystem::remove_all(name);
            // An empty file is enough to get past a plane. The files are tried in the order map,
            // object, info, and the two flags decide which is the first to fail.
            if (c.map) write("mapdata.kvr", "");
            if (c.obj) write("objdata.kvr", "");
            if (in_place >= 0) {
                ASSERT_TRUE(make_not_a_file(c.file, not_files[in_place]));
            }
            const DefinitionsRead read = read_definitions("kvr");
            EXPECT_EQ(read.ok, 0);
            EXPECT_STREQ(read.text, c.text);
            EXPECT_STREQ(read.unit, "def_file");
            EXPECT_EQ(read.line, c.line);
            // rfind with position 0 looks only at the start of the text, so this tests the prefix;
            // the rest differs with what stands in the file's place.
            EXPECT_EQ(read.why.what.rfind(std::string(c.file) + ": opening: ", 0), 0u) << read.why.what;
        }
    }
}

}  // namespace
