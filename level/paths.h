// Directory settings: prefixes joined directly to file names ("./" or ending in "/").
#pragma once
#include <string>

extern std::string game_path;    // the level file
extern std::string export_path;  // exported and imported single-level files
extern std::string work_path;    // swap files

// Where the level file `name` is: a name with a directory part ("./mine.rtl",
// "/home/me/mine.rtl") as given, a bare name in game_path.
std::string level_path(const std::string& name);
