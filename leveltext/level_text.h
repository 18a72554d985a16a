// The text form of a level file, for people and for line-based tools such as git:
//   plandex-levels 1
//   file-header 0000000000000000
//   level 0 "First room" tag 4344 crc 00000000 specials 00000000
//   plane wall
//   128 rows of 128 hexadecimal codes, one blank between codes (the region text's rows)
//   plane object
//   ...
//   plane info
//   ...
//   end
// A "level" line and its three planes for each used level, in ascending order. The name is
// quoted: \" \\ and \xHH for any byte that is no printable ASCII, trailing zero bytes left
// out. "used N" follows the specials only for a used flag other than 1. Blank lines may
// stand anywhere; lines may end in CR LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "leveltext/level_set.h"

constexpr std::string_view LEVEL_TEXT_NAME = "plandex-levels";
constexpr int LEVEL_TEXT_VERSION = 1;
// Longest text read: a hundred levels in the widest spacing a person would type.
constexpr std::size_t LEVEL_TEXT_LIMIT = std::size_t(64) << 20;

// The text of set's used levels, or of level `only` alone when it is 0..99 (nothing of
// the file but its header when that level is unused).
std::string level_text(const LevelSet& set, int only = -1);

// A level's name (24 bytes) as the text form writes it: quoted, with its escapes.
std::string quoted_name(const char* name);
// The same up to its terminating zero: the name as the editor shows it.
std::string shown_name(const char* name);

// The plane's word of the text form: "wall", "object" or "info" (plane 0..2).
const char* plane_word(int plane);
// `v` as `digits` lower-case hexadecimal digits, as the text form writes codes.
std::string hex_digits(uint32_t v, int digits);

// 1 when `text` starts with the form's first word (it may still be damaged).
bool looks_like_level_text(std::string_view text);

struct TextRefusal {
    int line = 0;        // 1 for the first line; the line past the last when the text ends early
    std::string reason;  // what is wrong there
};

// Reads the text form from untrusted text into `out`: the levels it holds used, every
// other slot unused (cleared), the file header its "file-header" (zeros without one).
// Returns 1; or 0 with the line and the reason in *refusal, `out` then unspecified.
int parse_level_text(std::string_view text, LevelSet& out, TextRefusal* refusal = nullptr);

// The level of `text` that goes into slot n: n itself, else the only level of a text of
// one level; -1 when there is neither.
int text_level_for(const LevelSet& text, int n);

// "line N: reason".
std::string refusal_text(const TextRefusal& r);
