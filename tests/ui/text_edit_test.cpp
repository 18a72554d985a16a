// The input dialogs' character classes, number conversions and text editing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ui/text_edit.h"

namespace {

// A character that is no hex digit still takes up a place and counts as zero there: "1g" is 1 x 16
// + 0 = 16, and "g1" is 0 x 16 + 1 = 1. Eight digits fill all 32 bits, so "ffffffff" comes back as
// -1 rather than as a large positive number.
TEST(TextEdit, ParseHexWeighsEveryPlace) {
    const struct {
        const char* text;
        int value;
    } cases
        [] =
            {
                {"", 0},          {"1A", 26}, {"ff", 255}, {"FF", 255},           {"ABCD", 43981},
                {"135", 309},     {"1g", 16}, {"g1", 1},   {"7fffffff", INT_MAX}, {"ffffffff", -1},
                {"100000000", 0},  // only the last 8 places matter
            };
    for (const auto& c : cases) EXPECT_EQ(parse_hex(c.text), c.value) << c.text;
}

// One leading minus is accepted; a second one ends the number before it has a digit, so "--1"
// gives 0. Values too large for an int stop at INT_MAX or INT_MIN instead of wrapping.
TEST(TextEdit, ParseDecimalStopsAtTheFirstNonDigit) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},
        {"-", 0},
        {"2002", 2002},
        {"-1", -1},
        {"12x3", 12},
        {"x12", 0},
        {"--1", 0},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << c.text;
}

TEST(TextEdit, FormatsDecimalAndLowerCaseHex) {
    // The longest decimal text, "-2147483648", has 11 characters, and the terminator makes 12. A
    // smaller buffer would be overrun by the INT_MIN case.
    char text[12];
    format_decimal(-1, text);
    EXPECT_STREQ(text, "-1");
    format_decimal(INT_MIN, text);
    EXPECT_STREQ(text, "-2147483648");
    format_hex(309, text);
    EXPECT_STREQ(text, "135");
    format_hex(43981, text);
    EXPECT_STREQ(text, "abcd");
    // Hex shows the bit pattern without a sign, so -1 becomes eight f digits; parse_hex turns the
    // same text back into -1.
    format_hex(-1, text);
    EXPECT_STREQ(text, "ffffffff");
}

TEST(TextEdit, ClassesArePlainAscii) {
    const struct {
        int key;
        int any, alpha, alnum, decimal, hex;
    } cases[] = {
        {'a', 1, 1, 1, 0, 1},
        {'F', 1, 1, 1, 0, 1},
        {'g', 1, 1, 1, 0, 0},
        {'Z', 1, 1, 1, 0, 0},
        {'0', 1, 0, 1, 1, 1},
        {'9', 1, 0, 1, 1, 1},
        {'-', 1, 0, 0, 0, 0},
        {' ', 1, 0, 0, 0, 0},
        {0xe4, 1, 0, 0, 0, 0},
        {255, 1, 0, 0, 0, 0},
        // Function and cursor keys: F1, Up, Home of the cursor block, Alt-A.
        {315, 0, 0, 0, 0, 0},
        {328, 0, 0, 0, 0, 0},
        {583, 0, 0, 0, 0, 0},
        {0x11e, 0, 0, 0, 0, 0},
        // 0x141 has the low byte of "A": it is F7, not a letter.
        {0x141, 0, 0, 0, 0, 0},
    };
    // The two _TEXT types must accept the same keys as their plain counterparts, so they share a
    // column. The whole key code has to be compared: 583 is 0x247, whose low byte is "G", and
    // would pass as a letter if it were cut to a byte.
    for (const auto& c : cases) {
        EXPECT_EQ(key_passes(INPUT_ANY, c.key), c.any) << c.key;
        EXPECT_EQ(key_passes(INPUT_ALPHA, c.key), c.alpha) << c.key;
        EXPECT_EQ(key_passes(INPUT_ALPHANUMERIC, c.key), c.alnum) << c.key;
        EXPECT_EQ(key_passes(INPUT_DECIMAL, c.key), c.decimal) << c.key;
        EXPECT_EQ(key_passes(INPUT_DECIMAL_TEXT, c.key), c.decimal) << c.key;
        EXPECT_EQ(key_passes(INPUT_HEX, c.key), c.hex) << c.key;
        EXPECT_EQ(key_passes(INPUT_HEX_TEXT, c.key), c.hex) << c.key;
        EXPECT_EQ(is_hex_digit(c.key), c.hex) << c.key;
    }
    EXPECT_EQ(key_passes(99, 'a'), 0) << "an unknown type accepts nothing";
}

// File names take printable ASCII only: the low codes of Tab, Escape or Ctrl letters and
// the codes of other keys never become characters of a name.
TEST(TextEdit, FileNamesTakePrintableCharactersOnly) {
    for (int key : {'a', 'Z', '0', '.', '/', '-', '_', ' ', '~', '\\'})
        EXPECT_EQ(key_passes(INPUT_FILE_NAME, key), 1) << key;
    // 0x148 and 0x14b have the low bytes of "H" and "K", so they catch a test that looks at the
    // low byte alone.
    for (int key : {0, 4, 9, 11, 13, 27, 31, 127, 0xe9, 0x148, 0x14b})
        EXPECT_EQ(key_passes(INPUT_FILE_NAME, key), 0) << key;
    const struct {
        const char* text;
        int control;
    } cases[] = {{"level000.lvl", 0}, {"dir/x y.rtl", 0}, {"\t", 1}, {"\x04\x0b", 1}, {"a\x7f", 1}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(has_control_char(c.text), c.control) << c.text;
    // A null text counts as one without control characters, like the empty text in the table.
    EXPECT_EQ(has_control_char(nullptr), 0);
}

// A position equal to the length appends on insert and does nothing on delete. Negative positions
// and those past the end leave the text alone. insert_char does not filter keys: 0x141 is stored
// as its low byte "A", so callers have to ask key_passes first.
TEST(TextEdit, InsertAndDeleteMoveTheRest) {
    const struct {
        const char* before;
        int op;  // 0 insert, 1 delete
        int key, position;
        const char* after;
    } cases[] = {
        {"ABCD", 0, '5', 3, "ABC5D"},
        {"ABCD", 0, '5', 0, "5ABCD"},
        {"ABCD", 0, '5', 4, "ABCD5"},
        {"", 0, 'x', 0, "x"},
        {"AB", 0, 0x141, 1, "AAB"},
        {"AB", 0, 'x', 3, "AB"},
        {"AB", 0, 'x', -1, "AB"},
        {"ABCD", 1, 0, 0, "BCD"},
        {"ABCD", 1, 0, 3, "ABC"},
        {"ABCD", 1, 0, 4, "ABCD"},
        {"ABCD", 1, 0, 9, "ABCD"},
        {"ABCD", 1, 0, -1, "ABCD"},
        {"", 1, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // insert_char is given no buffer size, so the caller must leave room for one more
        // character; 16 bytes are ample for the five-character results here.
        char text[16] = {};
        std::strcpy(text, c.before);
        if (c.op == 0) insert_char(c.key, text, c.position);
        else delete_char(text, c.position);
        EXPECT_STREQ(text, c.after) << c.before << " " << c.op << " " << c.position;
    }
}

}  // namespace
