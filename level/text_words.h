// The words of the line-based text forms of levels (the region text, the text form of a
// level file): words parted by blanks and tabs, hexadecimal codes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The next word of `line` from *pos on, *pos moved past it; empty at the end of the line.
std::string_view next_word(std::string_view line, std::size_t* pos);

// 1 when the line holds nothing but blanks and tabs.
bool is_blank_line(std::string_view line);

// The value of a hexadecimal digit (either case); -1 for any other character.
int hex_digit(char c);

// A word of 1 to `digits` hexadecimal digits and nothing else into *value (untouched when
// the word is not one).
bool read_hex(std::string_view word, std::size_t digits, uint32_t* value);

// A word of 1 to `digits` decimal digits and nothing else into *value (untouched when the
// word is not one).
bool read_decimal(std::string_view word, std::size_t digits, int* value);
