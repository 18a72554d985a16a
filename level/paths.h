// Directory settings: prefixes joined directly to file names ("./" or ending in "/").
#pragma once
#include <string>

extern std::string game_path;    // the level file
extern std::string export_path;  // exported and imported single-level files
extern std::string work_path;    // swap files
