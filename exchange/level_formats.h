// Every format a level is exchanged in, for the editor's Export and Import and for
// plandex-levels. A format registers here once (exchange/level_formats.cpp).
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_format.h"

// The registered formats, the single-level file first. The entries are static.
std::span<const LevelFormat* const> level_formats();

// The format of file `name`: the first whose extension ends it, else the single-level file.
const LevelFormat& format_for_name(std::string_view name);

// The format plandex-levels offers as "export-WORD" and "import-WORD"; null for none.
const LevelFormat* format_for_tool_word(std::string_view word);

// The extensions of every format in order, for the prompts' file lists.
std::vector<std::string> format_extensions();
